#pragma once
// The window "Турнирная таблица": the standings table a league publishes, ranked by the rule the
// tournament chose, following every change of the tournament at once.

#include <QWidget>

#include "document/Tournament.h"
#include "grid/StringGrid.h"

class QComboBox;
class QLabel;

namespace korvalen {

class GridView;

class StandingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit StandingsWindow(Tournament& tournament, QWidget* parent = nullptr);
    ~StandingsWindow() override;

    /// Shows the window, brought up to date, in front.
    void ShowWindow();

    const StringGrid& Table() const { return grid_; }
    QComboBox* RuleChoice() const { return rule_; }
    GridView* TableView() const { return view_; }
    /// Says how the counts of a table file were read, or why no table could be made.
    QLabel* Footnote() const { return footnote_; }

private:
    void Refresh();
    /// The rule choice shows the tournament's rule.
    void ShowRule();
    void Follow(TournamentChange change);

    Tournament& tournament_;
    int subscription_ = -1;
    StringGrid grid_;
    QComboBox* rule_ = nullptr;
    GridView* view_ = nullptr;
    QLabel* footnote_ = nullptr;
    // A change while the window is hidden is shown when it is shown again.
    bool stale_ = true;
};

} // namespace korvalen
