/*
 * Shows the games of a tournament's schedule, or the pairs still to meet when there is none, and
 * lets the user make a schedule or pick the winner of a fixture. The tournament holds the data;
 * Refresh() rebuilds the summary, the controls and the table from it. Tournament changes arrive
 * through Follow(), which refreshes a visible window at once and only marks a hidden one stale
 * until ShowWindow(). A picked winner is not recorded here: it leaves as the GameChosen signal for
 * whoever is connected.
 */
#include "ui/windows/ScheduleWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "season/SeasonTables.h"
#include "tables/RecordGame.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/application/UiLook.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/dialogs/Text.h"
#include "ui/export/ExportCommands.h"
#include "ui/widgets/FixtureModel.h"

namespace korvalen {

ScheduleWindow::ScheduleWindow(Tournament& tournament, QWidget* parent)
    : QWidget(parent, Qt::Window), tournament_(tournament) {
    setObjectName(QStringLiteral("ScheduleWindow"));
    setWindowTitle(QStringLiteral("Расписание"));
    setFont(WindowFont(11));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    rounds_ = new QComboBox(this);
    rounds_->setObjectName(QStringLiteral("Rounds"));
    rounds_->addItems({QStringLiteral("В один круг"), QStringLiteral("В два круга")});
    openOnly_ = new QCheckBox(QStringLiteral("Только несыгранные"), this);
    openOnly_->setObjectName(QStringLiteral("OpenOnly"));
    openOnly_->setChecked(true);
    make_ = new QPushButton(QStringLiteral("Составить расписание…"), this);
    make_->setObjectName(QStringLiteral("MakeSchedule"));
    make_->setAutoDefault(false);
    top->addWidget(rounds_);
    top->addWidget(openOnly_);
    top->addStretch();
    top->addWidget(make_);
    auto* print = new QPushButton(QStringLiteral("Печать…"), this);
    print->setObjectName(QStringLiteral("PrintButton"));
    print->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, KorvalenApplication::Guarded([this] {
                PrintFromWindow(this, tournament_, ExportTables::Schedule);
            }));
    top->addWidget(print);
    layout->addLayout(top);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Summary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    model_ = new FixtureModel(this);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("Fixtures"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Rows of one height, made only as they are shown: nothing is sized per row.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(22);
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setDefaultSectionSize(160);
    view_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(view_, 1);
    resize(560, 520);

    // The signal activated comes only from the user's own choice, so the setCurrentIndex() calls
    // here and in Refresh() do not set the tournament's rounds again. RunGuarded gives control
    // back after a refusal, which lets the box be put back to what the tournament holds.
    connect(rounds_, &QComboBox::activated, this, [this](int index) {
        KorvalenApplication::RunGuarded([this, index] { tournament_.SetDoubleRound(index == 1); });
        // Rounds the file refused to keep are not the ones shown.
        rounds_->setCurrentIndex(tournament_.DoubleRound() ? 1 : 0);
    });
    // Connected after the box received its initial check, so building the window does not trigger
    // a refresh.
    connect(openOnly_, &QCheckBox::toggled, this, KorvalenApplication::Guarded([this] { Refresh(); }));
    connect(make_, &QPushButton::clicked, this,
            KorvalenApplication::Guarded([this] { MakeScheduleClick(); }));
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        // Below the last row indexAt() gives an invalid index whose row is -1, and no menu opens.
        const int row = view_->indexAt(point).row();
        if (row < 0) {
            return;
        }
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("FixtureMenu"));
        QAction* home = menu.addAction(QStringLiteral("Победил хозяин"));
        QAction* away = menu.addAction(QStringLiteral("Победил гость"));
        // The view reports the point in its viewport's coordinates, so the viewport maps it, not
        // the window. A dismissed menu returns null, which matches neither action.
        const QAction* chosen = menu.exec(view_->viewport()->mapToGlobal(point));
        if (chosen == home) {
            KorvalenApplication::RunGuarded([this, row] { HomeWonClick(row); });
        } else if (chosen == away) {
            KorvalenApplication::RunGuarded([this, row] { AwayWonClick(row); });
        }
    });
    // Subscribed last, once every widget that Refresh() touches exists.
    subscription_ = tournament_.Subscribe([this](TournamentChange change) { Follow(change); });
}

ScheduleWindow::~ScheduleWindow() {
    // The callback captures this window, so it must be withdrawn before the window is gone.
    tournament_.Unsubscribe(subscription_);
}

void ScheduleWindow::ShowWindow() {
    show();
    raise();
    activateWindow();
    // Catches up on changes that came while the window was hidden. If Follow() has already
    // refreshed, the flag is clear and the table is not built twice.
    if (stale_) {
        Refresh();
    }
}

void ScheduleWindow::MakeScheduleClick() {
    // Said before the question, whose answer could not be kept.
    tournament_.RefuseReadOnly();
    QString text = QStringLiteral("Составить расписание в два круга, чтобы каждая пара сыграла на поле "
                                  "каждой из команд?\n«Да» — в два круга, «Нет» — в один круг.");
    if (tournament_.HasSchedule()) {
        text += QStringLiteral("\nПрежнее расписание будет заменено.");
    }
    const QuestionBox::Answer answer = QuestionBox::Ask(this, KorvalenApplication::Title(), text);
    if (answer == QuestionBox::Answer::Cancel) {
        return;
    }
    // Yes means two rounds and No means one; only Cancel, handled above, leaves the present
    // schedule alone.
    tournament_.MakeSchedule(answer == QuestionBox::Answer::Yes);
    ShowWindow();
}

void ScheduleWindow::HomeWonClick(int row) {
    ChooseWinner(row, true);
}

void ScheduleWindow::AwayWonClick(int row) {
    ChooseWinner(row, false);
}

// The signal names the winner first, then the loser, then the field as the winner saw it. For a
// fixture with A at home to B, a home win sends A, B and FieldHomeText(); an away win sends B, A
// and FieldAwayText().
void ScheduleWindow::ChooseWinner(int row, bool homeWon) {
    const std::int64_t index = model_->FixtureAt(row);
    const GamesToPlay* games = model_->Games();
    // Nothing is sent when the row has no fixture or the model has not been given any games yet.
    if (index < 0 || !games) {
        return;
    }
    const Fixture fixture = games->fixtures.At(index);
    const QString home = ToQString(games->names[fixture.home]);
    const QString away = ToQString(games->names[fixture.away]);
    if (homeWon) {
        emit GameChosen(home, away, ToQString(FieldHomeText()));
    } else {
        emit GameChosen(away, home, ToQString(FieldAwayText()));
    }
}

void ScheduleWindow::Follow(TournamentChange change) {
    // Changes that do not affect what the games tell are dropped here, which spares rebuilding the
    // whole list.
    if (!ChangesWhatGamesTell(change)) {
        return;
    }
    stale_ = true;
    if (isVisible()) {
        Refresh();
    }
}

void ScheduleWindow::Refresh() {
    stale_ = false;
    rounds_->setCurrentIndex(tournament_.DoubleRound() ? 1 : 0);
    // A made schedule fixes its rounds; without one the choice says which pairs are still to meet.
    // A tournament opened read-only shows what its file keeps.
    rounds_->setEnabled(!tournament_.HasSchedule() && !tournament_.IsReadOnly());
    make_->setEnabled(!tournament_.IsReadOnly());
    auto games = std::make_shared<const GamesToPlay>(tournament_.GamesStillToPlay());
    // Both counts cover the full set of fixtures, whatever the "open only" box hides. With 6
    // fixtures and 2 played, a schedule reads "сыграно 2, осталось 4", and without one the text
    // says 4 of 6 are not yet played.
    const long long total = games->fixtures.Count();
    const long long played = static_cast<long long>(games->played.Played().size());
    QString text;
    if (tournament_.HasSchedule()) {
        text = QStringLiteral("Расписание %1: туров %2, игр %3, сыграно %4, осталось %5.")
                   .arg(games->fixtures.DoubleRound() ? QStringLiteral("в два круга")
                                                      : QStringLiteral("в один круг"))
                   .arg(games->fixtures.RoundCount())
                   .arg(total)
                   .arg(played)
                   .arg(total - played);
    } else {
        text = QStringLiteral("Расписание не составлено. Ещё не сыграли %1 из %2 игр %3.")
                   .arg(total - played)
                   .arg(total)
                   .arg(games->fixtures.DoubleRound()
                            ? QStringLiteral("двух кругов (по игре на поле каждой команды)")
                            : QStringLiteral("одного круга"));
    }
    if (games->readFromHistories && played > 0) {
        text += QStringLiteral(" Сыгранные игры прочитаны из историй команд файла таблицы: игра на "
                               "нейтральном поле в них записана дважды.");
    }
    summary_->setText(text);
    // Taken before the next line moves the pointer into the model; after that, games is null and
    // must not be used.
    const bool rounds = games->fixtures.GetKind() == Fixtures::Kind::Schedule;
    // The model gets shared ownership of this snapshot, and ChooseWinner() later looks up fixtures
    // and names in it. Toggling the filter comes through here too, so it recomputes the games as
    // well.
    model_->SetGames(std::move(games), openOnly_->isChecked());
    // The round's number needs little room; the teams take the rest.
    view_->setColumnWidth(0, rounds ? 50 : 160);
    view_->setColumnWidth(1, 160);
    view_->setColumnWidth(2, 160);
}

} // namespace korvalen
