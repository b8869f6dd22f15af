#include "ui/NameItems.h"

#include <QByteArray>
#include <QLineEdit>
#include <QVariant>

#include "ui/Text.h"

namespace korvalen {

namespace {

// The whole name is kept only when the item does not show all of it.
QVariant WholeName(const std::string& name) {
    return name.size() > ShownTextLimit
               ? QVariant(QByteArray(name.data(), static_cast<qsizetype>(name.size())))
               : QVariant();
}

QStringList ShownNames(const std::vector<std::string>& names) {
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names) {
        shown.push_back(ToShownQString(name));
    }
    return shown;
}

std::string NameOf(const QString& shown, const QVariant& whole) {
    return whole.isValid() ? whole.toByteArray().toStdString() : ToCp1251(shown);
}

} // namespace

void ClearCombo(QComboBox* combo) {
    combo->clear();
    combo->clearEditText();
}

void AppendNames(QComboBox* combo, const std::vector<std::string>& names) {
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    // Added in one batch, which costs one model change instead of one per name.
    const int first = combo->count();
    combo->addItems(ShownNames(names));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() > ShownTextLimit) {
            combo->setItemData(first + static_cast<int>(i), WholeName(names[i]));
        }
    }
    if (combo->currentIndex() != index) {
        combo->setCurrentIndex(index);
    }
    combo->setEditText(text);
}

std::string ChosenName(const QComboBox* combo) {
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    if (index >= 0 && combo->itemText(index) == text) {
        return NameOf(text, combo->itemData(index));
    }
    return ToCp1251(text);
}

void AppendNames(QListWidget* list, const std::vector<std::string>& names) {
    const int first = list->count();
    list->addItems(ShownNames(names));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() > ShownTextLimit) {
            list->item(first + static_cast<int>(i))->setData(Qt::UserRole, WholeName(names[i]));
        }
    }
}

std::vector<std::string> ListedNames(const QListWidget* list) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        names.push_back(NameOf(item->text(), item->data(Qt::UserRole)));
    }
    return names;
}

} // namespace korvalen
