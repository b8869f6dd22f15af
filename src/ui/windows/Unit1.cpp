/*
 * Shows the open tournament in the main window and turns menu items, buttons, the Enter key and
 * file drops into its commands. The commands' effects come back through the subscription to Show,
 * which updates the team lists, the caption and the entry panel, so handlers seldom touch the
 * controls themselves. Opening by dialog, drop, recent list or command line ends in LoadTableFile,
 * after the question about unsaved games. Menu and button handlers may throw, and run inside a
 * guard that reports the error.
 */
#include "ui/windows/Unit1.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDropEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include "gamefile/TournamentFile.h"
#include "model/Errors.h"
#include "tables/CrossTable.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/application/UiLook.h"
#include "ui/desktop/FileDrop.h"
#include "ui/desktop/RecentTables.h"
#include "ui/dialogs/BusyCursor.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/dialogs/Text.h"
#include "ui/export/ExportCommands.h"
#include "ui/widgets/EnterKey.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/HistoryLabel.h"
#include "ui/widgets/NameItems.h"
#include "ui/widgets/ScoreEdit.h"
#include "ui/widgets/WindowEvents.h"
#include "ui/windows/BackupQuestion.h"
#include "ui/windows/EditMenu.h"
#include "ui/windows/GameMenus.h"
#include "ui/windows/SaveQuestion.h"

namespace korvalen {

namespace {

// The client area below the menu of an 870 x 640 window with the ordinary frame.
constexpr int ClientWidth = 854;
// Leaves out the menu bar, whose height depends on the font and style; the constructor adds it.
constexpr int ClientHeight = 582;

const QColor Red(255, 0, 0);
const QColor Navy(0, 0, 128);
const QColor Blue(0, 0, 255);
const QColor Green(0, 128, 0);
const QColor Black(0, 0, 0);

// A null color leaves the label in the palette's own colour. A label that wraps its text must pass
// autoSize as false, or it would be widened to fit its size hint instead of keeping its box.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry, const QFont& font,
                  const QColor* color = nullptr, bool autoSize = true) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (color) {
        SetTextColor(label, *color);
    }
    // Sized to its text, so a wider font never cuts a caption.
    if (autoSize && !text.isEmpty() && label->sizeHint().width() > geometry.width()) {
        // Only the width grows: a box of 68 x 20 whose text needs 75 becomes 75 x 20, and a text
        // needing 60 leaves it at 68.
        label->resize(label->sizeHint().width(), geometry.height());
    }
    return label;
}

QComboBox* MakeCombo(QWidget* parent, const char* name, QRect geometry, const QFont& font) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    // With Qt's default policy, Enter would add the typed text to the list as if it were one of
    // the choices.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setFont(font);
    combo->setGeometry(geometry);
    combo->setValidator(new Cp1251Validator(combo));
    // A team or field typed in another case is another text; completion must not change it.
    combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    combo->setEditText(QStringLiteral("-"));
    return combo;
}

} // namespace

TForm1::TForm1(Tournament& tournament, TeamNames& names, SaveQuestion& question, QWidget* parent)
    : QMainWindow(parent), tournament_(tournament), names_(names), question_(question),
      od1_(QStringLiteral("OD1"), FileDialog::Mode::Open,
           QStringLiteral("*.txt;;Турнир Korvalen (*.korvalen)"), QStringLiteral("*.txt")) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Korvalen."));
    setFont(WindowFont(11));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    BuildMenu();
    BuildControls();
    // Needs sg_, so it follows BuildControls. BuildMenu must also have run by now, since the menu
    // bar's height is measured next: a bar of 22 gives a height of 582 + 22 = 604.
    new GameMenus(tournament_, *this, *sg_);
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    move(285, 236);
    // A file dropped anywhere on the window opens; TakeFileDrag sees the drags of every control.
    setAcceptDrops(true);
    // Set up once the controls exist, because WatchEvent reads panel1_ and compares against the
    // buttons.
    events_ = std::make_unique<WindowEvents>(
        this, [this](QObject* watched, QEvent* event) { return WatchEvent(watched, event); });
    // Subscribed after the controls are built, since Show uses them without checking for null.
    subscription_ = tournament_.Subscribe([this](TournamentChange change) { Show(change); });
    FormCreate();
}

TForm1::~TForm1() {
    // The tournament outlives the window, and the subscribed callback holds this; left in place,
    // the next change would call into a destroyed window.
    tournament_.Unsubscribe(subscription_);
}

void TForm1::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    struct Item {
        const char* name;
        const char* caption;
        void (TForm1::*handler)();
    };
    // The menu and its action get the same object name, so either can be found by it; a search
    // must therefore ask for the type as well.
    auto addMenu = [&](const char* name, const char* caption, std::initializer_list<Item> items) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        for (const Item& item : items) {
            QAction* action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            // Copied because the items live only as long as the call to addMenu, while the
            // connected lambda runs much later.
            auto handler = item.handler;
            connect(action, &QAction::triggered, this,
                    KorvalenApplication::Guarded([this, handler] { (this->*handler)(); }));
        }
    };
    addMenu("N1", "Таблица",
            {{"N10", "Новая", &TForm1::N10Click},
             {"N5", "Открыть", &TForm1::N5Click},
             {"N6", "Сохранить", &TForm1::N6Click},
             {"N7", "Сохранить как", &TForm1::N7Click},
             {"N13", "Экспорт…", &TForm1::N13Click},
             {"N14", "Печать…", &TForm1::N14Click}});
    // Finds the first menu by its object name, so it must come after the call that adds N1, and
    // the name there must not change alone.
    recent_ = new RecentTables(bar->findChild<QMenu*>(QStringLiteral("N1")), tournament_,
                               [this](const QString& path) { OpenTableFile(path); });
    // A saved table joins the recent ones just as an opened one does in LoadTableFile. With this
    // as the context, the connection ends with the window, which question_ outlives.
    connect(&question_, &SaveQuestion::TableSaved, this,
            [this](const QString& path) { recent_->Remember(path); });
    addMenu("N2", "Команда", {{"N8", "Добавить", &TForm1::N8Click}, {"N9", "Удалить", &TForm1::N9Click}});
    addMenu("N3", "Сортировка",
            {{"N12", "Стандарт", &TForm1::N12Click},
             {"N15", "Турнирная таблица", &TForm1::N15Click},
             {"N16", "Расписание", &TForm1::N16Click},
             {"N17", "Составить расписание…", &TForm1::N17Click}});
    new EditMenu(tournament_, *this);
}

// Places the controls at fixed positions, without a layout. Coordinates count from the parent: CB1
// at (72, 40) in Panel1, itself at (8, 7), stands at (80, 47) in the client area. The order of
// creation is also the drawing order of overlapping siblings.
void TForm1::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(client);

    const QFont font11 = WindowFont(11);
    const QFont font16 = WindowFont(16);

    // Label6 comes first so that SG2, created later, is drawn over it.
    label6_ = new HistoryLabel(client);
    label6_->setObjectName(QStringLiteral("Label6"));
    label6_->setFont(font11);
    label6_->setGeometry(40, 520, 3, 13);
    MakeLabel(client, "Label7", QStringLiteral("Начальная таблица"), QRect(144, 158, 173, 24), WindowFont(19),
              &Red);
    MakeLabel(client, "Label8", QStringLiteral("Итоговая турнирная таблица"), QRect(144, 344, 262, 24),
              WindowFont(19), &Navy);
    QLabel* label10 =
        MakeLabel(client, "Label10",
                  QStringLiteral("Korvalen ведёт таблицу футбольного турнира. Начните с кнопки "
                                 "«Добавление команды»: введите команды и нажмите OK. Затем вносите "
                                 "игры и сохраняйте турнир: «Таблица» > «Сохранить»."),
                  QRect(544, 8, 276, 73), font11, nullptr, false);
    label10->setWordWrap(true);

    sg_ = new GridView(tournament_.SG(), font16, client);
    sg_->setObjectName(QStringLiteral("SG"));
    sg_->setGeometry(8, 192, 529, 150);
    {
        QPalette p = sg_->palette();
        // Sets the inactive and disabled groups too, so the cell text stays black when the window
        // loses the focus or the view is disabled.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(group, QPalette::Text, Black);
        }
        sg_->setPalette(p);
    }

    panel1_ = new QFrame(client);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setGeometry(8, 7, 529, 150);
    panel1_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel1_->setLineWidth(1);

    MakeLabel(panel1_, "Label1", QStringLiteral("Иформация об игре :"), QRect(24, 8, 188, 20),
              WindowFont(16, Bold | Italic));
    MakeLabel(panel1_, "Label2", QStringLiteral("Команда"), QRect(0, 40, 68, 20), WindowFont(16, Underline),
              &Blue);
    MakeLabel(panel1_, "Label3", QStringLiteral("выиграла у"), QRect(163, 40, 84, 20), font16, &Navy);
    MakeLabel(panel1_, "Label4", QStringLiteral("Счёт игры :"), QRect(0, 80, 86, 20),
              WindowFont(16, Underline), &Blue);
    MakeLabel(panel1_, "Label5", QStringLiteral(".На"), QRect(356, 40, 25, 20), font16, &Green);
    MakeLabel(panel1_, "Label9", QStringLiteral("поле."), QRect(476, 40, 41, 20), font16, &Green);

    cb1_ = MakeCombo(panel1_, "CB1", QRect(72, 40, 90, 21), font11);
    cb2_ = MakeCombo(panel1_, "CB2", QRect(248, 40, 106, 21), font11);
    MakeTeamChoice(cb1_);
    MakeTeamChoice(cb2_);

    me1_ = new ScoreEdit(panel1_);
    me1_->setObjectName(QStringLiteral("ME1"));
    me1_->setFont(font11);
    me1_->setGeometry(88, 80, 33, 19);
    me1_->setTextMargins(0, 0, 0, 0);

    bitBtn1_ = new QPushButton(QStringLiteral("Добавить в таблицу"), panel1_);
    bitBtn1_->setObjectName(QStringLiteral("BitBtn1"));
    bitBtn1_->setFont(WindowFont(13, Bold));
    bitBtn1_->setGeometry(336, 112, 185, 25);
    bitBtn1_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    bitBtn1_->setAutoDefault(false);
    // Qt lets a default button answer Enter from other controls only in a dialog; in this main
    // window WatchEvent does that work.
    bitBtn1_->setDefault(true);
    connect(bitBtn1_, &QPushButton::clicked, this, KorvalenApplication::Guarded([this] { BitBtn1Click(); }));

    cb3_ = MakeCombo(panel1_, "CB3", QRect(384, 40, 90, 21), font11);
    // The same texts RecordGame compares against, so an item can never mean another field.
    cb3_->addItems(ToQStrings({FieldHomeText(), FieldAwayText(), FieldNeutralText()}));
    // Adding items to an empty combo selects the first, which would show a field nobody chose.
    // Dropping the selection also clears the edit text, so the dash is set again afterwards.
    cb3_->setCurrentIndex(-1);
    cb3_->setEditText(QStringLiteral("-"));

    sg2_ = new GridView(tournament_.SG2(), WindowFont(13), client);
    sg2_->setObjectName(QStringLiteral("SG2"));
    sg2_->setGeometry(8, 384, 529, 150);

    // A second way to the command of menu item N12, as Button2 below is to that of N8.
    button1_ = new QPushButton(QStringLiteral("Заполнение итоговой таблицы"), client);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setGeometry(544, 128, 169, 25);
    button1_->setAutoDefault(false);
    connect(button1_, &QPushButton::clicked, this, KorvalenApplication::Guarded([this] { N12Click(); }));

    button2_ = new QPushButton(QStringLiteral("Добавление команды"), client);
    button2_->setObjectName(QStringLiteral("Button2"));
    button2_->setGeometry(544, 96, 161, 25);
    button2_->setAutoDefault(false);
    connect(button2_, &QPushButton::clicked, this, KorvalenApplication::Guarded([this] { N8Click(); }));

    // Each call puts its second control right after its first, so the calls must follow the chain
    // in order. CB3 comes after BitBtn1, although it stands beside CB2 on the panel.
    setTabOrder(sg_, cb1_);
    setTabOrder(cb1_, cb2_);
    setTabOrder(cb2_, me1_);
    setTabOrder(me1_, bitBtn1_);
    setTabOrder(bitBtn1_, cb3_);
    setTabOrder(cb3_, sg2_);
    setTabOrder(sg2_, button1_);
    setTabOrder(button1_, button2_);

    KeepEnabledLook(panel1_);
    // The subscription starts only after this method, so the state the tournament already has is
    // read here; later changes arrive through Show.
    panel1_->setEnabled(tournament_.GameEntryEnabled());
    label6_->SetCaption(tournament_.Label6());
}

void TForm1::FormCreate() {
    // These are the tournament's own grids, which the two views display, so creating the window
    // acts on the tournament's data as well.
    ResetTable(tournament_.SG());
    ResetTable(tournament_.SG2());
}

// Runs for each change the tournament reports. The changes that need nothing here are listed by
// name instead of under a default, so a compiler that warns about unhandled enumerators points to
// this switch when one is added.
void TForm1::Show(TournamentChange change) {
    switch (change) {
    case TournamentChange::NewTable:
        ClearCombo(cb1_);
        ClearCombo(cb2_);
        break;
    case TournamentChange::TableOpened:
        // Emptied before the names are added, or the teams of the table before would stay in the
        // choices.
        ClearCombo(cb1_);
        ClearCombo(cb2_);
        AppendTeamNames();
        break;
    case TournamentChange::TeamListApplied:
        // Nothing is cleared here: N8Click already emptied both lists when it asked for the team
        // list window.
        AppendTeamNames();
        break;
    case TournamentChange::Label6Changed:
        label6_->SetCaption(tournament_.Label6());
        break;
    case TournamentChange::EntryEnabled:
        panel1_->setEnabled(tournament_.GameEntryEnabled());
        break;
    case TournamentChange::GameRecorded:
        // What was typed for the game is done with: Ctrl+Z in a field now takes the game back.
        for (QLineEdit* field :
             {cb1_->lineEdit(), cb2_->lineEdit(), cb3_->lineEdit(), static_cast<QLineEdit*>(me1_)}) {
            EditMenu::ForgetTyping(field);
        }
        break;
    case TournamentChange::TeamsRestored:
        // The choices show the teams an undone or redone OK put back, keeping what they show.
        {
            // Read before the lists are cleared and written back last, so a half-typed game
            // survives an undo or redo of the team list.
            const QString texts[] = {cb1_->currentText(), cb2_->currentText()};
            ClearCombo(cb1_);
            ClearCombo(cb2_);
            names_.Append({cb1_, cb2_}, tournament_.TeamNameViews());
            cb1_->setEditText(texts[0]);
            cb2_->setEditText(texts[1]);
        }
        break;
    case TournamentChange::FileChanged:
        // A table opened from the command line, a drop or the recent tables is where the next
        // dialog starts, as one chosen in a dialog is.
        FileDialog::UseFolderOf(FromFileSystemName(tournament_.FileName()));
        break;
    case TournamentChange::TeamListOpened:
    case TournamentChange::ModifiedChanged:
    case TournamentChange::Undone:
    case TournamentChange::Redone:
    case TournamentChange::HistoryChanged:
    case TournamentChange::GamesChanged:
    case TournamentChange::SeasonChanged:
        break;
    }
}

void TForm1::AppendTeamNames() {
    names_.Append({cb1_, cb2_}, tournament_.TeamNameViews());
}

// Both questions come before New, so answering either with a cancel leaves the open tournament as
// it was.
void TForm1::N10Click() {
    if (!question_.MayDropGames(this)) {
        return;
    }
    const std::optional<QString> chosen = question_.AskName(this);
    if (!chosen) {
        return;
    }
    tournament_.New(FileSystemName(*chosen));
}

void TForm1::N5Click() {
    if (!question_.MayDropGames(this)) {
        return;
    }
    // The dialog comes before any change: a cancelled Open leaves the tournament as it was.
    const std::optional<QString> chosen = od1_.Execute(this);
    if (!chosen) {
        return;
    }
    LoadTableFile(*chosen);
}

void TForm1::OpenAtStartUp(const QString& path) {
    // The path is copied into the lambda, as the caller's string may be gone when it runs. With
    // this as the context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, KorvalenApplication::Guarded([this, path] { OpenTableFile(path); }));
}

void TForm1::OpenTableFile(const QString& path) {
    if (!question_.MayDropGames(this)) {
        return;
    }
    LoadTableFile(path);
}

void TForm1::LoadTableFile(const QString& path) {
    OfferBackupBeforeOpen(this, FileSystemName(path));
    BusyCursor busy;
    ProgressDialog progress(this, QStringLiteral("Открытие таблицы…"));
    std::string refusal;
    // Only a file in use or a read-only file leads to the question below. Any other error leaves
    // the method here, and the path is not remembered.
    try {
        tournament_.Open(FileSystemName(path), &progress);
    } catch (const FileInUseError& error) {
        refusal = error.what();
    } catch (const ReadOnlyFileError& error) {
        refusal = error.what();
    }
    if (!refusal.empty()) {
        if (QuestionBox::Ask(this, KorvalenApplication::Title(),
                             ToQString(refusal) + QStringLiteral(". Открыть его только для чтения?"),
                             QuestionBox::Buttons::YesNo) != QuestionBox::Answer::Yes) {
            return;
        }
        // Outside the try block, so a failure of this second attempt goes to the caller's guard
        // instead of asking again.
        tournament_.Open(FileSystemName(path), &progress, true);
    }
    // Reached only after an Open that succeeded, so a file that was refused or failed is not added
    // to the recent tables.
    recent_->Remember(path);
}

// QMainWindow::statusBar makes the bar when there is none, so an empty text has to return before
// that call. Once a bar exists, an empty text goes on and clears its message.
void TForm1::ShowNotice(const QString& text) {
    // The bar is made only when there is something to say, so the window keeps its layout.
    if (text.isEmpty() && !findChild<QStatusBar*>()) {
        return;
    }
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // Given no timeout, the message stays until another call replaces or clears it.
    bar->showMessage(text);
}

void TForm1::N6Click() {
    question_.Save(this);
}

void TForm1::N7Click() {
    question_.SaveAs(this);
}

void TForm1::N13Click() {
    ExportFromWindow(this, tournament_);
}

void TForm1::N14Click() {
    PrintFromWindow(this, tournament_);
}

// The lists are cleared after the signal, so receivers connected directly still find them filled.
// They get their names back when the tournament reports TeamListApplied.
void TForm1::N8Click() {
    emit TeamListRequested();
    ClearCombo(cb1_);
    ClearCombo(cb2_);
}

// Removing a team is done in the same team list as adding one, so both items lead there.
void TForm1::N9Click() {
    N8Click();
}

void TForm1::N12Click() {
    BusyCursor busy;
    ProgressDialog progress(this, QStringLiteral("Заполнение итоговой таблицы…"));
    tournament_.ShowStandings(&progress);
}

// Like the two handlers after it, only emits: this window holds neither the standings nor the
// schedule window, and whoever connects to the signals shows them.
void TForm1::N15Click() {
    emit StandingsRequested();
}

void TForm1::N16Click() {
    emit ScheduleRequested();
}

void TForm1::N17Click() {
    emit MakeScheduleRequested();
}

// Only fills in the entry. The game is recorded when BitBtn1Click runs, after the score has been
// typed.
void TForm1::PrepareGame(const QString& winner, const QString& loser, const QString& field) {
    cb1_->setEditText(winner);
    cb2_->setEditText(loser);
    cb3_->setEditText(field);
    // The game was chosen in another window, so this one has to become active before typed digits
    // can reach ME1.
    activateWindow();
    raise();
    me1_->setFocus(Qt::OtherFocusReason);
    // The score of the game before is still there, and the cursor may stand past its last place,
    // where no digit goes: selected from its first place, what is typed replaces it.
    me1_->selectAll();
}

// Called by the button and, for Enter, by WatchEvent. It passes on the texts as they stand,
// without checking them here; what RecordGame throws is reported by the guard around either call.
void TForm1::BitBtn1Click() {
    const GameInput input{ChosenName(cb1_), ChosenName(cb2_), ToCp1251(cb3_->currentText()),
                          me1_->ScoreText()};
    tournament_.RecordGame(input);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open. Closed is emitted only past this point, so a
    // refused close does not take the team list window away.
    if (!question_.MayClose(this)) {
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

bool TForm1::TakeFileDrag(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // These three events share the base QDropEvent, which makes the cast below valid. DragLeave
    // does not derive from it and must stay out of the list.
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* drag = static_cast<QDropEvent*>(event);
    // Events of other windows, and drags that carry something else such as plain text, are left to
    // their usual handling.
    if (!widget || widget->window() != this || !CarriesAddresses(drag->mimeData())) {
        return false;
    }
    // Never a move: the file manager would take the file away once the drop is accepted.
    if (!(drag->possibleActions() & (Qt::CopyAction | Qt::LinkAction))) {
        // Refused, yet reported as handled, so the control under the cursor does not get the drag
        // and take the address as text.
        drag->ignore();
        return true;
    }
    // Copy is preferred to link: a source offering move and copy gets copy, one offering move and
    // link gets link, and one offering only move was turned away above.
    drag->setDropAction(drag->possibleActions() & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
    drag->accept();
    if (type == QEvent::Drop) {
        // After the drop has been answered, so that the file manager is not kept waiting on a box.
        const DroppedTable dropped = ReadDrop(*drag->mimeData());
        // The event's data does not outlast the drop, so the delayed call works on a copy of what
        // ReadDrop found. A refusal is thrown inside the guard, which reports it like any failed
        // opening.
        QTimer::singleShot(0, this, KorvalenApplication::Guarded([this, dropped] {
                               if (!dropped.refusal.empty()) {
                                   throw AppError(dropped.refusal);
                               }
                               OpenTableFile(dropped.path);
                           }));
    }
    return true;
}

// Returning true ends the event here; false lets the control have it. Drags are tried first, and
// whatever remains matters only if it is a press of Enter.
bool TForm1::WatchEvent(QObject* watched, QEvent* event) {
    if (TakeFileDrag(watched, event)) {
        return true;
    }
    QWidget* widget = EnterPressedOn(this, watched, event);
    if (!widget) {
        return false;
    }
    // Neither button is default or auto-default, so Qt would not press it on Enter; without this
    // branch the key would record a game instead.
    if (widget == button1_ || widget == button2_) {
        static_cast<QPushButton*>(widget)->click();
        return true;
    }
    // While the game entry is disabled, Enter records nothing and goes on to the control.
    if (!panel1_->isEnabled()) {
        return false;
    }
    // The focus stays where it is, so an unchanged score is not validated.
    KorvalenApplication::RunGuarded([this] { BitBtn1Click(); });
    // Handled even when the game was refused with an error, so the same key press does not go on
    // to the control.
    return true;
}

} // namespace korvalen
