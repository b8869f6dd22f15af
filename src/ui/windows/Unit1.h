#pragma once
// TForm1, the main window Form1: game entry panel, cross table SG, final table SG2, menu, buttons.

#include <QMainWindow>

#include <memory>

#include "document/Tournament.h"
#include "ui/dialogs/FileDialogs.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace korvalen {

class EditMenu;
class GameMenus;
class GridView;
class HistoryLabel;
class RecentTables;
class SaveQuestion;
class ScoreEdit;
class TeamNames;
class WindowEvents;

/// A view of the open tournament: it reads its controls, runs the tournament's commands and shows
/// what they changed. The tournament outlives the window.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    /// `names` gives both windows the team names and `question` asks before games are dropped and
    /// saves for both; both outlive the window.
    TForm1(Tournament& tournament, TeamNames& names, SaveQuestion& question, QWidget* parent = nullptr);
    ~TForm1() override;

    // The handlers. Each may throw; the connections report what they throw.
    void FormCreate();
    void N10Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N13Click(); // Table > "Экспорт…"
    void N14Click(); // Table > "Печать…"
    void N8Click();
    void N9Click();
    void N12Click();
    void N15Click(); // Sorting > "Турнирная таблица"
    void N16Click(); // Sorting > "Расписание"
    void N17Click(); // Sorting > "Составить расписание…"
    void BitBtn1Click();

    /// The game entry shows a game chosen elsewhere (a fixture of the schedule): winner, loser and
    /// field in CB1, CB2 and CB3, the focus on ME1 for the score.
    void PrepareGame(const QString& winner, const QString& loser, const QString& field);

    /// Table > "Открыть" once a file was chosen any other way than the dialog (a drop, a recent
    /// table, the command line): asks first when unsaved games would be dropped.
    void OpenTableFile(const QString& path);
    /// Once the event loop runs, opens `path` as OpenTableFile does; a failure is reported in the
    /// error box and the window stays (the file named on the command line).
    void OpenAtStartUp(const QString& path);

    /// A notice at the foot of the window (the status bar "StatusBar"), such as a recovery copy
    /// that could not be written; an empty text takes it away.
    void ShowNotice(const QString& text);

signals:
    /// Team > "Добавить" or "Удалить", or Button2: the team list window is to be shown.
    void TeamListRequested();
    /// Sorting > "Турнирная таблица", "Расписание" and "Составить расписание…".
    void StandingsRequested();
    void ScheduleRequested();
    void MakeScheduleRequested();
    /// The window has accepted its close: the team list window goes with it.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    /// Shows what a command of the tournament changed.
    void Show(TournamentChange change);
    /// CB1 and CB2 gain the tournament's team names, keeping their edit texts.
    void AppendTeamNames();
    /// Opens the chosen table file, once any question was answered; an own file that can only be
    /// read is offered read-only.
    void LoadTableFile(const QString& path);
    /// A drag of addresses over any control of the window: taken, and on the drop the one local
    /// file is opened as Table > "Открыть" does, or the drop refused with a message. True when the
    /// event was such a drag.
    bool TakeFileDrag(QObject* watched, QEvent* event);
    /// Every event of the window's controls before they see it: file drags and the Enter key.
    bool WatchEvent(QObject* watched, QEvent* event);

    Tournament& tournament_;
    TeamNames& names_;
    int subscription_ = -1;

    SaveQuestion& question_;
    FileDialog od1_;

    QFrame* panel1_ = nullptr;
    QComboBox* cb1_ = nullptr;
    QComboBox* cb2_ = nullptr;
    QComboBox* cb3_ = nullptr;
    ScoreEdit* me1_ = nullptr;
    QPushButton* bitBtn1_ = nullptr;
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    GridView* sg_ = nullptr;
    GridView* sg2_ = nullptr;
    HistoryLabel* label6_ = nullptr;
    RecentTables* recent_ = nullptr;
    std::unique_ptr<WindowEvents> events_;
};

} // namespace korvalen
