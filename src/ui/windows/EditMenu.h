#pragma once
// The menu "Правка" of the main window: undo and redo of the tournament's commands.

#include <QObject>

#include <memory>

class QAction;
class QLineEdit;
class QMainWindow;

namespace korvalen {

class Tournament;
class WindowEvents;

/// Adds "Правка" with "Отменить" and "Повторить" after the window's other menus and keeps their
/// texts and states with the tournament's history. In a text field of the window, Ctrl+Z and the
/// redo keys undo and redo the field's own typing while it has any, and the tournament's commands
/// otherwise: Enter in the score edit records the game, and Ctrl+Z right after takes it back.
class EditMenu : public QObject {
    Q_OBJECT
public:
    EditMenu(Tournament& tournament, QMainWindow& window);
    ~EditMenu() override;

    /// The typing in `field` became a command: the field's own undo starts afresh, its text and
    /// cursor stay.
    static void ForgetTyping(QLineEdit* field);

private:
    void Refresh();
    /// The undo and redo keys in a text field of the window, before the field sees them.
    bool WatchKeys(QObject* watched, QEvent* event);

    Tournament& tournament_;
    QMainWindow& window_;
    int subscription_ = -1;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    std::unique_ptr<WindowEvents> events_;
};

} // namespace korvalen
