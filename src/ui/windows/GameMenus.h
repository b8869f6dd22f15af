#pragma once
// The main window's commands on single games and teams: the context menu of SG's result cells,
// "Изменить игру…", "Удалить игру" and "Игры" in "Правка" after "Повторить", and "Добавить в
// турнир…", "Переименовать…", "Снять с турнира…" in "Команда" after the specified items.

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>

class QAction;
class QMainWindow;
class QPoint;
class QWidget;

namespace korvalen {

class GamesWindow;
class GridView;
class Tournament;

class GameMenus : public QObject {
    Q_OBJECT
public:
    GameMenus(Tournament& tournament, QMainWindow& window, GridView& SG);
    ~GameMenus() override;

    /// The "Игры" window, made when first asked for; it is a window of its own.
    GamesWindow& Games();
    /// The game SG's current cell shows, if it shows one.
    std::optional<std::int64_t> CurrentGame() const;

    /// "Изменить игру…": the dialog, prefilled, and the correction. In a table file that cannot
    /// tell how its games went, the reading is asked first. False when cancelled.
    bool ChangeGame(std::int64_t id, QWidget* parent);
    /// "Удалить игру": the game taken away, after the same question about the reading.
    bool RemoveGame(std::int64_t id, QWidget* parent);
    void AddTeam();
    void RenameTeam();
    void WithdrawTeam();

private:
    /// In a table file whose reading is ambiguous: the places shown once per table, and the
    /// choices made; `changed` tells whether they differ from those before. False when the user
    /// cancelled.
    bool ConfirmReading(QWidget* parent, bool* changed = nullptr);
    void ShowCellMenu(const QPoint& at);
    void Refresh();
    int CurrentTeam() const;

    Tournament& tournament_;
    QMainWindow& window_;
    GridView& SG_;
    int subscription_ = -1;
    bool readingConfirmed_ = false;
    QAction* changeGame_ = nullptr;
    QAction* removeGame_ = nullptr;
    std::unique_ptr<GamesWindow> games_;
};

} // namespace korvalen
