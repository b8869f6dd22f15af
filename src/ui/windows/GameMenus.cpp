/*
 * Adds the commands on games and teams to menus that already exist and carries them out on the
 * tournament. A command finds its game or team, asks the user, has ConfirmReading settle how a
 * table file is read, and then calls the tournament. The cell menu triggers the same actions as
 * the menu bar, and the games window calls the same ChangeGame and RemoveGame. The tournament's
 * notifications bring the enabled states up to date and make a confirmed reading lapse.
 */
#include "ui/windows/GameMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "document/Tournament.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/dialogs/BusyCursor.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/dialogs/Text.h"
#include "ui/widgets/GridView.h"
#include "ui/windows/GameDialog.h"
#include "ui/windows/GamesWindow.h"
#include "ui/windows/ReadingDialog.h"
#include "ui/windows/TeamDialog.h"

namespace korvalen {

namespace {

QAction* AddItem(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Asks with `ask(shown)` until the user gives up or `take(answer)` takes the answer: a refusal
// (a blank score, a name with a bar, a team too many) is told, and the dialog comes back with what
// was typed rather than losing it; Отмена changes nothing. Whether an answer was taken.
template <class Answer, class Ask, class Take> bool AskUntilTaken(Answer shown, Ask ask, Take take) {
    // Leaving the loop without an answer taken needs an empty optional from `ask`. The catch takes
    // whatever `take` throws, while an exception from `ask` itself passes on to the caller.
    while (const std::optional<Answer> answer = ask(shown)) {
        try {
            take(*answer);
            return true;
        } catch (...) {
            KorvalenApplication::ReportException(std::current_exception());
            shown = *answer;
        }
    }
    return false;
}

} // namespace

GameMenus::GameMenus(Tournament& tournament, QMainWindow& window, GridView& SG)
    : QObject(&window), tournament_(tournament), window_(window), SG_(SG) {
    setObjectName(QStringLiteral("GameMenus"));
    // The menu must be on the bar before this object is made, since the result is used unchecked.
    // Its menu action bears the same object name, so the type QMenu in the search matters.
    auto* edit = window.menuBar()->findChild<QMenu*>(QStringLiteral("EditMenu"));
    changeGame_ = AddItem(edit, "ChangeGameItem", "Изменить игру…");
    removeGame_ = AddItem(edit, "RemoveGameItem", "Удалить игру");
    QAction* games = AddItem(edit, "GamesItem", "Игры");
    // The reading comes first: the game a cell shows depends on it.
    connect(changeGame_, &QAction::triggered, this, KorvalenApplication::Guarded([this] {
                // ChangeGame confirms the reading too, but by then it is settled and passes at
                // once. Since the id is looked up after this first confirmation, changed choices
                // do not stop the command here.
                if (ConfirmReading(&window_)) {
                    if (const auto id = CurrentGame()) {
                        ChangeGame(*id, &window_);
                    }
                }
            }));
    connect(removeGame_, &QAction::triggered, this, KorvalenApplication::Guarded([this] {
                if (ConfirmReading(&window_)) {
                    if (const auto id = CurrentGame()) {
                        RemoveGame(*id, &window_);
                    }
                }
            }));
    connect(games, &QAction::triggered, this, KorvalenApplication::Guarded([this] {
                GamesWindow& shown = Games();
                shown.show();
                shown.raise();
                shown.activateWindow();
            }));

    auto* team = window.menuBar()->findChild<QMenu*>(QStringLiteral("N2"));
    connect(AddItem(team, "AddTeamItem", "Добавить в турнир…"), &QAction::triggered, this,
            KorvalenApplication::Guarded([this] { AddTeam(); }));
    connect(AddItem(team, "RenameTeamItem", "Переименовать…"), &QAction::triggered, this,
            KorvalenApplication::Guarded([this] { RenameTeam(); }));
    connect(AddItem(team, "WithdrawTeamItem", "Снять с турнира…"), &QAction::triggered, this,
            KorvalenApplication::Guarded([this] { WithdrawTeam(); }));

    SG.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&SG, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowCellMenu(at); });
    // Setting a model gives a view a new selection model, so SG must have its model before this
    // connection is made.
    connect(SG.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Refresh(); });
    subscription_ = tournament_.Subscribe([this](TournamentChange change) {
        // After one of these changes the next command may ask about the reading again.
        // GamesChanged does not clear the flag, so one confirmation serves a run of corrections.
        if (change == TournamentChange::TableOpened || change == TournamentChange::NewTable ||
            change == TournamentChange::TeamListApplied || change == TournamentChange::TeamListOpened) {
            readingConfirmed_ = false;
        }
        if (change == TournamentChange::GamesChanged) {
            Refresh();
        }
    });
    Refresh();
}

GameMenus::~GameMenus() {
    // The subscribed lambda holds `this`, so it must be gone before the object is.
    tournament_.Unsubscribe(subscription_);
}

GamesWindow& GameMenus::Games() {
    if (!games_) {
        // The window has no Qt parent; games_ owns it. It is destroyed after the destructor's body
        // has run and unsubscribes itself then, so the tournament must still exist at that point.
        games_ = std::make_unique<GamesWindow>(tournament_, *this);
    }
    return *games_;
}

std::optional<std::int64_t> GameMenus::CurrentGame() const {
    const QModelIndex index = SG_.currentIndex();
    if (!index.isValid()) {
        return std::nullopt;
    }
    // The view's rows leave out the grid's fixed rows: with one fixed row, view row 0 is grid row
    // 1. Columns are not shifted.
    return tournament_.GameAt(index.column(), index.row() + tournament_.SG().FixedRows());
}

// Index of the current row's team, or -1. Teams stand in grid rows 1 to TeamCount: with one fixed
// row and 8 teams, view row 7 is grid row 8 and so team 7. No current cell counts as row 0 and
// gives -1.
int GameMenus::CurrentTeam() const {
    const QModelIndex index = SG_.currentIndex();
    const int row = index.isValid() ? index.row() + tournament_.SG().FixedRows() : 0;
    return row >= 1 && row <= tournament_.Store().TeamCount ? row - 1 : -1;
}

void GameMenus::Refresh() {
    // A result cell that shows a score: which game it is, is found only when asked for, since a
    // table file's games are read from every history.
    const QModelIndex index = SG_.currentIndex();
    const StringGrid& grid = tournament_.SG();
    const int col = index.isValid() ? index.column() : -1;
    const int row = index.isValid() ? index.row() + grid.FixedRows() : -1;
    const int n = tournament_.Store().TeamCount;
    // With 8 teams the result cells are rows 1 to 8 and columns 2 to 9. The bounds are tested
    // first, so the -1 of a missing current cell never reaches grid.Cell.
    const bool onGame = row >= 1 && row <= n && col >= 2 && col < n + 2 && !grid.Cell(col, row).empty();
    changeGame_->setEnabled(onGame);
    removeGame_->setEnabled(onGame);
}

void GameMenus::ShowCellMenu(const QPoint& at) {
    const QModelIndex index = SG_.indexAt(at);
    if (!index.isValid()) {
        return;
    }
    // Moving the current cell runs Refresh through currentChanged, so the test below already
    // speaks of the cell under the mouse.
    SG_.setCurrentIndex(index);
    if (!changeGame_->isEnabled()) {
        return;
    }
    QMenu menu(&SG_);
    menu.setObjectName(QStringLiteral("CellMenu"));
    QAction* change = AddItem(&menu, "ChangeGameItem", "Изменить игру…");
    QAction* remove = AddItem(&menu, "RemoveGameItem", "Удалить игру");
    QAction* chosen = menu.exec(SG_.viewport()->mapToGlobal(at));
    // A menu closed without a choice gives null, which matches neither action.
    KorvalenApplication::RunGuarded([&] {
        if (chosen == change) {
            changeGame_->trigger();
        } else if (chosen == remove) {
            removeGame_->trigger();
        }
    });
}

// `changed` is written only once the user has answered, so callers set it to false beforehand. A
// cancelled question stores nothing and comes again with the next command. A table found
// unambiguous is not remembered either: it is read again each time.
bool GameMenus::ConfirmReading(QWidget* parent, bool* changed) {
    if (tournament_.IsOwnFile() || readingConfirmed_) {
        return true;
    }
    const TableReading reading = tournament_.ReadTable();
    if (!reading.Ambiguous()) {
        return true;
    }
    const std::optional<ReadingChoices> choices = ReadingDialog::Ask(parent, reading, tournament_.Choices());
    if (!choices) {
        return false;
    }
    // Compared before the new choices are stored; afterwards both sides would be the same.
    if (changed) {
        *changed = choices->neutralPairs != tournament_.Choices().neutralPairs;
    }
    tournament_.SetReadingChoices(*choices);
    readingConfirmed_ = true;
    return true;
}

bool GameMenus::ChangeGame(std::int64_t id, QWidget* parent) {
    // Other choices number the games anew: the list they were picked from shows them again.
    bool reread = false;
    // After a change of choices `id` may stand for another game, so the command stops here. The
    // next attempt passes at once, as the reading is confirmed by then.
    if (!ConfirmReading(parent, &reread) || reread) {
        return false;
    }
    std::optional<GameInput> shown = tournament_.InputOfGame(id);
    if (!shown) {
        return false;
    }
    return AskUntilTaken(
        *shown,
        [&](const GameInput& input) { return GameDialog::Ask(parent, tournament_.TeamNameViews(), input); },
        [&](const GameInput& changed) {
            // Lives inside the callback, so it is gone before a refusal is reported and the dialog
            // comes back.
            BusyCursor busy;
            tournament_.CorrectGame(id, changed);
        });
}

bool GameMenus::RemoveGame(std::int64_t id, QWidget* parent) {
    bool changed = false;
    if (!ConfirmReading(parent, &changed) || changed) {
        return false;
    }
    BusyCursor busy;
    tournament_.RemoveGame(id);
    return true;
}

void GameMenus::AddTeam() {
    const auto ask = [this](const TeamDialog::Answer& typed) {
        return TeamDialog::Ask(&window_, TeamDialog::Kind::NewTeam, tournament_.TeamNameViews(), typed.team,
                               typed.name);
    };
    // When the reading is cancelled the callback returns normally, which counts as taken: the
    // command ends without adding a team, and the dialog does not return.
    AskUntilTaken(TeamDialog::Answer{}, ask, [this](const TeamDialog::Answer& answer) {
        if (ConfirmReading(&window_)) {
            BusyCursor busy;
            tournament_.AddTeam(ToCp1251(answer.name));
        }
    });
}

void GameMenus::RenameTeam() {
    const auto ask = [this](const TeamDialog::Answer& typed) {
        return TeamDialog::Ask(&window_, TeamDialog::Kind::Rename, tournament_.TeamNameViews(), typed.team,
                               typed.name);
    };
    AskUntilTaken(TeamDialog::Answer{CurrentTeam(), QString()}, ask,
                  [this](const TeamDialog::Answer& answer) {
                      // The team is tested first, so that no question about the reading is asked
                      // when no team was chosen.
                      if (answer.team >= 0 && ConfirmReading(&window_)) {
                          BusyCursor busy;
                          tournament_.RenameTeam(answer.team, ToCp1251(answer.name));
                      }
                  });
}

void GameMenus::WithdrawTeam() {
    const auto answer =
        TeamDialog::Ask(&window_, TeamDialog::Kind::Withdraw, tournament_.TeamNameViews(), CurrentTeam());
    // A negative team must stop here, since the index is used on Teams below.
    if (!answer || answer->team < 0 || !ConfirmReading(&window_)) {
        return;
    }
    // The question quotes this number, so it is counted once the reading is settled.
    const int games = tournament_.GamesOfTeam(answer->team);
    const QString name = ToQString(tournament_.Store().Teams[answer->team].nazv);
    const QString text =
        QStringLiteral("Снять команду «%1» с турнира? Её игры будут аннулированы: %2.").arg(name).arg(games);
    if (QuestionBox::Ask(&window_, KorvalenApplication::Title(), text, QuestionBox::Buttons::YesNo) !=
        QuestionBox::Answer::Yes) {
        return;
    }
    BusyCursor busy;
    tournament_.WithdrawTeam(answer->team);
}

} // namespace korvalen
