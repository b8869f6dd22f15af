// The standings window and the schedule window: opened from the menu, following the games at
// once, the rule chosen, the schedule made, and a fixture's menu preparing the game entry.

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "gamefile/TournamentFile.h"
#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/GameHistory.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/dialogs/Text.h"
#include "ui/export/PrintPreview.h"
#include "ui/widgets/FixtureModel.h"
#include "ui/widgets/ScoreEdit.h"
#include "ui/windows/ConnectWindows.h"
#include "ui/windows/ScheduleWindow.h"
#include "ui/windows/StandingsWindow.h"

using namespace korvalen;
using namespace korvalen::testing;

// Drives the standings and schedule windows by menu, button and typed score, and compares what
// they show with the tournament behind them. Both windows are built on the one tournament that
// windows_ holds and are connected before any team is entered, so a recorded game has to reach
// them without a refresh from the test. Each test starts with the same four teams in the same
// order, which fixes the row numbers it expects. Questions and print previews take their answers
// from queues, so an answer must be queued before the click that asks.
class SeasonTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void SortingMenuGainsItsItemsAfterTheSpecifiedOne();
    void StandingsFollowEveryGameAndTheChosenRule();
    void TheFinalTableRanksByTheChosenRule();
    void GamesToPlayShrinkAsGamesAreRecorded();
    void AScheduleIsMadeSingleOrDoubleAsAnswered();
    void APlayedFixtureShowsWhereItWasPlayed();
    void EachWindowPrintsItsOwnTable();
    void AFixturesMenuPreparesTheGameEntry_data();
    void AFixturesMenuPreparesTheGameEntry();
    void AfterAFixturesMenuTheScoreTypedReplacesTheLastOne();
    void TheWindowsShowTheChoicesTheOwnFileKeeps();

private:
    TForm1& f1() { return windows_->f1(); }
    QStringList ShownRow(QAbstractItemModel* model, int row) const;
    // Declared first and so destroyed last: the two windows below are built on its tournament and
    // must not outlive it. cleanup() resets them in the same order.
    std::unique_ptr<Windows> windows_;
    std::unique_ptr<StandingsWindow> standings_;
    std::unique_ptr<ScheduleWindow> schedule_;
};

void SeasonTest::init() {
    windows_ = std::make_unique<Windows>();
    standings_ = std::make_unique<StandingsWindow>(windows_->tournament);
    schedule_ = std::make_unique<ScheduleWindow>(windows_->tournament);
    ConnectSeasonWindows(f1(), *standings_, *schedule_);
    // The seam is reached without an instance, so questions and answers left by an earlier test
    // would still count in Asked() if they were not cleared here.
    QuestionBox::TheSeam().Reset();
    QuestionBox::TheSeam().SetNeverShow(true);
    Click(Find<QPushButton>(f1(), "Button2"));
    // The order gives the team numbers: Урал 1, Зенит 2, Торпедо 3, Ротор 4. Fixture rows and cell
    // positions in the tests rest on it.
    ConfirmTeams(windows_->f2(), {"Урал", "Зенит", "Торпедо", "Ротор"});
    ActivateForm1();
}

void SeasonTest::cleanup() {
    schedule_.reset();
    standings_.reset();
    windows_.reset();
    // Last, because a failing QVERIFY returns at once and the windows have to be gone by then. A
    // test that expects an error must take it itself, or it fails here.
    QVERIFY(TakeErrors().isEmpty());
}

// The list is as long as the model is wide: three texts without a schedule, four once the round
// stands in front.
QStringList SeasonTest::ShownRow(QAbstractItemModel* model, int row) const {
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c) {
        texts << model->index(row, c).data().toString();
    }
    return texts;
}

void SeasonTest::SortingMenuGainsItsItemsAfterTheSpecifiedOne() {
    auto* menu = f1().menuBar()->findChild<QMenu*>(QStringLiteral("N3"));
    QVERIFY(menu);
    QStringList captions;
    for (QAction* action : menu->actions()) {
        captions << action->text();
    }
    // The whole list is compared, so an extra item or a changed order fails as well as a missing
    // one.
    QCOMPARE(captions, (QStringList{"Стандарт", "Турнирная таблица", "Расписание", "Составить расписание…"}));
    ClickMenu(f1(), "N15");
    QVERIFY(standings_->isVisible());
    ClickMenu(f1(), "N16");
    QVERIFY(schedule_->isVisible());
}

void SeasonTest::StandingsFollowEveryGameAndTheChosenRule() {
    ClickMenu(f1(), "N15");
    // Four teams and the header, which is row 0; team rows start at 1.
    QCOMPARE(standings_->Table().RowCount(), 5);
    QCOMPARE(RowTexts(standings_->Table(), 1),
             (QStringList{"1–4", "Урал", "0", "0", "0", "0–0", "0", "0", ""}));
    // Winner, loser, the field as the winner sees it, then the characters typed into the score
    // mask.
    RecordByKeys(f1(), "Торпедо", "Урал", "на своём", " 2 1");
    QCOMPARE(RowTexts(standings_->Table(), 1),
             (QStringList{"1", "Торпедо", "1", "1", "0", "2–1", "+1", "3", "В"}));
    // The other three all have 0 points, but Урал stands at -1 after its 1:2, so only Зенит and
    // Ротор, both at 0, share places 2 and 3.
    QCOMPARE(RowTexts(standings_->Table(), 2).first(), QStringLiteral("2–3"));
    QVERIFY(standings_->Footnote()->text().startsWith(QStringLiteral("* Файл таблицы")));
    // Two level on 3 points: Зенит beat Торпедо, which has the better difference.
    RecordByKeys(f1(), "Зенит", "Торпедо", "на своём", " 1 0");
    // Торпедо now has 6 points and goals 7–2, Зенит 3 points and 1–0.
    RecordByKeys(f1(), "Торпедо", "Ротор", "на своём", " 5 0");
    QCOMPARE(RowTexts(standings_->Table(), 1)[1], QStringLiteral("Торпедо"));
    // QComboBox emits activated() only for a user's choice, not for setCurrentIndex(), so the test
    // emits it to stand for the user.
    standings_->RuleChoice()->setCurrentIndex(1);
    emit standings_->RuleChoice()->activated(1);
    QCOMPARE(windows_->tournament.Rule(), RankingRule::PointsHeadToHead);
    QCOMPARE(RowTexts(standings_->Table(), 1)[1], QStringLiteral("Торпедо"));
    // Торпедо has 6 points, Зенит 3: head-to-head counts only among teams level on points. Once
    // Зенит has 6 too, the game between them decides, where the difference would favour Торпедо.
    RecordByKeys(f1(), "Зенит", "Ротор", "на своём", " 1 0");
    // Both have 6 points. The difference is +2 against +5, so only the 1:0 between the two can put
    // Зенит first.
    QCOMPARE(RowTexts(standings_->Table(), 1)[1], QStringLiteral("Зенит"));
    QCOMPARE(RowTexts(standings_->Table(), 2)[1], QStringLiteral("Торпедо"));
    ClickMenu(f1(), "N12");
    QCOMPARE(CellText(windows_->tournament.SG2(), 1, 1), QStringLiteral("Зенит"));
    standings_->RuleChoice()->setCurrentIndex(0);
    emit standings_->RuleChoice()->activated(0);
    QCOMPARE(RowTexts(standings_->Table(), 1)[1], QStringLiteral("Торпедо"));
    // Undo follows too.
    standings_->RuleChoice()->setCurrentIndex(1);
    emit standings_->RuleChoice()->activated(1);
    // Under this rule Зенит leads, so Торпедо on top after the undo cannot be the old ranking left
    // standing.
    windows_->tournament.Undo();
    QCOMPARE(RowTexts(standings_->Table(), 1)[1], QStringLiteral("Торпедо"));
}

void SeasonTest::TheFinalTableRanksByTheChosenRule() {
    RecordByKeys(f1(), "Урал", "Зенит", "на своём", " 1 0");
    RecordByKeys(f1(), "Зенит", "Торпедо", "на своём", " 4 0");
    RecordByKeys(f1(), "Торпедо", "Урал", "на своём", " 1 0");
    // Level on 3 points with one win each: the wins rule goes on to the difference (Зенит +3,
    // Урал 0, Торпедо -3).
    windows_->tournament.SetRule(RankingRule::PointsWins);
    // The rule was set on the tournament, not in the window, and has to be in place before this
    // click fills the final table.
    ClickMenu(f1(), "N12");
    QCOMPARE(CellText(windows_->tournament.SG2(), 1, 1), QStringLiteral("Зенит"));
    QCOMPARE(CellText(windows_->tournament.SG2(), 1, 2), QStringLiteral("Урал"));
}

void SeasonTest::GamesToPlayShrinkAsGamesAreRecorded() {
    ClickMenu(f1(), "N16");
    FixtureModel* model = schedule_->Fixtures();
    // Four teams make 4 * 3 / 2 = 6 pairs, each to be played once.
    QCOMPARE(model->rowCount(), 6);
    QCOMPARE(ShownRow(model, 0), (QStringList{"Урал", "Зенит", ""}));
    // The winner played away, so Урал is the home team and the fixture shows the score from its
    // side: 1:2, not 2:1.
    RecordByKeys(f1(), "Зенит", "Урал", "на чужом", " 2 1");
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(ShownRow(model, 0), (QStringList{"Урал", "Торпедо", ""}));
    // With the box off, played fixtures come back at their own place in the list.
    schedule_->OpenOnly()->setChecked(false);
    QCOMPARE(model->rowCount(), 6);
    QCOMPARE(ShownRow(model, 0), (QStringList{"Урал", "Зенит", "1:2"}));
    emit schedule_->RoundsChoice()->activated(1);
    QVERIFY(windows_->tournament.DoubleRound());
    // In a double round each pair meets at both grounds: 4 * 3 = 12. Played fixtures count here,
    // as the box is still off.
    QCOMPARE(model->rowCount(), 12);
    QVERIFY(schedule_->Summary()->text().contains(QStringLiteral("Расписание не составлено")));
}

void SeasonTest::AScheduleIsMadeSingleOrDoubleAsAnswered() {
    // No stands for a single round, Yes for a double one, Cancel for leaving things as they are.
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::No);
    ClickMenu(f1(), "N17");
    QVERIFY(schedule_->isVisible());
    QCOMPARE(QuestionBox::TheSeam().Asked().size(), std::size_t{1});
    QVERIFY(windows_->tournament.HasSchedule());
    FixtureModel* model = schedule_->Fixtures();
    // Two games a round for four teams: rounds 1 to 3 fill rows 0 to 5, and the double schedule's
    // rounds 1 to 6 fill rows 0 to 11.
    QCOMPARE(model->rowCount(), 6);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Тур"));
    QCOMPARE(ShownRow(model, 0).first(), QStringLiteral("1"));
    QCOMPARE(ShownRow(model, 5).first(), QStringLiteral("3"));
    // Once a schedule exists it settles the number of rounds, so the choice is locked.
    QVERIFY(!schedule_->RoundsChoice()->isEnabled());
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::Yes);
    Click(schedule_->MakeButton());
    QVERIFY(QuestionBox::TheSeam().LastAsked().text.contains(QStringLiteral("Прежнее расписание")));
    QCOMPARE(model->rowCount(), 12);
    QCOMPARE(ShownRow(model, 11).first(), QStringLiteral("6"));
    // Cancel keeps the schedule.
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::Cancel);
    Click(schedule_->MakeButton());
    QCOMPARE(model->rowCount(), 12);
}

void SeasonTest::APlayedFixtureShowsWhereItWasPlayed() {
    QuestionBox::TheSeam().QueueAnswer(QuestionBox::Answer::No);
    ClickMenu(f1(), "N17");
    // Otherwise a fixture would leave the list when played, and rows 0 and 1 would no longer be
    // the ones compared.
    schedule_->OpenOnly()->setChecked(false);
    FixtureModel* model = schedule_->Fixtures();
    QCOMPARE(ShownRow(model, 0), (QStringList{"1", "Ротор", "Урал", ""}));
    QCOMPARE(ShownRow(model, 1), (QStringList{"1", "Зенит", "Торпедо", ""}));
    // The schedule had Ротор at home; the game was played at Урал's ground.
    RecordByKeys(f1(), "Урал", "Ротор", "на своём", " 2 1");
    // The ground differs from the schedule's, so the result names the teams in the order they
    // played. A bare 2:1 would read as a win for Ротор.
    QCOMPARE(ShownRow(model, 0), (QStringList{"1", "Ротор", "Урал", "Урал – Ротор 2:1"}));
    RecordByKeys(f1(), "Торпедо", "Зенит", "на чужом", " 3 0");
    // Here the ground is the scheduled one, so the plain score is enough, turned to the home side:
    // a 3:0 away win shows as 0:3.
    QCOMPARE(ShownRow(model, 1), (QStringList{"1", "Зенит", "Торпедо", "0:3"}));
}

void SeasonTest::EachWindowPrintsItsOwnTable() {
    TempDir dir;
    RecordByKeys(f1(), "Зенит", "Урал", "на своём", " 2 1");
    ClickMenu(f1(), "N15");
    const QString standings = QString::fromStdString(dir.File("standings.pdf"));
    PrintPreview::TheSeam().QueueAnswer(standings);
    Click(standings_->findChild<QPushButton*>(QStringLiteral("PrintButton")));
    QCOMPARE(PrintPreview::TheSeam().LastAsked(), 1);
    QVERIFY(QFileInfo(standings).size() > 0);
    ClickMenu(f1(), "N16");
    // A file name of its own, so that the first print cannot satisfy the size check of the second.
    const QString schedule = QString::fromStdString(dir.File("schedule.pdf"));
    PrintPreview::TheSeam().QueueAnswer(schedule);
    Click(schedule_->findChild<QPushButton*>(QStringLiteral("PrintButton")));
    QCOMPARE(PrintPreview::TheSeam().LastAsked(), 1);
    QVERIFY(QFileInfo(schedule).size() > 0);
}

void SeasonTest::AFixturesMenuPreparesTheGameEntry_data() {
    QTest::addColumn<bool>("homeWon");
    QTest::addColumn<QString>("winner");
    QTest::addColumn<QString>("loser");
    QTest::addColumn<QString>("field");
    QTest::newRow("home") << true << "Урал"
                          << "Зенит"
                          << "на своём";
    // Урал is at home in both rows; the field is named from the winner's side, so an away win
    // reads "на чужом".
    QTest::newRow("away") << false << "Зенит"
                          << "Урал"
                          << "на чужом";
}

void SeasonTest::AFixturesMenuPreparesTheGameEntry() {
    QFETCH(bool, homeWon);
    QFETCH(QString, winner);
    QFETCH(QString, loser);
    QFETCH(QString, field);
    // A widget can hold the keyboard focus only in a shown window, and the focus is checked below.
    f1().show();
    ClickMenu(f1(), "N16");
    QCOMPARE(ShownRow(schedule_->Fixtures(), 0).mid(0, 2), (QStringList{"Урал", "Зенит"}));
    if (homeWon) {
        schedule_->HomeWonClick(0);
    } else {
        schedule_->AwayWonClick(0);
    }
    QCOMPARE(Find<QComboBox>(f1(), "CB1")->currentText(), winner);
    QCOMPARE(Find<QComboBox>(f1(), "CB2")->currentText(), loser);
    QCOMPARE(Find<QComboBox>(f1(), "CB3")->currentText(), field);
    // The focus may arrive only once events are processed, so the check is repeated until it holds
    // or times out.
    QTRY_VERIFY(Find<ScoreEdit>(f1(), "ME1")->hasFocus());
    // The score typed and Enter record the game, which ticks the fixture off.
    TypeScore(f1(), " 3 1");
    // Read before Enter, so the expected cell comes from what the field held when the game was
    // recorded.
    const std::string score = Find<ScoreEdit>(f1(), "ME1")->ScoreText();
    QTest::keyClick(Find<ScoreEdit>(f1(), "ME1"), Qt::Key_Return);
    QCOMPARE(schedule_->Fixtures()->rowCount(), 5);
    // Either way the game stands in the home team's row, Урал's.
    const std::string shown = homeWon ? score : std::string(Trim(ReverseText(score)));
    // Column 3 is the opponent with number 2, Зенит, after the number and name columns; row 1 is
    // Урал. A home win is expected as typed, an away win turned round and trimmed.
    QCOMPARE(CellText(windows_->tournament.SG(), 3, 1), ToQString(shown));
}

// The season goes on fixture by fixture: the score typed after the menu replaces the one of the
// game before, wherever that typing had left the cursor.
void SeasonTest::AfterAFixturesMenuTheScoreTypedReplacesTheLastOne() {
    f1().show();
    RecordByKeys(f1(), "Торпедо", "Зенит", "на своём", "1203");
    auto* me1 = Find<ScoreEdit>(f1(), "ME1");
    // The cursor stands behind all five characters of "12:03", where further typing would have no
    // room.
    QCOMPARE(me1->cursorPosition(), 5);
    ClickMenu(f1(), "N16");
    schedule_->HomeWonClick(0);
    QTRY_VERIFY(me1->hasFocus());
    // Typed straight into the field without moving the cursor, so the menu click alone must have
    // made room for the new score.
    QTest::keyClicks(me1, "0201");
    QCOMPARE(me1->ScoreQText(), QStringLiteral("02:01"));
    QTest::keyClick(me1, Qt::Key_Return);
    QCOMPARE(CellText(windows_->tournament.SG(), 3, 1), QStringLiteral("02:01"));
}

void SeasonTest::TheWindowsShowTheChoicesTheOwnFileKeeps() {
    TempDir dir;
    const std::string own = dir.File("cup.korvalen");
    Tournament writer;
    writer.ApplyTeamList({Win1251("Урал"), Win1251("Зенит"), Win1251("Торпедо")});
    writer.SaveAsOwn(own);
    // No save follows this or the schedule: the own file has to take both choices as they are
    // made.
    writer.SetRule(RankingRule::PointsHeadToHead);
    writer.MakeSchedule(true);
    // Opened while the writer has it: read-only, the controls show the file's choices, unusable.
    windows_->tournament.Open(own, nullptr, true);
    ClickMenu(f1(), "N15");
    ClickMenu(f1(), "N16");
    QCOMPARE(standings_->RuleChoice()->currentIndex(), 1);
    QVERIFY(!standings_->RuleChoice()->isEnabled());
    QVERIFY(!schedule_->MakeButton()->isEnabled());
    QCOMPARE(schedule_->RoundsChoice()->currentIndex(), 1);
    // With three teams one rests in each round, so a round is a single game: 3 rounds, doubled to
    // 6, with 6 games.
    QVERIFY(schedule_->Summary()->text().startsWith(QStringLiteral("Расписание в два круга: туров 6, игр 6")));
    // The menu's item says why before it asks anything.
    ClickMenu(f1(), "N17");
    QVERIFY(QuestionBox::TheSeam().Asked().empty());
    QVERIFY(TakeErrors().join(QString()).contains(QStringLiteral("только для чтения")));

    // Opened for changes, a rule chosen in the window is in the file at once.
    writer.New(dir.File("other.txt"));
    windows_->tournament.Open(own);
    QVERIFY(standings_->RuleChoice()->isEnabled());
    QVERIFY(schedule_->MakeButton()->isEnabled());
    // Still locked although the file is writable, because the schedule in it settles the rounds.
    QVERIFY(!schedule_->RoundsChoice()->isEnabled());
    standings_->RuleChoice()->setCurrentIndex(2);
    emit standings_->RuleChoice()->activated(2);
    Season season;
    // Read back from the disk with no save in between, which shows that the choice was written
    // when it was made.
    TournamentFile::Open(own, true, season);
    QCOMPARE(season.Choices().rule, 2);

    // A table file opened: the defaults again.
    const std::string table = dir.File("cup.txt");
    // The text table carries neither rule nor schedule, so opening it must not leave those of the
    // own file behind.
    windows_->tournament.SaveAs(table);
    windows_->tournament.Open(table);
    QCOMPARE(standings_->RuleChoice()->currentIndex(), 0);
    QCOMPARE(schedule_->RoundsChoice()->currentIndex(), 0);
    QVERIFY(schedule_->RoundsChoice()->isEnabled());
    QVERIFY(schedule_->Summary()->text().startsWith(QStringLiteral("Расписание не составлено")));
}

// The moc include below is needed because a class with Q_OBJECT is declared in a .cpp and not in a
// header.
KORVALEN_UI_TEST_MAIN(SeasonTest)
#include "tst_season.moc"
