#pragma once
// The window "Расписание": the games still to play, or the round-robin schedule with its played
// games ticked off, and from a fixture's menu the game entry prepared for its result.

#include <QWidget>

#include "document/Tournament.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace korvalen {

class FixtureModel;

class ScheduleWindow : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleWindow(Tournament& tournament, QWidget* parent = nullptr);
    ~ScheduleWindow() override;

    /// Shows the window, brought up to date, in front.
    void ShowWindow();
    /// "Составить расписание…": asks single or double round (replacing a schedule there is), then
    /// makes the schedule and shows it.
    void MakeScheduleClick();
    /// The fixture menu's items on the fixture shown at `row`: the game entry gets the winner, the
    /// loser and the field ("на своём" when the home team won, "на чужом" when the guests did).
    void HomeWonClick(int row);
    void AwayWonClick(int row);

    QComboBox* RoundsChoice() const { return rounds_; }
    QCheckBox* OpenOnly() const { return openOnly_; }
    QPushButton* MakeButton() const { return make_; }
    QTableView* FixturesView() const { return view_; }
    FixtureModel* Fixtures() const { return model_; }
    QLabel* Summary() const { return summary_; }

signals:
    /// The game entry is to show this game, the focus on the score.
    void GameChosen(const QString& winner, const QString& loser, const QString& field);

private:
    void Refresh();
    void Follow(TournamentChange change);
    void ChooseWinner(int row, bool homeWon);

    Tournament& tournament_;
    int subscription_ = -1;
    QComboBox* rounds_ = nullptr;
    QCheckBox* openOnly_ = nullptr;
    QPushButton* make_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableView* view_ = nullptr;
    FixtureModel* model_ = nullptr;
    bool stale_ = true;
};

} // namespace korvalen
