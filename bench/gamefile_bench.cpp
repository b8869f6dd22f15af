// The own tournament file: a game recorded, corrected or taken away (each one committed
// transaction) at 1000, 3000 and 6001 teams of about 100 games each, next to one bare fsync on the
// same disk; opening the own file next to opening the same tournament's table file, also for the
// full round robin of 6001 teams; converting the
// capacity table file next to its Open, and as the floors under it a bare SQLite insert of as many
// rows and a bare copy of as many records already made; and one commit in the write-ahead log
// against the rollback journal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "common/CapacityTableFile.h"
#include "document/Tournament.h"
#include "files/TableFile.h"
#include "gamefile/SeasonRecords.h"
#include "gamefile/Sqlite.h"
#include "gamefile/TournamentFile.h"
#include "grid/Workers.h"
#include "model/Convert.h"
#include "model/Cp1251.h"
#include "tables/CrossTable.h"
#include "tables/SeasonTable.h"

namespace korvalen::bench {
namespace {

// Beside the build, on the disk the user's files would be on (not a memory file system).
std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        const char* chosen = std::getenv("KORVALEN_BENCH_DIR");
        std::filesystem::path path = chosen ? chosen : std::filesystem::current_path() / "gamefile-bench";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// `teams` teams, each in about 100 games: every team plays the 50 teams after it round the table.
Season MakeSeason(int teams) {
    static const char* const scores[] = {" 3:1 ", " 2:0 ", "12:03", " 1:0 ", " 4:2 "};
    Season season;
    for (int i = 0; i < teams; ++i) {
        season.AppendTeam({i + 1, IntToStr(i + 1), Win1251("Команда ") + IntToStr(i + 1)});
    }
    std::int64_t id = 1;
    for (int i = 0; i < teams; ++i) {
        for (int k = 1; k <= 50; ++k) {
            const int other = (i + k) % teams;
            season.AddGame({id, i + 1, other + 1, scores[id % 5], static_cast<Field>(id % 3), 1766620800 + id});
            ++id;
        }
    }
    return season;
}

// The full round robin of `teams` teams: each pair plays once, the lower in the table winning every
// other game.
Season MakeRoundRobin(int teams) {
    static const char* const scores[] = {" 3:1 ", " 2:0 ", "12:03", " 1:0 ", " 4:2 "};
    Season season;
    for (int i = 0; i < teams; ++i) {
        season.AppendTeam({i + 1, IntToStr(i + 1), Win1251("Команда ") + IntToStr(i + 1)});
    }
    std::int64_t id = 1;
    for (int i = 0; i < teams; ++i) {
        for (int j = i + 1; j < teams; ++j) {
            const bool first = id % 2 == 1;
            season.AddGame({id, (first ? i : j) + 1, (first ? j : i) + 1, scores[id % 5], static_cast<Field>(id % 3),
                            1766620800 + id});
            ++id;
        }
    }
    return season;
}

// The round robin's seasons are told from the others by a negative size.
constexpr int RoundRobinOf6001 = -MaxTeams;

// The files of a season of `teams` teams (RoundRobinOf6001: the full round robin), made once per run.
struct Files {
    std::string own;
    std::string table;
};
const Files& FilesOf(int teams) {
    static std::map<int, Files> made;
    auto it = made.find(teams);
    if (it == made.end()) {
        const std::string name = teams == RoundRobinOf6001 ? "roundrobin" + std::to_string(MaxTeams)
                                                           : "season" + std::to_string(teams);
        Files files{(Folder() / (name + ".korvalen")).string(), (Folder() / (name + ".txt")).string()};
        const Season season = teams == RoundRobinOf6001 ? MakeRoundRobin(MaxTeams) : MakeSeason(teams);
        TournamentFile::Create(files.own, season).reset();
        const std::vector<kom> records = DeriveRecords(season);
        TeamStore store;
        store.ReplaceTeams(records);
        WriteTableFile(store, files.table);
        it = made.emplace(teams, files).first;
    }
    return it->second;
}

// A working copy of the own file, for the benchmarks that change it.
std::string WorkingCopy(int teams) {
    const std::string copy = (Folder() / ("work" + std::to_string(teams) + ".korvalen")).string();
    std::filesystem::copy_file(FilesOf(teams).own, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

void BM_RecordGame(benchmark::State& state) {
    const int teams = static_cast<int>(state.range(0));
    Tournament t;
    t.Open(WorkingCopy(teams));
    std::mt19937 random(1);
    const std::string home = Win1251("на своём");
    for (auto _ : state) {
        const int w = static_cast<int>(random() % teams);
        const int l = (w + 1 + static_cast<int>(random() % (teams - 1))) % teams;
        t.RecordGame({t.Store().Teams[w].nazv, t.Store().Teams[l].nazv, home, " 3:1 "});
    }
    state.counters["games"] = static_cast<double>(t.Games().games.size());
}
BENCHMARK(BM_RecordGame)->Arg(1000)->Arg(3000)->Arg(6001)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_CorrectGame(benchmark::State& state) {
    const int teams = static_cast<int>(state.range(0));
    Tournament t;
    t.Open(WorkingCopy(teams));
    const std::int64_t games = static_cast<std::int64_t>(t.Games().games.size());
    std::mt19937 random(2);
    const std::string neutral = Win1251("на нейтральном");
    for (auto _ : state) {
        const std::int64_t id = 1 + static_cast<std::int64_t>(random() % games);
        const GameInput input = *t.InputOfGame(id);
        t.CorrectGame(id, {input.loser, input.winner, neutral, " 5:4 "});
    }
}
BENCHMARK(BM_CorrectGame)->Arg(1000)->Arg(3000)->Arg(6001)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_RemoveGame(benchmark::State& state) {
    const int teams = static_cast<int>(state.range(0));
    Tournament t;
    t.Open(WorkingCopy(teams));
    const std::int64_t games = static_cast<std::int64_t>(t.Games().games.size());
    std::mt19937 random(3);
    for (auto _ : state) {
        std::int64_t id = 1 + static_cast<std::int64_t>(random() % games);
        while (!t.InputOfGame(id)) {
            id = id % games + 1;
        }
        t.RemoveGame(id);
    }
}
BENCHMARK(BM_RemoveGame)->Arg(1000)->Arg(3000)->Arg(6001)->Unit(benchmark::kMillisecond)->Iterations(200);

// One write of a page and its fsync, on the same disk: what the commits above wait for.
void BM_Fsync(benchmark::State& state) {
    const std::string path = (Folder() / "fsync.bin").string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string page(4096, 'x');
    for (auto _ : state) {
        if (::pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size()) || ::fsync(fd) != 0) {
            state.SkipWithError("write failed");
        }
    }
    ::close(fd);
}
BENCHMARK(BM_Fsync)->Unit(benchmark::kMillisecond)->Iterations(200);

// One small committed transaction in each journal mode, synchronous=FULL.
void BM_Commit(benchmark::State& state, const char* mode) {
    const std::string path = (Folder() / (std::string("journal-") + mode + ".db")).string();
    std::filesystem::remove(path);
    SqliteDb db(path, SqliteDb::Mode::Create);
    db.Exec((std::string("PRAGMA journal_mode = ") + mode).c_str());
    db.Exec("PRAGMA synchronous = FULL");
    db.Exec("CREATE TABLE game (id INTEGER PRIMARY KEY, score TEXT)");
    SqliteStatement insert = db.Prepare("INSERT INTO game (score) VALUES (' 3:1 ')");
    for (auto _ : state) {
        SqliteTransaction transaction(db);
        insert.Run();
        transaction.Commit();
    }
}
BENCHMARK_CAPTURE(BM_Commit, wal, "WAL")->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_Commit, delete, "DELETE")->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_Commit, truncate, "TRUNCATE")->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_OpenOwnFile(benchmark::State& state) {
    const std::string path = FilesOf(static_cast<int>(state.range(0))).own;
    for (auto _ : state) {
        Tournament t;
        t.Open(path);
    }
}
BENCHMARK(BM_OpenOwnFile)->Arg(1000)->Arg(3000)->Arg(6001)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What opening the own file does after reading it: every team's record and row derived from the
// games and SG filled; and the records alone. The season is read from the own file as Open reads
// it, on the program's threads, so that its games lie in memory as they do after an Open.
const Season& HeldSeason(int teams) {
    static std::map<int, Season> held;
    auto it = held.find(teams);
    if (it == held.end()) {
        const auto onThreads = [](int pieces, const std::function<void(int)>& piece) {
            ParallelFor(pieces, std::min(pieces, UsableProcessors()), 1, [&piece](int, int begin, int end) {
                for (int i = begin; i < end; ++i) {
                    piece(i);
                }
            });
        };
        Season season;
        TournamentFile::Open(FilesOf(teams).own, true, season, onThreads).reset();
        it = held.emplace(teams, std::move(season)).first;
    }
    return it->second;
}

void BM_WriteSeasonTable(benchmark::State& state) {
    const Season& season = HeldSeason(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<TeamStore>();
        auto SG = std::make_unique<StringGrid>();
        ResetTable(*SG);
        state.ResumeTiming();
        WriteSeasonTable(season, *store, *SG);
        state.PauseTiming();
        store.reset();
        SG.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WriteSeasonTable)->Arg(1000)->Arg(3000)->Arg(6001)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DeriveSeasonRecords(benchmark::State& state) {
    const Season& season = HeldSeason(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(DeriveSeasonRecords(season));
    }
}
BENCHMARK(BM_DeriveSeasonRecords)->Arg(1000)->Arg(3000)->Arg(6001)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpenTableFile(benchmark::State& state) {
    const std::string path = FilesOf(static_cast<int>(state.range(0))).table;
    for (auto _ : state) {
        Tournament t;
        t.Open(path);
    }
}
BENCHMARK(BM_OpenTableFile)->Arg(1000)->Arg(3000)->Arg(6001)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The full round robin of 6001 teams, 18 003 000 games: both files are made first (some 30 s and
// 4 GB at their peak), each Open then takes seconds, so one iteration a repetition.
void BM_OpenOwnFileRoundRobin(benchmark::State& state) {
    const std::string path = FilesOf(RoundRobinOf6001).own;
    for (auto _ : state) {
        Tournament t;
        t.Open(path);
    }
}
BENCHMARK(BM_OpenOwnFileRoundRobin)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpenTableFileRoundRobin(benchmark::State& state) {
    const std::string path = FilesOf(RoundRobinOf6001).table;
    for (auto _ : state) {
        Tournament t;
        t.Open(path);
    }
}
BENCHMARK(BM_OpenTableFileRoundRobin)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The capacity table file: its Open, and its Open followed by Save as the own file.
void BM_OpenCapacityTable(benchmark::State& state) {
    for (auto _ : state) {
        Tournament t;
        t.Open(SharedCapacityTableFile().tableFile);
    }
}
BENCHMARK(BM_OpenCapacityTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ConvertCapacityTable(benchmark::State& state) {
    const std::string own = (Folder() / "capacity.korvalen").string();
    for (auto _ : state) {
        Tournament t;
        t.Open(SharedCapacityTableFile().tableFile);
        t.SaveAsOwn(own);
    }
}
BENCHMARK(BM_ConvertCapacityTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// As many games as the capacity table's, counted once.
std::int64_t CapacityGames() {
    static const std::int64_t games = [] {
        Tournament t;
        t.Open(SharedCapacityTableFile().tableFile);
        return static_cast<std::int64_t>(t.ReadTable().season.Games().size());
    }();
    return games;
}

// Puts `games` rows of the game table's shape into the table game of `db`, each bound and stepped
// through one prepared insert: what both floors below are made of. False when a row failed.
bool InsertFloorRows(sqlite3* db, std::int64_t games) {
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO game VALUES (?1, ?2, ?3, ?4, ?5, ?6)", -1, &insert, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    bool inserted = true;
    for (std::int64_t id = 1; id <= games && inserted; ++id) {
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_int64(insert, 2, 1 + id % MaxTeams);
        sqlite3_bind_int64(insert, 3, 1 + (id + 7) % MaxTeams);
        sqlite3_bind_text(insert, 4, " 3:1 ", 5, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 5, id % 3);
        sqlite3_bind_int64(insert, 6, 1766620800);
        inserted = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return inserted;
}

// The floor under writing the rows one by one: as many rows as the capacity table's games put into a
// new file of the same game table, the way a season of few games is written (one transaction, the
// journal in memory, no field check, synchronous=FULL), straight through SQLite's C API with nothing
// else done per row.
void BM_InsertFloorCapacity(benchmark::State& state) {
    const std::int64_t games = CapacityGames();
    const std::string path = (Folder() / "floor.db").string();
    for (auto _ : state) {
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = FULL; PRAGMA ignore_check_constraints = ON;"
                     "CREATE TABLE game (id INTEGER PRIMARY KEY, winner INTEGER NOT NULL, loser INTEGER NOT NULL,"
                     " score TEXT NOT NULL, field INTEGER NOT NULL CHECK (field IN (0, 1, 2)),"
                     " entered INTEGER NOT NULL) STRICT; BEGIN",
                     nullptr, nullptr, nullptr);
        if (!InsertFloorRows(db, games)) {
            state.SkipWithError("insert failed");
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError("commit failed");
        }
        sqlite3_close(db);
    }
    state.counters["rows"] = static_cast<double>(games);
}
BENCHMARK(BM_InsertFloorCapacity)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// SQLite's own floor under the conversion's writing as it is now done: as many rows as the capacity
// table's games, already records of a database in memory of the same game table, copied into a new
// file whole (the transfer the conversion's pieces go through) and committed, in one piece on one
// thread.
void BM_TransferFloorCapacity(benchmark::State& state) {
    const std::int64_t games = CapacityGames();
    static const char* const table =
        "CREATE TABLE game (id INTEGER PRIMARY KEY, winner INTEGER NOT NULL REFERENCES team (id),"
        " loser INTEGER NOT NULL REFERENCES team (id), score TEXT NOT NULL,"
        " field INTEGER NOT NULL CHECK (field IN (0, 1, 2)), entered INTEGER NOT NULL) STRICT";
    // The rows, made once: the bytes of a database in memory holding them.
    sqlite3* source = nullptr;
    sqlite3_open_v2(":memory:", &source, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(source, (std::string(table) + "; BEGIN").c_str(), nullptr, nullptr, nullptr);
    if (!InsertFloorRows(source, games)) {
        state.SkipWithError("the rows could not be made");
        return;
    }
    sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_int64 size = 0;
    unsigned char* rows = sqlite3_serialize(source, "main", &size, 0);
    sqlite3_close(source);
    const std::string path = (Folder() / "transfer-floor.db").string();
    for (auto _ : state) {
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db,
                     (std::string("PRAGMA page_size = ") + std::to_string(state.range(0)) +
                      "; PRAGMA journal_mode = MEMORY; PRAGMA synchronous = FULL; PRAGMA ignore_check_constraints = ON;" +
                      table + "; ATTACH ':memory:' AS piece")
                         .c_str(),
                     nullptr, nullptr, nullptr);
        // The bytes stay the benchmark's: read-only and not freed by SQLite.
        if (sqlite3_deserialize(db, "piece", rows, size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK ||
            sqlite3_exec(db, "BEGIN; INSERT INTO main.game SELECT * FROM piece.game; COMMIT", nullptr, nullptr,
                         nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
        }
        sqlite3_close(db);
    }
    sqlite3_free(rows);
    state.counters["rows"] = static_cast<double>(games);
}
BENCHMARK(BM_TransferFloorCapacity)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
} // namespace korvalen::bench
