// The own file copied while the program runs: a moment after the games are entered, the file alone
// holds them.

#include <QTest>

#include <string>

#include "document/Tournament.h"
#include "gamefile/TournamentFile.h"
#include "model/Cp1251.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/desktop/OwnFileKeeper.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

// The games of the file at `path` as a copy of it taken now would hold them.
std::size_t GamesInACopy(const std::string& path, const std::string& copy) {
    WriteBytes(copy, ReadBytes(path));
    Season season;
    TournamentFile::Open(copy, true, season);
    return season.Games().size();
}

} // namespace

class OwnFileKeeperTest : public QObject {
    Q_OBJECT
private slots:
    void TheFileCopiedAMomentAfterGamesHoldsThem() {
        TempDir dir;
        const std::string own = dir.File("cup.korvalen");
        const std::string copy = dir.File("copy.korvalen");
        Tournament t;
        OwnFileKeeper keeper(t, 20);
        t.ApplyTeamList({"A", "B", "C"});
        t.SaveAsOwn(own);
        t.RecordGame({"A", "B", Win1251("на своём"), " 3:1 "});
        t.RecordGame({"C", "A", Win1251("на нейтральном"), " 2:0 "});
        // Entered, committed, and still in the log alone.
        QCOMPARE(GamesInACopy(own, copy), std::size_t{0});
        QTRY_COMPARE(GamesInACopy(own, copy), std::size_t{2});

        t.Undo();
        QTRY_COMPARE(GamesInACopy(own, copy), std::size_t{1});
    }
};

KORVALEN_UI_TEST_MAIN(OwnFileKeeperTest)
#include "tst_ownfilekeeper.moc"
