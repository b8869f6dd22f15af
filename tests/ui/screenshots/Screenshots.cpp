// Draws the windows as a user sees them (both main windows at start, with teams, after games, after
// the standings, with the error box; the standings table, the schedule, the games and the correction
// dialog) into PNG files, for looking at under Xvfb. Not a test: nothing is asserted.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "support/UiTestSupport.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/NameItems.h"
#include "ui/widgets/ScoreEdit.h"
#include "ui/windows/ConnectWindows.h"
#include "ui/windows/ScheduleWindow.h"
#include "ui/windows/StandingsWindow.h"
#include "ui/windows/SaveQuestion.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"

using namespace korvalen;
using korvalen::testing::Find;

namespace {

QString folder;

void Save(QWidget* widget, const char* name) {
    QApplication::processEvents();
    widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// The top-level window titled `title`, once shown.
QWidget* Window(const QString& title) {
    QApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title) {
            return widget;
        }
    }
    qFatal("no window titled %s", qPrintable(title));
}

// Triggers the menu item `name` of `form1`, saving the modal dialogs it opens as `name`-1, -2, …
// and answering each as Escape would.
void TriggerSavingDialogs(TForm1& form1, const char* item, const char* name) {
    auto* dialogs = new QTimer(&form1);
    int shown = 0;
    QObject::connect(dialogs, &QTimer::timeout, [&shown, name] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            const QString file = QString::fromLatin1(name) + QLatin1Char('-') + QString::number(++shown);
            Save(box, file.toUtf8().constData());
            box->close();
        }
    });
    dialogs->start(300);
    Find<QAction>(form1, item)->trigger();
    delete dialogs;
}

void PlayGame(TForm1& form1, const QString& winner, const QString& loser, const QString& field,
              const QString& score) {
    Find<QComboBox>(form1, "CB1")->setEditText(winner);
    Find<QComboBox>(form1, "CB2")->setEditText(loser);
    Find<QComboBox>(form1, "CB3")->setEditText(field);
    Find<ScoreEdit>(form1, "ME1")->setText(score);
    KorvalenApplication::RunGuarded([&] { form1.BitBtn1Click(); });
}

} // namespace

int main(int argc, char** argv) {
    KorvalenApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    Tournament tournament;
    TeamNames names;
    SaveQuestion question(tournament);
    TForm1 form1(tournament, names, question);
    TForm2 form2(tournament, names, question);
    ConnectWindows(form1, form2);
    form1.show();
    Save(&form1, "1-start-form1");

    form1.N8Click();
    Save(&form2, "2-start-form2");
    for (const char* name : {"Урал", "Зенит", "Торпедо", "Спартак Москва", "Ротор"}) {
        Find<QLineEdit>(form2, "Edit1")->setText(QString::fromUtf8(name));
        form2.AddClick();
    }
    Save(&form2, "3-form2-with-names");
    form2.BOkClick();
    Save(&form1, "4-form1-teams");

    PlayGame(form1, "Урал", "Зенит", "на своём", "_3:1_");
    PlayGame(form1, "Торпедо", "Урал", "на чужом", "_2:0_");
    PlayGame(form1, "Спартак Москва", "Ротор", "на нейтральном", "12:03");
    PlayGame(form1, "Зенит", "Торпедо", "на своём", "_1:0_");
    Find<ScoreEdit>(form1, "ME1")->setFocus();
    Save(&form1, "5-form1-games");

    form1.N12Click();
    Save(&form1, "6-form1-standings");

    // A long history on a neutral field reaches out from under SG2.
    for (int i = 0; i < 12; ++i) {
        PlayGame(form1, "Спартак Москва", "Ротор", "на нейтральном", "_2:1_");
    }
    Save(&form1, "8-form1-long-history");

    // What the games tell: the standings table, the games still to play, then a schedule made.
    StandingsWindow standings(tournament);
    ScheduleWindow schedule(tournament);
    ConnectSeasonWindows(form1, standings, schedule);
    Find<QAction>(form1, "N15")->trigger();
    Save(Window(QStringLiteral("Турнирная таблица")), "9-standings");
    Find<QAction>(form1, "N16")->trigger();
    Save(Window(QStringLiteral("Расписание")), "10-schedule-pairs");
    KorvalenApplication::RunGuarded([&] { tournament.MakeSchedule(false); });
    schedule.ShowWindow();
    Save(Window(QStringLiteral("Расписание")), "11-schedule-made");

    // The games, and the correction dialog of the first game SG shows.
    Find<QAction>(form1, "GamesItem")->trigger();
    Save(Window(QStringLiteral("Игры")), "12-games");
    auto* grid = Find<GridView>(form1, "SG");
    for (int row = 0, found = 0; !found && row < grid->model()->rowCount(); ++row) {
        for (int col = 0; !found && col < grid->model()->columnCount(); ++col) {
            if (tournament.GameAt(col, row + tournament.SG().FixedRows())) {
                grid->setCurrentIndex(grid->model()->index(row, col));
                found = 1;
            }
        }
    }
    // A table file cannot tell the neutral games: the reading is asked for first.
    TriggerSavingDialogs(form1, "ChangeGameItem", "13-reading");
    // In the own file the games are exact, and the dialog comes at once.
    QTemporaryDir own;
    KorvalenApplication::RunGuarded([&] {
        tournament.SaveAsOwn(QDir(own.path()).filePath(QStringLiteral("screens.korvalen")).toStdString());
    });
    TriggerSavingDialogs(form1, "ChangeGameItem", "14-change-game");

    // The error box as a blank score shows it.
    QTimer::singleShot(500, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->grab().save(folder + QStringLiteral("/7-error-box.png"));
            box->close();
        }
    });
    Find<ScoreEdit>(form1, "ME1")->setText(QStringLiteral("  :  "));
    KorvalenApplication::RunGuarded([&] { form1.BitBtn1Click(); });
    return 0;
}
