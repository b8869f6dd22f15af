// The games the open tournament gives the windows, and when they hear that they changed.

#include <gtest/gtest.h>

#include <vector>

#include "document/Tournament.h"
#include "model/Cp1251.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

TEST(TournamentGames, ATableFilesGamesAreReadByTheRuleAndFollowEveryChange) {
    Tournament tournament;
    int heard = 0;
    tournament.Subscribe([&heard](TournamentChange change) {
        if (change == TournamentChange::GamesChanged) {
            ++heard;
        }
    });
    tournament.ApplyTeamList({"A", "B", "C"});
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(tournament.Games().games.empty());
    EXPECT_FALSE(tournament.Games().exact);

    tournament.RecordGame({"A", "B", Win1251("на своём"), " 3:1 "});
    tournament.RecordGame({"C", "A", Win1251("на чужом"), " 2:0 "});
    EXPECT_EQ(heard, 3);
    const TournamentGames& games = tournament.Games();
    EXPECT_EQ(games.games, (std::vector<Game>{{1, 0, 1, " 3:1 ", Field::Home, 0}, {2, 2, 0, " 2:0 ", Field::Away, 0}}));
    EXPECT_TRUE(games.ambiguities.empty());

    tournament.Undo();
    EXPECT_EQ(heard, 4);
    EXPECT_EQ(tournament.Games().games.size(), 1u);

    // A neutral game reads as two by the rule, and the table says where it cannot tell.
    tournament.RecordGame({"B", "C", Win1251("на нейтральном"), " 1:0 "});
    EXPECT_EQ(tournament.Games().games.size(), 3u);
    EXPECT_FALSE(tournament.Games().ambiguities.empty());
}

TEST(TournamentGames, AnOpenedTableIsReadAgain) {
    testing::TempDir dir;
    testing::WriteBytes(dir.File("t.txt"), "1|A|\\B! 3:1 \\|3|1|3|\r\n2|B||1|3|0|\r\n");
    Tournament tournament;
    tournament.Open(dir.File("t.txt"));
    EXPECT_EQ(tournament.Games().games, (std::vector<Game>{{1, 0, 1, " 3:1 ", Field::Home, 0}}));
}

} // namespace
} // namespace korvalen
