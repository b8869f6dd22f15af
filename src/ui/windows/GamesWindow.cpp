/*
 * Lists the tournament's games, filtered by team, and hands changes of the selected one to
 * GameMenus. The model keeps positions into the tournament's games and not copies, so its rows
 * hold only until the games change; Refresh then has to build them again. The buttons do not
 * refresh the list themselves but rely on the GamesChanged notification. In the filter item 0
 * means all teams, so item i stands for team i - 1.
 */
#include "ui/windows/GamesWindow.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <string_view>
#include <vector>

#include "document/Tournament.h"
#include "model/Convert.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/dialogs/Text.h"
#include "ui/windows/GameMenus.h"

namespace korvalen {

/// The games shown, newest first: answers from the tournament's games, nothing made per cell.
class GamesModel : public QAbstractTableModel {
public:
    GamesModel(const Tournament& tournament, QObject* parent) : QAbstractTableModel(parent), tournament_(tournament) {}

    /// The games of team `team` (all for -1), newest first.
    void Show(int team) {
        // The reset makes the view drop its selection without a selectionChanged signal, which is
        // why FollowSelection is called after Show.
        beginResetModel();
        shown_.clear();
        const std::vector<Game>& games = tournament_.Games().games;
        for (auto it = games.rbegin(); it != games.rend(); ++it) {
            if (team < 0 || it->winner == team || it->loser == team) {
                // Distance from the newest game: of 5 games, those at indexes 4 and 1 are kept as
                // 0 and 3.
                shown_.push_back(static_cast<int>(it - games.rbegin()));
            }
        }
        endResetModel();
    }
    const Game& GameOf(int row) const {
        const std::vector<Game>& games = tournament_.Games().games;
        // Turns the distance back into an index: with 5 games, position 3 gives 5 - 1 - 3 = 1. The
        // row must be one of those shown; it is not checked.
        return games[games.size() - 1 - static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)])];
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(shown_.size()); }
    // The 6 must match the titles below and the cases in data, where the last column is the
    // default.
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 6; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        static const char* const titles[] = {"№", "Победитель", "Проигравший", "Счёт", "Поле победителя", "Внесена"};
        return QString::fromUtf8(titles[section]);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        const Game& game = GameOf(index.row());
        const TeamStore& store = tournament_.Store();
        switch (index.column()) {
        case 0:
            return QString::number(game.id);
        case 1:
            return ToShownQString(store.Teams[game.winner].nazv);
        case 2:
            return ToShownQString(store.Teams[game.loser].nazv);
        case 3:
            return ToQString(Trim(game.score));
        case 4:
            return ToQString(TextOfField(game.field));
        default:
            // A time of zero or less is shown as a dash, not as a date in 1970.
            return game.enteredAt > 0
                       ? QDateTime::fromSecsSinceEpoch(game.enteredAt).toString(QStringLiteral("dd.MM.yyyy hh:mm"))
                       : QStringLiteral("—");
        }
    }

private:
    const Tournament& tournament_;
    std::vector<int> shown_; // positions counted from the newest game
};

// Made without a parent, so Qt does not delete it with another window: whoever creates it owns it.
// Both references must outlive it, as the destructor still uses the tournament.
GamesWindow::GamesWindow(Tournament& tournament, GameMenus& menus)
    : QWidget(nullptr, Qt::Window), tournament_(tournament), menus_(menus) {
    setObjectName(QStringLiteral("GamesWindow"));
    setWindowTitle(QStringLiteral("Игры"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Команда:"), this);
    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("TeamFilter"));
    label->setBuddy(filter_);
    top->addWidget(label);
    top->addWidget(filter_, 1);
    layout->addLayout(top);
    source_ = new QLabel(this);
    source_->setObjectName(QStringLiteral("Source"));
    source_->setWordWrap(true);
    layout->addWidget(source_);
    model_ = new GamesModel(tournament_, this);
    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("GamesList"));
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    change_ = new QPushButton(QStringLiteral("Изменить…"), this);
    change_->setObjectName(QStringLiteral("ChangeButton"));
    remove_ = new QPushButton(QStringLiteral("Удалить"), this);
    remove_->setObjectName(QStringLiteral("RemoveButton"));
    buttons->addStretch(1);
    buttons->addWidget(change_);
    buttons->addWidget(remove_);
    layout->addLayout(buttons);
    resize(620, 420);

    connect(filter_, &QComboBox::currentIndexChanged, this, [this](int) {
        // Item 0 gives -1, which Show takes as all teams.
        model_->Show(filter_->currentIndex() - 1);
        FollowSelection();
    });
    connect(change_, &QPushButton::clicked, this, KorvalenApplication::Guarded([this] {
                if (const auto id = SelectedGame()) {
                    // Passing `this` puts the dialogs over this window and not over the main one.
                    menus_.ChangeGame(*id, this);
                }
            }));
    connect(remove_, &QPushButton::clicked, this, KorvalenApplication::Guarded([this] {
                if (const auto id = SelectedGame()) {
                    menus_.RemoveGame(*id, this);
                }
            }));
    // click() does nothing on a disabled button, so a double click obeys the same conditions as
    // the button, a read-only tournament included.
    connect(list_, &QTableView::doubleClicked, change_, &QPushButton::click);
    // Must follow setModel, which gives the view the selection model connected here.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { FollowSelection(); });
    subscription_ = tournament_.Subscribe([this](TournamentChange change) {
        if (change == TournamentChange::GamesChanged) {
            Refresh();
        }
    });
    Refresh();
}

GamesWindow::~GamesWindow() {
    tournament_.Unsubscribe(subscription_);
}

std::optional<std::int64_t> GamesWindow::SelectedGame() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    // The id is handed out and not the row, since rows shift when the list is built again.
    return model_->GameOf(rows.first().row()).id;
}

void GamesWindow::Refresh() {
    // The filter keeps its team while the table keeps its names.
    const QString team = filter_->currentIndex() > 0 ? filter_->currentText() : QString();
    const int position = filter_->currentIndex() - 1;
    // Clearing and refilling the combo would otherwise emit currentIndexChanged and rebuild the
    // list midway, with the filter half restored. The one Show needed is called below.
    const QSignalBlocker blocker(filter_);
    filter_->clear();
    QStringList teams{QStringLiteral("Все команды")};
    for (std::string_view name : tournament_.TeamNameViews()) {
        teams << ToShownQString(name);
    }
    filter_->addItems(teams);
    // The team is kept if the same item still bears the same name: item 3 gives position 2, and
    // item 3 is compared again. A renamed or moved team falls back to item 0. So does the first
    // call, where the empty combo's index -1 gives position -2.
    filter_->setCurrentIndex(position >= 0 && position + 1 < filter_->count() &&
                                     filter_->itemText(position + 1) == team
                                 ? position + 1
                                 : 0);
    const TournamentGames& games = tournament_.Games();
    source_->setText(games.exact ? QStringLiteral("Игры такие, какими их внесли (файл турнира Korvalen).")
                                 : QStringLiteral("Файл таблицы хранит не игры, а истории команд: игры прочитаны "
                                                  "из историй по правилу (каждая запись — игра на поле команды "
                                                  "строки, победителя называет счёт)."));
    model_->Show(filter_->currentIndex() - 1);
    list_->resizeColumnsToContents();
    // Needed here because the list was reset with its selection lost, and the filter's own handler
    // was blocked.
    FollowSelection();
}

void GamesWindow::FollowSelection() {
    // Without a selected row, or in a read-only tournament, both buttons are off.
    const bool chosen = SelectedGame().has_value() && !tournament_.IsReadOnly();
    change_->setEnabled(chosen);
    remove_->setEnabled(chosen);
}

} // namespace korvalen
