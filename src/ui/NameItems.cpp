#include "ui/NameItems.h"

#include <QByteArray>
#include <QLineEdit>
#include <QVariant>

#include "ui/Text.h"

namespace korvalen {

namespace {

// The whole names of the last batch appended, by position (empty for a name shown whole). Both
// team choices and the team list show the store's teams, so an absurdly long name is held once
// for all three instead of once for each; at most one batch is kept beyond its items.
std::vector<QByteArray>& LastBatch() {
    static std::vector<QByteArray> batch;
    return batch;
}

// The whole names of `names` for items that do not show all of them, shared with the last batch
// where it held the same name at the same position.
std::vector<QByteArray> WholeNames(const std::vector<std::string_view>& names) {
    std::vector<QByteArray>& last = LastBatch();
    std::vector<QByteArray> whole(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = names[i];
        if (name.size() <= ShownTextLimit) {
            continue;
        }
        if (i < last.size() && std::string_view(last[i].constData(), last[i].size()) == name) {
            whole[i] = last[i];
        } else {
            whole[i] = QByteArray(name.data(), static_cast<qsizetype>(name.size()));
        }
    }
    last = whole;
    return whole;
}

QStringList ShownNames(const std::vector<std::string_view>& names) {
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string_view name : names) {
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

void AppendNames(QComboBox* combo, const std::vector<std::string_view>& names) {
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    // Added in one batch, which costs one model change instead of one per name.
    const int first = combo->count();
    combo->addItems(ShownNames(names));
    const std::vector<QByteArray> whole = WholeNames(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() > ShownTextLimit) {
            combo->setItemData(first + static_cast<int>(i), QVariant(whole[i]));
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

void AppendNames(QListWidget* list, const std::vector<std::string_view>& names) {
    const int first = list->count();
    list->addItems(ShownNames(names));
    const std::vector<QByteArray> whole = WholeNames(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() > ShownTextLimit) {
            list->item(first + static_cast<int>(i))->setData(Qt::UserRole, QVariant(whole[i]));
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
