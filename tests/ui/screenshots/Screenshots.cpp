// Draws both windows as a user sees them (at start, with teams, after games, after the standings,
// with the error box) into PNG files, for looking at under Xvfb. Not a test: nothing is asserted.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>

#include "support/UiTestSupport.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/widgets/NameItems.h"
#include "ui/widgets/ScoreEdit.h"
#include "ui/windows/ConnectWindows.h"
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
