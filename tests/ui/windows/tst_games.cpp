// Confirming teams and recording games through the panel's controls, the standings, and what
// the error box shows when a game cannot be recorded.

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "model/Cp1251.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/Text.h"
#include "ui/widgets/GridTableModel.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/HistoryLabel.h"
#include "ui/widgets/NameItems.h"
#include "ui/widgets/ScoreEdit.h"

using namespace korvalen;
using namespace korvalen::testing;

// Works the main form's panel as a user does: it types or picks two teams, a field and a score,
// records the game, and checks the grid, the stored histories and the final standings. Each test
// starts from the three teams that init confirms through the second form. From there a game passes
// from the controls to the store, then to the grid SG and its view, and on request to the
// standings in SG2. Later tests load tables and very long names to check that the choices and the
// team list use whole names, although items show only a part. Errors gather until TakeErrors is
// called, so it also separates one step from the next.
class GamesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so nothing recorded by one is seen by another.
    void init();
    void cleanup() { windows_.reset(); }

    void ConfirmedNamesBecomeTeamsAndChoices();
    void GameRecordedInEachMode_data();
    void GameRecordedInEachMode();
    void ButtonClickRecordsLikeEnter();
    void EnterKeepsFocusAndSkipsScoreCheck();
    void RecordedGameRepaintsOnlyItsCells();
    void BlankScoreShowsConversionError();
    void UnknownTeamIsRefusedAndChangesNothing();
    void StandingsFromButtonAndMenuAgree();
    void EnterOnButton1PressesButton1();
    void ScoreAndCombosKeptAfterRecording();
    void LongNeutralHistoryShowsBeyondTheFinalTable();
    void ANameLongerThanAnItemShowsIsChosenWhole();
    void ALongNameIsKeptOnceForBothChoicesAndTheList();
    void ANextTableWithNearlyTheSameNamesShowsItsOwn_data();
    void ANextTableWithNearlyTheSameNamesShowsItsOwn();
    void ChoicesCompleteATypedBeginningAndStepThroughTheTeams();

private:
    // Usable only while windows_ is set, that is, from init until cleanup.
    TForm1& f1() { return windows_->f1(); }
    std::unique_ptr<Windows> windows_;
};

void GamesTest::init() {
    windows_ = std::make_unique<Windows>();
    Click(Find<QPushButton>(f1(), "Button2"));
    // Button2 opens the form with the team list. It has to be visible before ConfirmTeams works on
    // it.
    QVERIFY(windows_->f2().isVisible());
    ConfirmTeams(windows_->f2(), {"Урал", "Зенит", "Торпедо"});
    // Fetching the errors here also empties them, so a test's first comparison covers only its own
    // steps.
    QVERIFY(TakeErrors().isEmpty());
}

void GamesTest::ConfirmedNamesBecomeTeamsAndChoices() {
    QVERIFY(!windows_->f2().isVisible());
    QVERIFY(Find<QFrame>(f1(), "Panel1")->isEnabled());
    QCOMPARE(windows_->tournament.Store().TeamCount, 3);
    QCOMPARE(windows_->tournament.Store().Teams[1].nomer, std::string("2"));
    QCOMPARE(windows_->tournament.Store().Teams[1].nazv, Cp("Зенит"));
    // Three teams make 3 + 4 = 7 columns: the number, the name, one for each opponent, the goals
    // and the points. Team n, counted from 1, is in row n and has column n + 1.
    QCOMPARE(RowTexts(windows_->tournament.SG(), 0), (QStringList{"№", "Команда", "1", "2", "3", "М", "О"}));
    QCOMPARE(RowTexts(windows_->tournament.SG(), 3).mid(0, 2), (QStringList{"3", "Торпедо"}));
    for (QComboBox* combo : {Find<QComboBox>(f1(), "CB1"), Find<QComboBox>(f1(), "CB2")}) {
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(2), QStringLiteral("Торпедо"));
        // No team is chosen beforehand, although the items are there.
        QVERIFY(combo->currentText().isEmpty());
    }
    QVERIFY(windows_->tournament.IsModified());
    // The view's header follows the grid's row 0, and the columns were fitted.
    QCOMPARE(Find<GridView>(f1(), "SG")->model()->headerData(6, Qt::Horizontal).toString(),
             QStringLiteral("О"));
    QCOMPARE(Find<GridView>(f1(), "SG")->columnWidth(1), windows_->tournament.SG().ColWidth(1));
    QVERIFY(windows_->tournament.SG().ColWidth(1) > 5);
}

// The field decides which cells are filled. A home win goes in the winner's row as typed, an away
// win in the loser's row turned round, and a neutral game in both. The text must match exactly:
// the initial dash and the capitalised "На своём" both count as away.
void GamesTest::GameRecordedInEachMode_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("winnerRowCell"); // cell (loser's column, winner's row)
    QTest::addColumn<QString>("loserRowCell");  // cell (winner's column, loser's row)
    QTest::addColumn<bool>("label6Set");
    QTest::newRow("home") << "на своём"
                          << " 3:1 "
                          << "" << false;
    QTest::newRow("away") << "на чужом"
                          << ""
                          << "1:3" << false;
    QTest::newRow("initial dash is away") << "-"
                                          << ""
                                          << "1:3" << false;
    QTest::newRow("capitalised home is away") << "На своём"
                                              << ""
                                              << "1:3" << false;
    QTest::newRow("neutral") << "на нейтральном"
                             << " 3:1 "
                             << "1:3" << true;
}

void GamesTest::GameRecordedInEachMode() {
    QFETCH(QString, field);
    QFETCH(QString, winnerRowCell);
    QFETCH(QString, loserRowCell);
    QFETCH(bool, label6Set);
    // Зенит (row 2, column 3) beat Торпедо (row 3, column 4); goals column 5, points column 6.
    RecordByKeys(f1(), "Зенит", "Торпедо", field, " 31");
    QCOMPARE(TakeErrors(), QStringList());
    const StringGrid& sg = windows_->tournament.SG();
    QCOMPARE(CellText(sg, 4, 2), winnerRowCell);
    QCOMPARE(CellText(sg, 3, 3), loserRowCell);
    // The goals and points do not depend on the field, so the same values are expected for every
    // row of data.
    QCOMPARE(CellText(sg, 5, 2), QStringLiteral("3:1"));
    QCOMPARE(CellText(sg, 5, 3), QStringLiteral("1:3"));
    QCOMPARE(CellText(sg, 6, 2), QStringLiteral("3"));
    QCOMPARE(CellText(sg, 6, 3), QStringLiteral("0"));
    QCOMPARE(!Find<HistoryLabel>(f1(), "Label6")->text().isEmpty(), label6Set);
    if (label6Set) {
        // Label6 shows the winner's history after a neutral game. An entry is a backslash, the
        // opponent, "!" and the score with its blanks; the literal here doubles each backslash.
        QCOMPARE(Find<HistoryLabel>(f1(), "Label6")->text(), QStringLiteral("\\Торпедо! 3:1 \\"));
    }
    // What the view shows is the grid's text.
    QAbstractItemModel* model = Find<GridView>(f1(), "SG")->model();
    // Model row 1 is grid row 2, the winner Зенит, and column 5 holds the goals.
    QCOMPARE(model->data(model->index(1, 5)).toString(), QStringLiteral("3:1"));
}

void GamesTest::ButtonClickRecordsLikeEnter() {
    TypeInto(Find<QComboBox>(f1(), "CB1"), "Урал");
    TypeInto(Find<QComboBox>(f1(), "CB2"), "Зенит");
    TypeInto(Find<QComboBox>(f1(), "CB3"), "на своём");
    // Four digits fill the edit completely, giving "12:03".
    TypeScore(f1(), "1203");
    Click(Find<QPushButton>(f1(), "BitBtn1"));
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(CellText(windows_->tournament.SG(), 3, 1), QStringLiteral("12:03"));
    // The result cell keeps the text as typed, but the goals are added up as numbers, so Зенит's
    // 03 is shown as 3 and its total reads "3:12".
    QCOMPARE(CellText(windows_->tournament.SG(), 5, 2), QStringLiteral("3:12"));
}

void GamesTest::EnterKeepsFocusAndSkipsScoreCheck() {
    // A changed score with a blank second number reaches the game with Enter: the edit is not
    // left, so it does not refuse, and the game fails on the number instead.
    TypeInto(Find<QComboBox>(f1(), "CB1"), "Урал");
    TypeInto(Find<QComboBox>(f1(), "CB2"), "Зенит");
    // Only the first number is typed, which leaves " 3:  ". The blank second part is what the
    // conversion reports as ''.
    TypeScore(f1(), " 3");
    QTest::keyClick(Find<ScoreEdit>(f1(), "ME1"), Qt::Key_Return);
    // Lets events that the key press may have queued run before the errors are fetched.
    QTest::qWait(20);
    QCOMPARE(TakeErrors(), QStringList{"'' is not a valid integer value."});
    QVERIFY(Find<ScoreEdit>(f1(), "ME1")->hasFocus());
    // Enter in a combo box records too, and adds no item.
    TypeScore(f1(), " 21");
    TypeInto(Find<QComboBox>(f1(), "CB1"), "Урал");
    QTest::keyClick(Find<QComboBox>(f1(), "CB1")->lineEdit(), Qt::Key_Return);
    QTest::qWait(20);
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->count(), 3);
    QVERIFY(Find<QComboBox>(f1(), "CB1")->hasFocus());
    // The second attempt is recorded although the first one failed, and it counts once: a 2:1 win
    // gives Урал 3 points.
    QCOMPARE(CellText(windows_->tournament.SG(), 6, 1), QStringLiteral("3"));
}

void GamesTest::RecordedGameRepaintsOnlyItsCells() {
    GridTableModel* model = Find<GridView>(f1(), "SG")->GridModel();
    // The spies are attached after init, so they see the changes made by this one game and not
    // those of confirming the teams.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    RecordByKeys(f1(), "Урал", "Торпедо", "на своём", " 21");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(reset.count(), 0);
    // A signal covers a rectangle of cells, and several may overlap, so they are spread out into a
    // set. A single range from row 0 to row 2 would bring in row 1, a team that did not play, and
    // fail the comparison.
    QSet<QPair<int, int>> cells; // (model row, column)
    for (const QList<QVariant>& signal : changed) {
        const auto from = signal.at(0).value<QModelIndex>();
        const auto to = signal.at(1).value<QModelIndex>();
        for (int r = from.row(); r <= to.row(); ++r) {
            for (int c = from.column(); c <= to.column(); ++c) {
                cells.insert({r, c});
            }
        }
    }
    // Урал is model row 0, Торпедо model row 2; result column 4, goals 5, points 6.
    const QSet<QPair<int, int>> expected{{0, 4}, {0, 5}, {2, 5}, {0, 6}, {2, 6}};
    QCOMPARE(cells, expected);
}

void GamesTest::BlankScoreShowsConversionError() {
    TypeInto(Find<QComboBox>(f1(), "CB1"), "Урал");
    TypeInto(Find<QComboBox>(f1(), "CB2"), "Зенит");
    TypeInto(Find<QComboBox>(f1(), "CB3"), "на своём");
    // The score is left untouched, so the click can take the focus without the edit refusing, and
    // the error comes from recording the game.
    Click(Find<QPushButton>(f1(), "BitBtn1"));
    QCOMPARE(TakeErrors(), QStringList{"'' is not a valid integer value."});
    // The cell is empty while the store already has "0": a team's points appear in the grid only
    // once a game is recorded.
    QCOMPARE(CellText(windows_->tournament.SG(), 6, 1), QString());
    QCOMPARE(windows_->tournament.Store().Teams[0].ochki, std::string("0"));
}

void GamesTest::UnknownTeamIsRefusedAndChangesNothing() {
    TypeInto(Find<QComboBox>(f1(), "CB1"), "Спартак");
    // The second team does exist. If the game were taken in part, Зенит would get a history or
    // goals, so the checks below look at every team and at Зенит's goals cell.
    TypeInto(Find<QComboBox>(f1(), "CB2"), "Зенит");
    TypeScore(f1(), " 10");
    Click(Find<QPushButton>(f1(), "BitBtn1"));
    const QStringList errors = TakeErrors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("Спартак"), qPrintable(errors[0]));
    for (int t = 0; t < 3; ++t) {
        QCOMPARE(windows_->tournament.Store().Teams[t].igry, std::string());
    }
    QCOMPARE(CellText(windows_->tournament.SG(), 5, 2), QString());
}

void GamesTest::StandingsFromButtonAndMenuAgree() {
    RecordByKeys(f1(), "Торпедо", "Урал", "на своём", " 20");
    RecordByKeys(f1(), "Торпедо", "Зенит", "на чужом", " 10");
    QCOMPARE(TakeErrors(), QStringList());
    Click(Find<QPushButton>(f1(), "Button1"));
    QCOMPARE(TakeErrors(), QStringList());
    const StringGrid& sg2 = windows_->tournament.SG2();
    QCOMPARE(sg2.RowCount(), 4);
    QCOMPARE(sg2.ColCount(), 7);
    // The columns follow the places, not the order in which the teams were entered. Урал's result
    // is in column 4 because Урал is third: both losers have 0 points, but Зенит lost 0:1 and Урал
    // 0:2. Торпедо's goals are 2:0 and 1:0 together, 3:0, and two wins make 6 points. Its away win
    // stands in Зенит's row, so column 3 is blank.
    QCOMPARE(RowTexts(sg2, 1), (QStringList{"1", "Торпедо", "", "", "2:0", "3:0", "6"}));
    // Kept as text before the menu item is clicked, because sg2 is a reference and will show
    // whatever the second calculation writes.
    const QStringList byButton = RowTexts(sg2, 2) + RowTexts(sg2, 3);
    ClickMenu(f1(), "N12");
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(RowTexts(sg2, 2) + RowTexts(sg2, 3), byButton);
    // Three model rows for the grid's four, as the header row is not counted.
    QCOMPARE(Find<GridView>(f1(), "SG2")->model()->rowCount(), 3);
    QCOMPARE(Find<GridView>(f1(), "SG2")->columnWidth(1), sg2.ColWidth(1));
}

void GamesTest::EnterOnButton1PressesButton1() {
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 10");
    QCOMPARE(TakeErrors(), QStringList());
    // A copy, since the comparison below needs the value from before the key press. The panel
    // still holds the last game, so if Enter recorded it again, the points would go from 3 to 6.
    const std::string pointsBefore = windows_->tournament.Store().Teams[0].ochki;
    Find<QPushButton>(f1(), "Button1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Find<QPushButton>(f1(), "Button1"), Qt::Key_Return);
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(windows_->tournament.Store().Teams[0].ochki, pointsBefore); // no game recorded
    QCOMPARE(CellText(windows_->tournament.SG2(), 1, 1), QStringLiteral("Урал"));
}

void GamesTest::ScoreAndCombosKeptAfterRecording() {
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 10");
    QCOMPARE(Find<ScoreEdit>(f1(), "ME1")->ScoreQText(), QStringLiteral(" 1:0 "));
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->currentText(), QStringLiteral("Урал"));
    // Pressing again records the same game again.
    Click(Find<QPushButton>(f1(), "BitBtn1"));
    QCOMPARE(TakeErrors(), QStringList());
    // Recording does not look for duplicates: two games of 1:0 add up to 2:0.
    QCOMPARE(CellText(windows_->tournament.SG(), 5, 1), QStringLiteral("2:0"));
    // Both games are in the history, each with its opponent and five-character score. After these
    // home games it ends in two backslashes, while the neutral one in GameRecordedInEachMode ends
    // in one.
    QCOMPARE(windows_->tournament.Store().Teams[0].igry, Cp("\\Зенит! 1:0 \\Зенит! 1:0 \\\\"));
}

void GamesTest::LongNeutralHistoryShowsBeyondTheFinalTable() {
    // Label6 lies under SG2: only a caption reaching past SG2's right edge can be seen there.
    QWidget* client = f1().centralWidget();
    // A strip that starts 2 pixels to the right of SG2, at the height where the caption is drawn.
    const QRect beyond(Find<GridView>(f1(), "SG2")->geometry().right() + 2, 520, 200, 13);
    auto inkBeyond = [&] {
        const QImage image = client->grab().toImage();
        // The strip's first pixel is taken as the background, so the strip has to start on an
        // empty spot. The first pixel of another colour counts as ink and ends the search.
        const QRgb background = image.pixel(beyond.topLeft());
        for (int y = beyond.top(); y <= beyond.bottom(); ++y) {
            for (int x = beyond.left(); x <= beyond.right(); ++x) {
                if (image.pixel(x, y) != background) {
                    return true;
                }
            }
        }
        return false;
    };
    RecordByKeys(f1(), "Урал", "Зенит", "на нейтральном", " 10");
    QCOMPARE(TakeErrors(), QStringList());
    // Checked with one game first: the caption is still short and hidden, which shows that the ink
    // found later comes from its growth.
    QVERIFY(!inkBeyond());
    // Each click records the same game again, so the history holds 1 + 30 = 31 entries and reaches
    // past the strip.
    for (int i = 0; i < 30; ++i) {
        Click(Find<QPushButton>(f1(), "BitBtn1"));
    }
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(Find<HistoryLabel>(f1(), "Label6")->text(),
             QString::fromStdString(Cp1251ToUtf8(windows_->tournament.Store().Teams[0].igry)));
    // Sized to its text (to a pixel or two: the widths of single characters are summed).
    const int textWidth = QFontMetrics(Find<HistoryLabel>(f1(), "Label6")->font())
                              .horizontalAdvance(Find<HistoryLabel>(f1(), "Label6")->text());
    QVERIFY2(std::abs(Find<HistoryLabel>(f1(), "Label6")->width() - textWidth) <= 2,
             qPrintable(
                 QStringLiteral("%1 vs %2").arg(Find<HistoryLabel>(f1(), "Label6")->width()).arg(textWidth)));
    QVERIFY(Find<HistoryLabel>(f1(), "Label6")->geometry().right() > beyond.right());
    QVERIFY(inkBeyond());
}

void GamesTest::ANameLongerThanAnItemShowsIsChosenWhole() {
    // Items show a bounded part of a name; choosing one and the list's OK still use the whole name.
    const std::string longName = std::string(ShownTextLimit + 500, 'L') + "end";
    const QString longText = ToQString(longName);
    List1(windows_->f2())->clear();
    Find<QLineEdit>(windows_->f2(), "Edit1")->setText(longText);
    windows_->f2().AddClick();
    Find<QLineEdit>(windows_->f2(), "Edit1")->setText(QStringLiteral("B"));
    windows_->f2().AddClick();
    Click(Find<QPushButton>(windows_->f2(), "BOk"));
    ActivateForm1();
    QCOMPARE(windows_->tournament.Store().Teams[0].nazv, longName);
    // The long name is the last item but one and "B" is the last, so both are counted from the end
    // of the list.
    QVERIFY(Find<QComboBox>(f1(), "CB1")->itemText(Find<QComboBox>(f1(), "CB1")->count() - 2).size() <=
            qsizetype(ShownTextLimit));

    Find<QComboBox>(f1(), "CB1")->setCurrentIndex(Find<QComboBox>(f1(), "CB1")->count() - 2);
    Find<QComboBox>(f1(), "CB2")->setCurrentIndex(Find<QComboBox>(f1(), "CB2")->count() - 1);
    Find<QComboBox>(f1(), "CB3")->setEditText(QStringLiteral("на своём"));
    Find<ScoreEdit>(f1(), "ME1")->setText(QStringLiteral("2:1"));
    f1().BitBtn1Click();
    QVERIFY(TakeErrors().isEmpty());
    // The 3 points show that the chosen item was matched to its team, which the shortened text
    // alone would not do.
    QCOMPARE(windows_->tournament.Store().Teams[0].ochki, std::string("3"));

    // OK again from the list keeps the whole name.
    Click(Find<QPushButton>(f1(), "Button2"));
    Click(Find<QPushButton>(windows_->f2(), "BOk"));
    QCOMPARE(windows_->tournament.Store().Teams[0].nazv, longName);
}

void GamesTest::ALongNameIsKeptOnceForBothChoicesAndTheList() {
    TempDir dir;
    const auto openTable = [&](const std::string& name) {
        // The file is named after the first letter of the team, so the two tables are x.txt and
        // y.txt and the second does not overwrite the first.
        const std::string file = dir.File(name.substr(0, 1) + ".txt");
        WriteBytes(file, "1|" + name + "||0|0|0|\r\n2|B||0|0|0|\r\n");
        // The answer must be waiting before the menu item is clicked, because the command asks for
        // the file while it runs.
        FileDialog::TheSeam().QueueAnswer(QString::fromStdString(file));
        ClickMenu(f1(), "N5");
    };
    const auto wholeNames = [&] {
        // Each item carries the bytes of the whole name as user data, apart from the text it
        // shows. QComboBox::itemData reads Qt::UserRole by default, the role that is asked of the
        // list explicitly.
        return std::vector<QByteArray>{Find<QComboBox>(f1(), "CB1")->itemData(0).toByteArray(),
                                       Find<QComboBox>(f1(), "CB2")->itemData(0).toByteArray(),
                                       List1(windows_->f2())->item(0)->data(Qt::UserRole).toByteArray()};
    };
    openTable(std::string(ShownTextLimit * 4, 'x'));
    // A name of the same length at the same position in the next table must not be taken for it.
    const std::string name(ShownTextLimit * 4, 'y');
    openTable(name);
    QCOMPARE(TakeErrors(), QStringList());
    const std::vector<QByteArray> whole = wholeNames();
    for (const QByteArray& bytes : whole) {
        QCOMPARE(bytes.toStdString(), name);
        QCOMPARE(bytes.constData(), whole[0].constData());
    }
    QCOMPARE(ListedNames(List1(windows_->f2()))[0], name);
}

void GamesTest::ANextTableWithNearlyTheSameNamesShowsItsOwn_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    const QByteArray longName(ShownTextLimit + 10, 'x');
    QTest::newRow("same length, last letter") << QByteArray("Abc") << QByteArray("Abd");
    QTest::newRow("longer") << QByteArray("Abc") << QByteArray("Abcd");
    // These two differ only in their last byte, at index ShownTextLimit + 10, so what the items
    // show is the same. The two rows after this one share the first ShownTextLimit bytes and
    // differ in length.
    QTest::newRow("beyond what an item shows") << longName + "1" << longName + "2";
    QTest::newRow("long after short") << longName.left(ShownTextLimit) << longName;
    QTest::newRow("short after long") << longName << longName.left(ShownTextLimit);
}

void GamesTest::ANextTableWithNearlyTheSameNamesShowsItsOwn() {
    // The choices and the list share what they hold when they are given the same names; a table
    // whose names differ in any byte must not be shown with the names of the one before.
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    TempDir dir;
    const auto openTable = [&](const char* file, const QByteArray& name) {
        const std::string path = dir.File(file);
        // "B" stands first in both tables, so only the second team changes and everything before
        // it is the same.
        WriteBytes(path, "1|B||0|0|0|\r\n2|" + name.toStdString() + "||0|0|0|\r\n");
        FileDialog::TheSeam().QueueAnswer(QString::fromStdString(path));
        ClickMenu(f1(), "N5");
    };
    openTable("first.txt", first);
    openTable("second.txt", second);
    QCOMPARE(TakeErrors(), QStringList());
    const std::string name = second.toStdString();
    for (QComboBox* combo : {Find<QComboBox>(f1(), "CB1"), Find<QComboBox>(f1(), "CB2")}) {
        QCOMPARE(combo->count(), 2);
        combo->setCurrentIndex(1);
        // The whole name behind the chosen item is compared, since the shown text could not tell
        // some of these pairs apart.
        QCOMPARE(ChosenName(combo), name);
    }
    QCOMPARE(ListedNames(List1(windows_->f2())), (std::vector<std::string>{"B", name}));
}

void GamesTest::ChoicesCompleteATypedBeginningAndStepThroughTheTeams() {
    for (QComboBox* combo : {Find<QComboBox>(f1(), "CB1"), Find<QComboBox>(f1(), "CB2")}) {
        TypeInto(combo, QStringLiteral("Зе"));
        // Typing "Зе" is completed to "Зенит" with the added "нит" selected, so further typing
        // replaces it. The index stays at -1: completing a name does not choose its item.
        QCOMPARE(combo->currentText(), QStringLiteral("Зенит"));
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("нит"));
        QCOMPARE(combo->currentIndex(), -1);
        // The arrow keys walk the teams in order and stop at the last.
        QStringList stepped;
        // One step more than there are teams. From -1 the first press goes to Урал, and the fourth
        // finds no further team and stays on Торпедо, without going round to the start.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(combo, Qt::Key_Down);
            stepped << combo->currentText();
        }
        QCOMPARE(stepped, (QStringList{"Урал", "Зенит", "Торпедо", "Торпедо"}));
        // Typing and stepping must leave the items as they were, with Зенит still at index 1.
        QCOMPARE(combo->findText(QStringLiteral("Зенит")), 1);
    }
    // Choices stepped to are recorded as those teams: Торпедо beat Зенит.
    QTest::keyClick(Find<QComboBox>(f1(), "CB2"), Qt::Key_Up);
    Find<QComboBox>(f1(), "CB3")->setEditText(QStringLiteral("на своём"));
    Find<ScoreEdit>(f1(), "ME1")->setText(QStringLiteral("2:0"));
    f1().BitBtn1Click();
    QCOMPARE(TakeErrors(), QStringList());
    QCOMPARE(windows_->tournament.Store().Teams[2].ochki, std::string("3"));
    QCOMPARE(windows_->tournament.Store().Teams[1].ochki, std::string("0"));

    // The choices hold their names together, yet an item taken from one stays in the other.
    Find<QComboBox>(f1(), "CB1")->removeItem(1);
    const auto items = [](const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    };
    QCOMPARE(items(Find<QComboBox>(f1(), "CB1")), (QStringList{"Урал", "Торпедо"}));
    QCOMPARE(items(Find<QComboBox>(f1(), "CB2")), (QStringList{"Урал", "Зенит", "Торпедо"}));
}

// The class with Q_OBJECT is defined in this source, so its moc output has to be included here
// too.
KORVALEN_UI_TEST_MAIN(GamesTest)
#include "tst_games.moc"
