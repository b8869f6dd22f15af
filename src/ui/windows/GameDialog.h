#pragma once
// "Изменить игру": the winner, the loser, the field and the score of one game, prefilled, in a small
// modal dialog; with the seam the window tests answer it through.

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "tables/RecordGame.h"
#include "ui/dialogs/DialogSeam.h"

class QComboBox;
class QDialogButtonBox;

namespace korvalen {

class ScoreEdit;

class GameDialog : public QDialog {
    Q_OBJECT
public:
    /// `teams` are the table's names in order; `game` the texts it starts with (Windows-1251).
    GameDialog(QWidget* parent, const std::vector<std::string_view>& teams, const GameInput& game);

    /// The texts as the user left them.
    GameInput Input() const;

    QComboBox* Winner() const { return winner_; }
    QComboBox* Loser() const { return loser_; }
    QComboBox* Field() const { return field_; }
    ScoreEdit* Score() const { return score_; }

    /// Runs the dialog modally, unless the seam answers: the game as changed, or nullopt when
    /// cancelled.
    static std::optional<GameInput> Ask(QWidget* parent, const std::vector<std::string_view>& teams,
                                        const GameInput& game);
    /// Test seam: answers given in advance; what each dialog started with is recorded.
    using Seam = DialogSeam<std::optional<GameInput>, GameInput>;
    static Seam& TheSeam();

private:
    QComboBox* winner_ = nullptr;
    QComboBox* loser_ = nullptr;
    QComboBox* field_ = nullptr;
    ScoreEdit* score_ = nullptr;
};

} // namespace korvalen
