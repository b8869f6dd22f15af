/*
 * Turns the texts of one game into a form and the form back into texts. Ask is the way in: it
 * offers the starting texts to the seam first, and builds and runs the dialog only if the seam
 * does not take them. The constructor decodes the texts for the widgets, and Input reads the
 * widgets again after the dialog is accepted.
 */
#include "ui/windows/GameDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

#include "ui/dialogs/Text.h"
#include "ui/widgets/NameItems.h"
#include "ui/widgets/ScoreEdit.h"

namespace korvalen {

namespace {

// The place found in `teams` is used as the combo's index, so the combo must hold the same names
// in the same order, with nothing before them.
QComboBox* TeamCombo(QWidget* parent, const char* name, const std::vector<std::string_view>& teams,
                     const std::string& chosen) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    MakeTeamChoice(combo);
    AppendNames({combo}, teams);
    // The last team of the name, as recording finds it.
    int at = -1;
    // There is no break, so the last match wins: for the names A, B, A and `chosen` A the result
    // is 2. A name not found leaves -1, which selects no item.
    for (int i = 0; i < static_cast<int>(teams.size()); ++i) {
        if (teams[i] == chosen) {
            at = i;
        }
    }
    combo->setCurrentIndex(at);
    return combo;
}

} // namespace

GameDialog::GameDialog(QWidget* parent, const std::vector<std::string_view>& teams, const GameInput& game)
    : QDialog(parent) {
    setObjectName(QStringLiteral("GameDialog"));
    setWindowTitle(QStringLiteral("Изменить игру"));
    auto* form = new QFormLayout(this);
    winner_ = TeamCombo(this, "Winner", teams, game.winner);
    loser_ = TeamCombo(this, "Loser", teams, game.loser);
    field_ = new QComboBox(this);
    field_->setObjectName(QStringLiteral("Field"));
    field_->addItems(ToQStrings({FieldHomeText(), FieldAwayText(), FieldNeutralText()}));
    // findText gives -1 for a text that is none of the three items; max turns it into 0, the home
    // field.
    field_->setCurrentIndex(std::max(0, field_->findText(ToQString(game.field))));
    score_ = new ScoreEdit(this);
    score_->setObjectName(QStringLiteral("Score"));
    // Place by place, as typing puts them: the mask moves the digits of a text set whole along
    // past a blank place.
    const QString score = ToQString(game.score);
    // Place 2 is the separator. " 3: 1" puts 3 at place 1 and 1 at place 4, and leaves places 0
    // and 3 blank; a shorter text ends the loop early.
    for (int place = 0; place < 5 && place < score.size(); ++place) {
        if (place != 2 && score[place] != QLatin1Char(' ')) {
            score_->setSelection(place, 1);
            score_->insert(QString(score[place]));
        }
    }
    score_->setCursorPosition(0);
    form->addRow(QStringLiteral("Победитель:"), winner_);
    form->addRow(QStringLiteral("Проигравший:"), loser_);
    form->addRow(QStringLiteral("Поле победителя:"), field_);
    form->addRow(QStringLiteral("Счёт (победитель первым):"), score_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Изменить"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

GameInput GameDialog::Input() const {
    return {ChosenName(winner_), ChosenName(loser_), ToCp1251(field_->currentText()), score_->ScoreText()};
}

std::optional<GameInput> GameDialog::Ask(QWidget* parent, const std::vector<std::string_view>& teams,
                                         const GameInput& game) {
    std::optional<GameInput> answer;
    // When the seam takes the call, its answer is final: an empty one counts as a cancelled
    // dialog.
    if (TheSeam().Take(game, std::nullopt, answer)) {
        return answer;
    }
    GameDialog dialog(parent, teams, game);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Input();
}

GameDialog::Seam& GameDialog::TheSeam() {
    static Seam seam;
    return seam;
}

} // namespace korvalen
