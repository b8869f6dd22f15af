#pragma once
// TForm2, the team list window Form2: names are typed or loaded, collected in List1, confirmed by OK.

#include <QWidget>

#include <memory>
#include <vector>

#include "document/Tournament.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/widgets/NameItems.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace korvalen {

class SaveQuestion;
class TeamNames;
class WindowEvents;

/// A second view of the open tournament: the list is its own, OK and Open change the tournament,
/// which tells the main window.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    /// Created hidden, after Form1; `names` gives it the team names as it gives them to Form1,
    /// `question` asks before OK or Open drops games.
    TForm2(Tournament& tournament, TeamNames& names, SaveQuestion& question);
    ~TForm2() override;

    /// Shows the window, or brings it to the front when it is shown.
    void ShowWindow();

    // The handlers; each may throw, the connections report it.
    void BOkClick();
    void AddClick();
    void DeleteClick();
    void OpenClick();
    void SaveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Enter on a control of the window, before the control sees it.
    bool WatchEnter(QObject* watched, QEvent* event);
    std::vector<std::string> ListNames();
    /// Shows what a command of the tournament changed in List1.
    void Show(TournamentChange change);
    /// The list gains `names` now when the window is shown, else when it is next shown or read.
    void Gain(HeldNames names);
    /// Appends the names held while the window was hidden.
    void AppendHeld();

    Tournament& tournament_;
    TeamNames& names_;
    SaveQuestion& question_;
    int subscription_ = -1;
    // A hidden list is not given thousands of items at every Open: the names wait here, in order.
    std::vector<HeldNames> held_;
    FileDialog od_;
    FileDialog saveList_;
    QPushButton* bOk_;
    QLineEdit* edit1_;
    QPushButton* add_;
    QListWidget* list1_;
    QPushButton* delete_;
    QPushButton* open_;
    QPushButton* save_;
    std::unique_ptr<WindowEvents> events_;
};

} // namespace korvalen
