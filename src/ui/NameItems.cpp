#include "ui/NameItems.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QLineEdit>
#include <QVariant>

#include <algorithm>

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

/// The items of a team choice: the part of each name an item shows, as bytes one after another,
/// and the whole of a longer name. Thousands of names cost a copy of their bytes, not an item
/// and a converted text each; a text is made when the combo, its list or its completer asks.
class NameListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(ends_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const auto row = static_cast<std::size_t>(index.row());
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            return ToQString(Shown(row));
        }
        if (role == Qt::UserRole && !whole_[row].isNull()) {
            return QVariant(whole_[row]);
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

    // QComboBox::clear() removes its items through this.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override {
        if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount()) {
            return false;
        }
        beginRemoveRows({}, row, row + count - 1);
        const auto first = static_cast<std::size_t>(row);
        const auto last = first + static_cast<std::size_t>(count);
        std::string shown;
        std::vector<std::size_t> ends;
        for (std::size_t r = 0; r < ends_.size(); ++r) {
            if (r < first || r >= last) {
                shown.append(Shown(r));
                ends.push_back(shown.size());
            }
        }
        shown_ = std::move(shown);
        ends_ = std::move(ends);
        whole_.erase(whole_.begin() + row, whole_.begin() + row + count);
        endRemoveRows();
        return true;
    }

    void Append(const std::vector<std::string_view>& names) {
        if (names.empty()) {
            return;
        }
        const int first = rowCount();
        beginInsertRows({}, first, first + static_cast<int>(names.size()) - 1);
        std::vector<QByteArray> whole = WholeNames(names);
        std::size_t bytes = shown_.size();
        for (const std::string_view name : names) {
            bytes += std::min(name.size(), ShownTextLimit);
        }
        shown_.reserve(bytes);
        ends_.reserve(ends_.size() + names.size());
        for (const std::string_view name : names) {
            shown_.append(name.substr(0, ShownTextLimit));
            ends_.push_back(shown_.size());
        }
        whole_.insert(whole_.end(), std::make_move_iterator(whole.begin()),
                      std::make_move_iterator(whole.end()));
        endInsertRows();
    }

private:
    std::string_view Shown(std::size_t row) const {
        const std::size_t begin = row == 0 ? 0 : ends_[row - 1];
        return std::string_view(shown_).substr(begin, ends_[row] - begin);
    }

    std::string shown_;
    std::vector<std::size_t> ends_;
    std::vector<QByteArray> whole_; // null for a name shown whole
};

} // namespace

void ClearCombo(QComboBox* combo) {
    combo->clear();
    combo->clearEditText();
}

void AppendNames(QComboBox* combo, const std::vector<std::string_view>& names) {
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    auto* model = dynamic_cast<NameListModel*>(combo->model());
    if (!model) {
        model = new NameListModel(combo);
        combo->setModel(model);
    }
    // Added in one batch, which costs one model change instead of one per name.
    model->Append(names);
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
