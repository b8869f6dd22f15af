#include "ui/widgets/NameItems.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QLineEdit>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <utility>

#include "ui/dialogs/Text.h"

namespace korvalen {

namespace {

std::string NameOf(const QString& shown, const QVariant& whole) {
    return whole.isValid() ? whole.toByteArray().toStdString() : ToCp1251(shown);
}

} // namespace

/// Team names as the team choices and the list show them: the part of each name an item shows, as
/// bytes one after another, and the whole of a longer name. One block serves every choice given
/// the same names, so the store's names are read once for all of them.
struct NameBlock {
    std::string shown;
    std::vector<std::size_t> ends; // end of each name's part in `shown`
    std::vector<QByteArray> whole; // null for a name shown whole

    std::size_t Count() const { return ends.size(); }
    std::string_view Shown(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(shown).substr(begin, ends[i] - begin);
    }
    void Add(std::string_view name, QByteArray wholeName) {
        shown.append(name.substr(0, ShownTextLimit));
        ends.push_back(shown.size());
        whole.push_back(std::move(wholeName));
    }
    /// Whether the block holds exactly `names`, in order.
    bool Holds(const std::vector<std::string_view>& names) const {
        if (names.size() != Count()) {
            return false;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string_view name = names[i];
            if (Shown(i) != name.substr(0, ShownTextLimit) ||
                (name.size() > ShownTextLimit) == whole[i].isNull() ||
                (!whole[i].isNull() && std::string_view(whole[i].constData(), whole[i].size()) != name)) {
                return false;
            }
        }
        return true;
    }
    /// The whole name at `i` when it is `name`, else null.
    QByteArray SameWholeName(std::size_t i, std::string_view name) const {
        if (i < Count() && !whole[i].isNull() &&
            std::string_view(whole[i].constData(), whole[i].size()) == name) {
            return whole[i];
        }
        return {};
    }
};

TeamNames::TeamNames() = default;
TeamNames::~TeamNames() = default;

std::shared_ptr<const NameBlock> TeamNames::Block(const std::vector<std::string_view>& names) {
    if (last_ && last_->Holds(names)) {
        return last_;
    }
    auto block = std::make_shared<NameBlock>();
    std::size_t bytes = 0;
    for (const std::string_view name : names) {
        bytes += std::min(name.size(), ShownTextLimit);
    }
    block->shown.reserve(bytes);
    block->ends.reserve(names.size());
    block->whole.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = names[i];
        QByteArray wholeName;
        if (name.size() > ShownTextLimit) {
            wholeName = last_ ? last_->SameWholeName(i, name) : QByteArray();
            if (wholeName.isNull()) {
                wholeName = QByteArray(name.data(), static_cast<qsizetype>(name.size()));
            }
        }
        block->Add(name, std::move(wholeName));
    }
    last_ = block;
    return block;
}

namespace {

/// The items of a team choice, held as blocks of names: thousands of names cost no item and no
/// converted text each; a text is made when the combo, its list or its completer asks.
class NameListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rows_) {
            return {};
        }
        const auto [block, i] = Locate(index.row());
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            return ToQString(block->Shown(i));
        }
        if (role == Qt::UserRole && !block->whole[i].isNull()) {
            return QVariant(block->whole[i]);
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

    // QComboBox::clear() and removeItem() remove items through this.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override {
        if (parent.isValid() || row < 0 || count <= 0 || row + count > rows_) {
            return false;
        }
        beginRemoveRows({}, row, row + count - 1);
        auto kept = std::make_shared<NameBlock>();
        for (int r = 0; r < rows_; ++r) {
            if (r < row || r >= row + count) {
                const auto [block, i] = Locate(r);
                kept->Add(block->Shown(i), block->whole[i]);
            }
        }
        blocks_.clear();
        rows_ = 0;
        if (kept->Count() > 0) {
            blocks_.push_back(std::move(kept));
            rows_ = static_cast<int>(blocks_.back()->Count());
        }
        endRemoveRows();
        return true;
    }

    void Append(std::shared_ptr<const NameBlock> block) {
        if (block->Count() == 0) {
            return;
        }
        beginInsertRows({}, rows_, rows_ + static_cast<int>(block->Count()) - 1);
        rows_ += static_cast<int>(block->Count());
        blocks_.push_back(std::move(block));
        endInsertRows();
    }

private:
    // A choice gains a block at each Open or OK, so there are seldom more than one or two.
    std::pair<const NameBlock*, std::size_t> Locate(int row) const {
        auto i = static_cast<std::size_t>(row);
        for (const auto& block : blocks_) {
            if (i < block->Count()) {
                return {block.get(), i};
            }
            i -= block->Count();
        }
        return {nullptr, 0}; // not reached for a row below rows_
    }

    std::vector<std::shared_ptr<const NameBlock>> blocks_;
    int rows_ = 0;
};

NameListModel* NameModelOf(QComboBox* combo) {
    if (auto* model = dynamic_cast<NameListModel*>(combo->model())) {
        return model;
    }
    const QString text = combo->currentText();
    auto* model = new NameListModel(combo);
    combo->setModel(model);
    combo->setEditText(text);
    return model;
}

void AppendBlock(QComboBox* combo, std::shared_ptr<const NameBlock> block) {
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    NameListModel* model = NameModelOf(combo);
    // Added in one batch, which costs one model change instead of one per name.
    model->Append(std::move(block));
    if (combo->currentIndex() != index) {
        combo->setCurrentIndex(index);
    }
    combo->setEditText(text);
}

} // namespace

void MakeTeamChoice(QComboBox* combo) {
    NameModelOf(combo);
}

void ClearCombo(QComboBox* combo) {
    combo->clear();
    combo->clearEditText();
}

void TeamNames::Append(std::initializer_list<QComboBox*> combos, const std::vector<std::string_view>& names) {
    const std::shared_ptr<const NameBlock> block = Block(names);
    for (QComboBox* combo : combos) {
        AppendBlock(combo, block);
    }
}

std::string ChosenName(const QComboBox* combo) {
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    if (index >= 0 && combo->itemText(index) == text) {
        return NameOf(text, combo->itemData(index));
    }
    return ToCp1251(text);
}

void AppendNames(std::initializer_list<QComboBox*> combos, const std::vector<std::string_view>& names) {
    TeamNames own;
    own.Append(combos, names);
}

HeldNames TeamNames::Hold(const std::vector<std::string_view>& names) {
    return HeldNames(Block(names));
}

void AppendNames(QListWidget* list, const HeldNames& names) {
    const NameBlock& block = *names.block_;
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(block.Count()));
    for (std::size_t i = 0; i < block.Count(); ++i) {
        shown.push_back(ToQString(block.Shown(i)));
    }
    const int first = list->count();
    list->addItems(shown);
    for (std::size_t i = 0; i < block.Count(); ++i) {
        if (!block.whole[i].isNull()) {
            list->item(first + static_cast<int>(i))->setData(Qt::UserRole, QVariant(block.whole[i]));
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
