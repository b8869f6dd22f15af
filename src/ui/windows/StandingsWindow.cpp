#include "ui/windows/StandingsWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "model/Errors.h"
#include "season/SeasonTables.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/application/UiLook.h"
#include "ui/dialogs/Text.h"
#include "ui/export/ExportCommands.h"
#include "ui/widgets/GridView.h"

namespace korvalen {

StandingsWindow::StandingsWindow(Tournament& tournament, QWidget* parent)
    : QWidget(parent, Qt::Window), tournament_(tournament) {
    setObjectName(QStringLiteral("StandingsWindow"));
    setWindowTitle(QStringLiteral("Турнирная таблица"));
    setFont(WindowFont(11));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Порядок мест:"), this);
    rule_ = new QComboBox(this);
    rule_->setObjectName(QStringLiteral("RuleChoice"));
    for (const RankingRule rule : RankingRules) {
        rule_->addItem(ToQString(RankingRuleName(rule)), static_cast<int>(rule));
    }
    caption->setBuddy(rule_);
    top->addWidget(caption);
    top->addWidget(rule_);
    top->addStretch();
    auto* print = new QPushButton(QStringLiteral("Печать…"), this);
    print->setObjectName(QStringLiteral("PrintButton"));
    print->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, KorvalenApplication::Guarded([this] {
                PrintFromWindow(this, tournament_, ExportTables::Standings);
            }));
    top->addWidget(print);
    layout->addLayout(top);
    view_ = new GridView(grid_, WindowFont(13), this);
    view_->setObjectName(QStringLiteral("StandingsGrid"));
    layout->addWidget(view_, 1);
    footnote_ = new QLabel(this);
    footnote_->setObjectName(QStringLiteral("Footnote"));
    footnote_->setWordWrap(true);
    layout->addWidget(footnote_);
    resize(640, 480);

    connect(rule_, &QComboBox::activated, this, [this](int index) {
        KorvalenApplication::RunGuarded(
            [this, index] { tournament_.SetRule(static_cast<RankingRule>(rule_->itemData(index).toInt())); });
        // A rule the file refused to keep is not the one shown.
        ShowRule();
    });
    subscription_ = tournament_.Subscribe([this](TournamentChange change) { Follow(change); });
}

StandingsWindow::~StandingsWindow() {
    tournament_.Unsubscribe(subscription_);
    // The view's model lets go of the grid as it goes: it must go while the grid, a member that
    // dies before the base class deletes the children, is still there.
    delete view_;
    view_ = nullptr;
}

void StandingsWindow::ShowWindow() {
    show();
    raise();
    activateWindow();
    if (stale_) {
        Refresh();
    }
}

void StandingsWindow::Follow(TournamentChange change) {
    if (!ChangesWhatGamesTell(change)) {
        return;
    }
    stale_ = true;
    if (isVisible()) {
        Refresh();
    }
}

void StandingsWindow::ShowRule() {
    const QSignalBlocker blocker(rule_);
    rule_->setCurrentIndex(rule_->findData(static_cast<int>(tournament_.Rule())));
    // A tournament opened read-only shows the rule its file keeps.
    rule_->setEnabled(!tournament_.IsReadOnly());
}

void StandingsWindow::Refresh() {
    stale_ = false;
    ShowRule();
    try {
        tournament_.FillStandingsTable(grid_);
        footnote_->setText(tournament_.GamesExact() ? QString() : ToQString(StandingsFootnote()));
    } catch (const AppError& error) {
        // A table whose points or goals are not numbers: the table stays empty, and the window says why.
        grid_.TakeContents();
        grid_.SetRowCount(1);
        footnote_->setText(QStringLiteral("Таблица не составлена: ") + ToQString(error.what()));
    }
}

} // namespace korvalen
