#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/Tournament.h"
#include "model/Cp1251.h"
#include "model/Progress.h"
#include "support/GridTestSupport.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

using testing::GridPicture;
using testing::Picture;
using testing::TempDir;
using testing::WriteBytes;

// The slots the tables reach, and a few beyond, which a cancelled command may not touch either.
constexpr int Slots = 10;

// Stops the work at its checkpoint `stopAt` (counted from 0) and records every value reported.
class StopAt : public Progress {
public:
    explicit StopAt(int stopAt) : stopAt_(stopAt) {}
    bool Step(std::uint64_t done) override {
        values.push_back(done);
        return static_cast<int>(values.size()) - 1 != stopAt_;
    }
    std::vector<std::uint64_t> values;

private:
    int stopAt_;
};

// Everything a cancelled command must leave as it was.
struct State {
    std::vector<kom> slots;
    int teamCount = 0;
    GridPicture sg;
    GridPicture sg2;
    std::string label6;
    std::string fileName;
    FileKind kind = FileKind::None;
    bool modified = false;
    bool entryEnabled = false;
    std::string undoText;
    std::string redoText;
    std::vector<std::string> names;

    friend bool operator==(const State&, const State&) = default;
};

State StateOf(const Tournament& t) {
    State s;
    s.slots.assign(t.Store().Teams.begin(), t.Store().Teams.begin() + Slots);
    s.teamCount = t.Store().TeamCount;
    s.sg = Picture(t.SG());
    s.sg2 = Picture(t.SG2());
    s.label6 = t.Label6();
    s.fileName = t.FileName();
    s.kind = t.Kind();
    s.modified = t.IsModified();
    s.entryEnabled = t.GameEntryEnabled();
    s.undoText = t.UndoText();
    s.redoText = t.RedoText();
    s.names = t.TeamNames();
    return s;
}

// A tournament with something to lose: a table opened, games recorded (one undone), standings shown.
void Prepare(Tournament& t, const TempDir& dir) {
    t.SG().SetMeasure(testing::Measure7);
    t.SG2().SetMeasure(testing::Measure7);
    WriteBytes(dir.File("old.txt"), "1|A||0|0|0|\r\n2|B||0|0|0|\r\n3|C||0|0|0|\r\n");
    t.Open(dir.File("old.txt"));
    t.RecordGame({"A", "B", Win1251("на своём"), " 2:1 "});
    t.RecordGame({"C", "A", Win1251("на нейтральном"), " 3:0 "});
    t.RecordGame({"B", "C", "-", " 1:0 "});
    t.Undo();
    t.ShowStandings();
}

// Runs `command` stopped at each of its checkpoints in turn until it runs to its end: every stop
// must throw Cancelled and leave the tournament exactly as it was. Returns the checkpoints seen.
int CancelAtEveryCheckpoint(Tournament& t, const std::function<void(Progress*)>& command) {
    const State before = StateOf(t);
    for (int stop = 0;; ++stop) {
        StopAt progress(stop);
        try {
            command(&progress);
        } catch (const Cancelled&) {
            EXPECT_EQ(StateOf(t), before) << "stopped at checkpoint " << stop;
            continue;
        }
        EXPECT_EQ(progress.values.size(), static_cast<std::size_t>(stop)) << "ran to its end";
        for (std::size_t i = 1; i < progress.values.size(); ++i) {
            EXPECT_LE(progress.values[i - 1], progress.values[i]) << "the bar never goes back";
        }
        if (!progress.values.empty()) {
            EXPECT_LE(progress.values.back(), Progress::Scale);
        }
        return stop;
    }
}

TEST(TournamentCancel, EveryCheckpointOfEachLongCommandLeavesTheTournamentAsItWas) {
    TempDir dir;
    std::string table;
    std::string list;
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "T" + std::to_string(i);
        table += std::to_string(i) + "|" + name + "|\\T1! 1:0 \\|1|0|3|\r\n";
        list += name + "\r\n";
    }
    WriteBytes(dir.File("new.txt"), table);
    WriteBytes(dir.File("list.txt"), list);
    const std::vector<std::string> names{"X", "Y", "Z", "W"};

    struct Case {
        const char* what;
        std::function<void(Tournament&, Progress*)> run;
        int leastCheckpoints;
    };
    const Case cases[] = {
        // One per row, and one once the records, parsed meanwhile, are in.
        {"Open", [&](Tournament& t, Progress* p) { t.Open(dir.File("new.txt"), p); }, 7},
        {"OK", [&](Tournament& t, Progress* p) { t.ApplyTeamList(names, p); }, 4},
        {"the list's Open", [&](Tournament& t, Progress* p) { t.OpenTeamList(dir.File("list.txt"), p); }, 6},
        {"the standings", [&](Tournament& t, Progress* p) { t.ShowStandings(p); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tournament t;
        Prepare(t, dir);
        const int checkpoints = CancelAtEveryCheckpoint(t, [&](Progress* p) { c.run(t, p); });
        EXPECT_GE(checkpoints, c.leastCheckpoints);
    }
}

TEST(TournamentCancel, AStoppedOpenOfTheFirstTableLeavesTheGameEntryDisabled) {
    TempDir dir;
    WriteBytes(dir.File("t.txt"), "1|A||0|0|0|\r\n");
    Tournament t;
    StopAt progress(0);
    EXPECT_THROW(t.Open(dir.File("t.txt"), &progress), Cancelled);
    EXPECT_FALSE(t.GameEntryEnabled());
    EXPECT_EQ(t.Kind(), FileKind::None);
    // A failure, unlike a stop, still enables it, as an accepted dialog does.
    EXPECT_ANY_THROW(t.Open(dir.File("missing.txt"), &progress));
    EXPECT_TRUE(t.GameEntryEnabled());
}

TEST(TournamentCancel, AStoppedOpenThenARunToTheEndGivesTheSameTableAsOneRun) {
    TempDir dir;
    WriteBytes(dir.File("t.txt"), "1|A|\\B! 2:0 \\|2|0|3|\r\n2|B|||0|2|0|\r\n");
    Tournament once;
    once.Open(dir.File("t.txt"));
    Tournament twice;
    StopAt progress(2);
    EXPECT_THROW(twice.Open(dir.File("t.txt"), &progress), Cancelled);
    twice.Open(dir.File("t.txt"));
    EXPECT_EQ(StateOf(twice), StateOf(once));
}

} // namespace
} // namespace korvalen
