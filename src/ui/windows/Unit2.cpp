/*
 * Builds the team list window and turns its buttons into commands on the tournament. Add and
 * Delete edit only the list widget; OK, Open and Save pass through the shared document. Changes
 * made there come back through a subscription, so an opened list or table reaches the widget by
 * that path and not from the button handler. Names arriving while the window is hidden wait in a
 * queue, which must be emptied before the list is read or edited.
 */
#include "ui/windows/Unit2.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include <utility>

#include "ui/application/KorvalenApplication.h"
#include "ui/application/UiLook.h"
#include "ui/dialogs/BusyCursor.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/Text.h"
#include "ui/widgets/EnterKey.h"
#include "ui/widgets/NameItems.h"
#include "ui/widgets/WindowEvents.h"
#include "ui/windows/BackupQuestion.h"
#include "ui/windows/SaveQuestion.h"

namespace korvalen {

namespace {

// The parent owns the button and deletes it, so the returned pointer is for use only. There is no
// layout: `geometry` is in the parent's own coordinates.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TForm2::TForm2(Tournament& tournament, TeamNames& names, SaveQuestion& question)
    : QWidget(nullptr, Qt::Window), tournament_(tournament), names_(names), question_(question),
      od_(QStringLiteral("OD"), FileDialog::Mode::Open, QStringLiteral("*.txt")),
      saveList_(QStringLiteral("SDList"), FileDialog::Mode::Save, QStringLiteral("*.txt")) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Список команд "));
    setFont(WindowFont(11));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);

    bOk_ = MakeButton(this, "BOk", QStringLiteral("OK"), QRect(32, 96, 81, 25));
    bOk_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // Qt acts on a default button inside a QDialog; this window is a plain QWidget, so WatchEnter
    // does the pressing on Enter.
    bOk_->setDefault(true);
    edit1_ = new QLineEdit(QStringLiteral("Команда"), this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setGeometry(16, 16, 105, 19);
    edit1_->setValidator(new Cp1251Validator(edit1_));
    add_ = MakeButton(this, "Add", QStringLiteral(">>"), QRect(136, 16, 57, 17));
    list1_ = new QListWidget(this);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setGeometry(200, 8, 169, 113);
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows stay in the order the names arrived, which sorting would lose.
    list1_->setSortingEnabled(false);
    list1_->setUniformItemSizes(true);
    delete_ = MakeButton(this, "Delete", QStringLiteral("Удалить"), QRect(136, 56, 57, 17));
    open_ = MakeButton(this, "Open", QStringLiteral("Открыть"), QRect(392, 16, 89, 17));
    save_ = MakeButton(this, "Save", QStringLiteral("Сохранить"), QRect(392, 48, 89, 17));

    // Each call places its second widget right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(bOk_, edit1_);
    setTabOrder(edit1_, add_);
    setTabOrder(add_, list1_);
    setTabOrder(list1_, delete_);
    setTabOrder(delete_, open_);
    setTabOrder(open_, save_);

    connect(bOk_, &QPushButton::clicked, this, KorvalenApplication::Guarded([this] { BOkClick(); }));
    connect(add_, &QPushButton::clicked, this, KorvalenApplication::Guarded([this] { AddClick(); }));
    connect(delete_, &QPushButton::clicked, this, KorvalenApplication::Guarded([this] { DeleteClick(); }));
    connect(open_, &QPushButton::clicked, this, KorvalenApplication::Guarded([this] { OpenClick(); }));
    connect(save_, &QPushButton::clicked, this, KorvalenApplication::Guarded([this] { SaveClick(); }));

    // Fits the fixed geometry above: Open and Save end at 392 + 89 = 481, List1 and OK at 121 from
    // the top.
    resize(484, 127);
    move(351, 335);
    events_ = std::make_unique<WindowEvents>(
        this, [this](QObject* watched, QEvent* event) { return WatchEnter(watched, event); });
    // Subscribed last, because Show works on list1_, which has to exist by then.
    subscription_ = tournament_.Subscribe([this](TournamentChange change) { Show(change); });
}

TForm2::~TForm2() {
    // The callback captures `this`, so it must not outlive the window.
    tournament_.Unsubscribe(subscription_);
}

void TForm2::ShowWindow() {
    show();
    raise();
    activateWindow();
}

void TForm2::showEvent(QShowEvent* event) {
    AppendHeld();
    QWidget::showEvent(event);
}

// A new or opened table replaces the list, waiting names included; otherwise old names would
// surface at the next show. An opened team list is added to it: with A and B listed and C and D
// arriving, the table leaves C, D and the team list A, B, C, D.
void TForm2::Show(TournamentChange change) {
    switch (change) {
    case TournamentChange::NewTable:
        held_.clear();
        list1_->clear();
        break;
    case TournamentChange::TableOpened:
        held_.clear();
        list1_->clear();
        Gain(names_.Hold(tournament_.TeamNameViews()));
        break;
    case TournamentChange::TeamListOpened:
        Gain(names_.Hold(tournament_.TeamNameViews()));
        break;
    default:
        break;
    }
}

// Queues first even when visible, so names already waiting stay ahead of the new ones.
void TForm2::Gain(HeldNames names) {
    held_.push_back(std::move(names));
    if (isVisible()) {
        AppendHeld();
    }
}

void TForm2::AppendHeld() {
    for (const HeldNames& names : held_) {
        AppendNames(list1_, names);
    }
    // Without this the same names would be appended again at the next call; with nothing held, a
    // call changes nothing.
    held_.clear();
}

std::vector<std::string> TForm2::ListNames() {
    AppendHeld();
    return ListedNames(list1_);
}

void TForm2::BOkClick() {
    // OK starts every team again from empty, so recorded games are asked about first.
    if (!question_.MayClearResults(this)) {
        return;
    }
    // Refuses names that would corrupt the saved table before anything changes.
    BusyCursor busy;
    ProgressDialog progress(this, QStringLiteral("Заполнение таблицы командами…"));
    tournament_.ApplyTeamList(ListNames(), &progress);
    // Reached only if the list was applied: a refusal or a cancelled run throws, and the window
    // stays open with its names.
    hide();
}

void TForm2::AddClick() {
    // Puts waiting names in first, so the typed one lands after them.
    AppendHeld();
    list1_->addItem(edit1_->text());
}

void TForm2::DeleteClick() {
    AppendHeld();
    const int row = list1_->currentRow();
    // Qt can keep a current row that is not selected, so both are checked; the row is -1 when
    // there is no current item.
    if (row < 0 || !list1_->item(row)->isSelected()) {
        return;
    }
    // takeItem hands the item over to the caller, who has to delete it.
    delete list1_->takeItem(row);
    // Nothing is selected afterwards, so a second Delete does nothing.
    list1_->setCurrentRow(-1);
    list1_->clearSelection();
}

void TForm2::OpenClick() {
    if (!question_.MayDropGames(this)) {
        return;
    }
    const std::optional<QString> chosen = od_.Execute(this);
    if (!chosen) {
        return;
    }
    OfferBackupBeforeOpen(this, FileSystemName(*chosen));
    // Starts after the last question, so the busy cursor covers only the reading.
    BusyCursor busy;
    ProgressDialog progress(this, QStringLiteral("Чтение списка команд…"));
    // Read whole first: a failed read leaves the store, the name and the list as they were.
    tournament_.OpenTeamList(FileSystemName(*chosen), &progress);
}

// Writes the names as List1 shows them, whether or not OK has applied them to the tournament.
void TForm2::SaveClick() {
    if (tournament_.TeamListSaveNeedsName()) {
        // The current name is a table file: a list written there would replace the tournament.
        const std::optional<QString> chosen = saveList_.Execute(this);
        if (!chosen) {
            return;
        }
        BusyCursor busy;
        tournament_.SaveTeamListAs(FileSystemName(*chosen), ListNames());
        return;
    }
    BusyCursor busy;
    tournament_.SaveTeamList(ListNames());
}

// Goes through click() and not the handlers, so Enter takes the same guarded connections as the
// mouse.
bool TForm2::WatchEnter(QObject* watched, QEvent* event) {
    QWidget* widget = EnterPressedOn(this, watched, event);
    if (!widget) {
        return false;
    }
    // Enter presses the focused button, any other control leaves it to the default button OK.
    auto* button = qobject_cast<QPushButton*>(widget);
    (button ? button : bOk_)->click();
    return true;
}

} // namespace korvalen
