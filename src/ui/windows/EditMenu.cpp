#include "ui/windows/EditMenu.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "document/Tournament.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/dialogs/BusyCursor.h"
#include "ui/dialogs/Text.h"
#include "ui/widgets/WindowEvents.h"

namespace korvalen {

namespace {

// A command's name longer than this is shortened in the middle, so that a long team name does not
// stretch the menu across the screen.
constexpr int LongestNameWidth = 400;

const QKeyCombination UndoKey(Qt::ControlModifier, Qt::Key_Z);
const QKeyCombination RedoKeys[] = {QKeyCombination(Qt::ControlModifier, Qt::Key_Y),
                                    QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)};

enum class Step { None, Undo, Redo };

Step StepOf(const QKeyEvent& event) {
    const QKeyCombination pressed = event.keyCombination();
    if (pressed == UndoKey) {
        return Step::Undo;
    }
    for (const QKeyCombination& key : RedoKeys) {
        if (pressed == key) {
            return Step::Redo;
        }
    }
    return Step::None;
}

// The text field a key pressed on `watched` types into, if any.
QLineEdit* FieldOf(QObject* watched) {
    if (auto* field = qobject_cast<QLineEdit*>(watched)) {
        return field;
    }
    if (auto* combo = qobject_cast<QComboBox*>(watched)) {
        return combo->lineEdit();
    }
    return nullptr;
}

// "Отменить: игра A — B 3:1"; the bare caption when there is nothing to name.
QString Caption(const char* verb, const std::string& commandName, const QFontMetrics& metrics) {
    QString caption = QString::fromUtf8(verb);
    if (commandName.empty()) {
        return caption;
    }
    QString name = metrics.elidedText(ToShownQString(commandName), Qt::ElideMiddle, LongestNameWidth);
    // A "&" of a team name would otherwise mark a shortcut letter and vanish.
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption + QStringLiteral(": ") + name;
}

} // namespace

EditMenu::EditMenu(Tournament& tournament, QMainWindow& window)
    : QObject(&window), tournament_(tournament), window_(window) {
    setObjectName(QStringLiteral("EditMenu"));
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Правка"));
    menu->setObjectName(QStringLiteral("EditMenu"));
    menu->menuAction()->setObjectName(QStringLiteral("EditMenu"));
    undo_ = menu->addAction(QStringLiteral("Отменить"));
    undo_->setObjectName(QStringLiteral("UndoItem"));
    undo_->setShortcut(QKeySequence(UndoKey));
    redo_ = menu->addAction(QStringLiteral("Повторить"));
    redo_->setObjectName(QStringLiteral("RedoItem"));
    redo_->setShortcuts({QKeySequence(RedoKeys[0]), QKeySequence(RedoKeys[1])});
    connect(undo_, &QAction::triggered, this, KorvalenApplication::Guarded([this] {
                BusyCursor busy;
                tournament_.Undo();
            }));
    connect(redo_, &QAction::triggered, this, KorvalenApplication::Guarded([this] {
                BusyCursor busy;
                tournament_.Redo();
            }));
    subscription_ = tournament_.Subscribe([this](TournamentChange change) {
        if (change == TournamentChange::HistoryChanged) {
            Refresh();
        }
    });
    Refresh();
    events_ = std::make_unique<WindowEvents>(
        &window, [this](QObject* watched, QEvent* event) { return WatchKeys(watched, event); });
}

EditMenu::~EditMenu() {
    tournament_.Unsubscribe(subscription_);
}

void EditMenu::Refresh() {
    const QFontMetrics metrics(undo_->font());
    undo_->setText(Caption("Отменить", tournament_.UndoText(), metrics));
    undo_->setEnabled(tournament_.CanUndo());
    redo_->setText(Caption("Повторить", tournament_.RedoText(), metrics));
    redo_->setEnabled(tournament_.CanRedo());
}

void EditMenu::ForgetTyping(QLineEdit* field) {
    const int cursor = field->cursorPosition();
    // Setting the text is the one way to empty a field's undo. With an input mask text() drops the
    // blank places, which the shown text keeps as the mask's blank character.
    field->setText(field->inputMask().isEmpty() ? field->text() : field->displayText());
    field->setCursorPosition(cursor);
}

bool EditMenu::WatchKeys(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return false;
    }
    const Step step = StepOf(*static_cast<QKeyEvent*>(event));
    QLineEdit* field = step == Step::None ? nullptr : FieldOf(watched);
    if (!field || field->window() != &window_ || field->isReadOnly()) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // The key is decided below when it arrives, not by the menu's shortcut.
        event->accept();
        return true;
    }
    if (step == Step::Undo) {
        if (field->isUndoAvailable()) {
            field->undo();
        } else {
            undo_->trigger();
        }
    } else if (field->isRedoAvailable()) {
        field->redo();
    } else {
        redo_->trigger();
    }
    return true;
}

} // namespace korvalen
