#pragma once
// The window "Игры": every game of the tournament, newest first, filterable by team, from which any
// game can be changed or taken away. A window of its own beside the main window.

#include <QWidget>

#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace korvalen {

class GameMenus;
class GamesModel;
class Tournament;

class GamesWindow : public QWidget {
    Q_OBJECT
public:
    GamesWindow(Tournament& tournament, GameMenus& menus);
    ~GamesWindow() override;

    QComboBox* TeamFilter() const { return filter_; }
    QTableView* List() const { return list_; }
    QPushButton* ChangeButton() const { return change_; }
    QPushButton* RemoveButton() const { return remove_; }
    /// Says whether the games are the own file's or read from a table file's histories.
    QLabel* Source() const { return source_; }
    /// The game of the selected line.
    std::optional<std::int64_t> SelectedGame() const;

private:
    void Refresh();
    void FollowSelection();

    Tournament& tournament_;
    GameMenus& menus_;
    int subscription_ = -1;
    GamesModel* model_ = nullptr;
    QComboBox* filter_ = nullptr;
    QTableView* list_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* source_ = nullptr;
};

} // namespace korvalen
