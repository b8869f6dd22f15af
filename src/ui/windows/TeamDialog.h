#pragma once
// The small dialogs of the team changes: which team, and for a new or renamed team its name; with
// the seam the window tests answer them through.

#include <QDialog>

#include <optional>
#include <string_view>
#include <vector>

#include "ui/dialogs/DialogSeam.h"

class QComboBox;
class QLineEdit;

namespace korvalen {

class TeamDialog : public QDialog {
    Q_OBJECT
public:
    /// What the dialog asks for.
    enum class Kind { NewTeam, Rename, Withdraw };
    /// The answer: the team's position (-1 for a new team) and the name typed.
    struct Answer {
        int team = -1;
        QString name;
    };
    struct Record {
        Kind kind;
        int team;
        QString name;
    };
    using Seam = DialogSeam<std::optional<Answer>, Record>;

    TeamDialog(QWidget* parent, Kind kind, const std::vector<std::string_view>& teams, int team,
               const QString& name = QString());
    Answer Value() const;

    /// Runs the dialog modally unless the seam answers; nullopt when cancelled. `team` is the team
    /// shown first (-1: the first); a non-null `name` is shown in place of the team's own name.
    static std::optional<Answer> Ask(QWidget* parent, Kind kind, const std::vector<std::string_view>& teams,
                                     int team, const QString& name = QString());
    static Seam& TheSeam();

private:
    QComboBox* team_ = nullptr;
    QLineEdit* name_ = nullptr;
};

} // namespace korvalen
