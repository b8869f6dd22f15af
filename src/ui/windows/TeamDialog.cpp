/*
 * Asks which team a change concerns, what name it gets, or both, in one modal form whose rows
 * depend on the kind of change. Ask is the way in: the seam may answer in place of the user,
 * otherwise a dialog is built, run and read through Value. The constructor makes only the fields
 * its kind needs, so a null team_ or name_ means that question was not asked.
 */
#include "ui/windows/TeamDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "ui/dialogs/Text.h"
#include "ui/widgets/NameItems.h"

namespace korvalen {

TeamDialog::TeamDialog(QWidget* parent, Kind kind, const std::vector<std::string_view>& teams, int team,
                       const QString& name)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TeamDialog"));
    // Indexed by the enumerator's value, as verbs is below, so both arrays must keep the order of
    // Kind: NewTeam 0, Rename 1, Withdraw 2.
    const char* titles[] = {"Добавить в турнир", "Переименовать команду", "Снять с турнира"};
    setWindowTitle(QString::fromUtf8(titles[static_cast<int>(kind)]));
    auto* form = new QFormLayout(this);
    if (kind != Kind::NewTeam) {
        team_ = new QComboBox(this);
        team_->setObjectName(QStringLiteral("Team"));
        AppendNames({team_}, teams);
        // A position outside the list falls back to the first team: of three teams, 2 is kept,
        // while -1 and 3 become 0.
        team_->setCurrentIndex(team >= 0 && team < team_->count() ? team : 0);
        form->addRow(QStringLiteral("Команда:"), team_);
    }
    if (kind != Kind::Withdraw) {
        name_ = new QLineEdit(this);
        name_->setObjectName(QStringLiteral("Name"));
        name_->setValidator(new Cp1251Validator(name_));
        // Only Rename has both fields. The combo's first choice was made before the connection, so
        // its text is copied by hand; each later choice overwrites what was typed.
        if (team_) {
            name_->setText(team_->currentText());
            connect(team_, &QComboBox::currentTextChanged, name_, &QLineEdit::setText);
        }
        // Tests for null and not for empty, so a given empty name still replaces the team's own.
        if (!name.isNull()) {
            name_->setText(name);
        }
        form->addRow(kind == Kind::NewTeam ? QStringLiteral("Название:") : QStringLiteral("Новое название:"), name_);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    const char* verbs[] = {"Добавить", "Переименовать", "Снять"};
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(verbs[static_cast<int>(kind)]));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // The title bar cuts a caption longer than the window less its icon and buttons, in a bold
    // face: the short dialogs would show "Снять …рнира".
    QFont titleFont = font();
    titleFont.setBold(true);
    constexpr int TitleBarButtons = 140;
    // With a caption 250 pixels wide and a form needing 300, the minimum becomes 250 + 140 = 390.
    setMinimumWidth(std::max(minimumSizeHint().width(),
                             QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + TitleBarButtons));
}

TeamDialog::Answer TeamDialog::Value() const {
    return {team_ ? team_->currentIndex() : -1, name_ ? name_->text() : QString()};
}

std::optional<TeamDialog::Answer> TeamDialog::Ask(QWidget* parent, Kind kind,
                                                  const std::vector<std::string_view>& teams, int team,
                                                  const QString& name) {
    std::optional<Answer> answer;
    // When the seam takes the question no dialog is made, and its answer may be nullopt, as after
    // a cancel.
    if (TheSeam().Take({kind, team, name}, std::nullopt, answer)) {
        return answer;
    }
    TeamDialog dialog(parent, kind, teams, team, name);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Value();
}

TeamDialog::Seam& TeamDialog::TheSeam() {
    static Seam seam;
    return seam;
}

} // namespace korvalen
