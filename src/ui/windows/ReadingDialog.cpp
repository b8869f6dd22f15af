/*
 * Puts before the user the places where a table's histories leave its games unclear, and turns the
 * checked boxes into ReadingChoices. Ask() is the way in: the seam may answer first, otherwise a
 * modal dialog is built, run and, if accepted, read back through Choices(). Rows are tied to the
 * reading by position: a choice is the index of an ambiguity in reading.ambiguities, so the
 * choices only make sense for the reading they were made from.
 */
#include "ui/windows/ReadingDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/dialogs/Text.h"

namespace korvalen {

namespace {

QStringList Texts(const TableReading& reading) {
    QStringList texts;
    for (const ReadingAmbiguity& ambiguity : reading.ambiguities) {
        texts << ToQString(ambiguity.text);
    }
    return texts;
}

} // namespace

ReadingDialog::ReadingDialog(QWidget* parent, const TableReading& reading, const ReadingChoices& choices)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ReadingDialog"));
    setWindowTitle(QStringLiteral("Как прочитать игры таблицы"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral(
                                "Файл таблицы хранит не сами игры, а истории команд. По правилу каждая запись "
                                "истории — игра на поле команды этой строки, а победителя называет счёт. "
                                "Здесь таблица не говорит точно, как прошли игры. Отметьте пары, которые были "
                                "одной игрой на нейтральном поле; остальное читается по правилу."),
                            this);
    text->setObjectName(QStringLiteral("Explanation"));
    text->setWordWrap(true);
    layout->addWidget(text);
    places_ = new QListWidget(this);
    places_->setObjectName(QStringLiteral("Places"));
    // A place is a sentence: it wraps in the dialog's width and is read whole, never behind a
    // scroll bar; the lines are laid out again as the dialog is resized.
    places_->setWordWrap(true);
    places_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    places_->setResizeMode(QListView::Adjust);
    for (std::size_t i = 0; i < reading.ambiguities.size(); ++i) {
        const ReadingAmbiguity& ambiguity = reading.ambiguities[i];
        auto* item = new QListWidgetItem(ToQString(ambiguity.text), places_);
        // Only a mirrored pair is given a check state, and that is what makes the list draw a box.
        // Other places are there to be read; with no state set they count as unchecked in
        // Choices(). Pairs chosen earlier start checked.
        if (ambiguity.kind == ReadingAmbiguity::Kind::MirroredPair) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            const bool chosen = std::find(choices.neutralPairs.begin(), choices.neutralPairs.end(),
                                          static_cast<int>(i)) != choices.neutralPairs.end();
            item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
        }
        // Must run once for every row, of whatever kind, to keep this vector parallel to the list.
        // With an unboxed place at 0 and a mirrored pair at 1, checking the second row yields
        // neutralPairs {1}, not {0}.
        indexOfRow_.push_back(static_cast<int>(i));
    }
    layout->addWidget(places_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Читать так"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 360);
}

ReadingChoices ReadingDialog::Choices() const {
    ReadingChoices choices;
    for (int row = 0; row < places_->count(); ++row) {
        const QListWidgetItem* item = places_->item(row);
        if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked) {
            choices.neutralPairs.push_back(indexOfRow_[static_cast<std::size_t>(row)]);
        }
    }
    return choices;
}

std::optional<ReadingChoices> ReadingDialog::Ask(QWidget* parent, const TableReading& reading,
                                                 const ReadingChoices& choices) {
    std::optional<ReadingChoices> answer;
    // Asked before the dialog is built, so an answer from the seam means no window at all. That
    // answer goes back unchanged, and an empty one reads as a cancel to the caller.
    if (TheSeam().Take(Texts(reading), std::nullopt, answer)) {
        return answer;
    }
    ReadingDialog dialog(parent, reading, choices);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The boxes are read after exec() has returned, while the dialog on the stack still owns its
    // list.
    return dialog.Choices();
}

ReadingDialog::Seam& ReadingDialog::TheSeam() {
    static Seam seam;
    return seam;
}

} // namespace korvalen
