#include "gamefile/TournamentFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "gamefile/JournalLeftovers.h"
#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/GameHistory.h"

namespace korvalen {

namespace {

const char* const TeamTableSql = "CREATE TABLE team (\n"
                                 "    id INTEGER PRIMARY KEY,\n"
                                 "    number TEXT NOT NULL,\n"
                                 "    name TEXT NOT NULL\n"
                                 ") STRICT";
const char* const GameTableSql = "CREATE TABLE game (\n"
                                 "    id INTEGER PRIMARY KEY,\n"
                                 "    winner INTEGER NOT NULL REFERENCES team (id),\n"
                                 "    loser INTEGER NOT NULL REFERENCES team (id),\n"
                                 "    score TEXT NOT NULL,\n"
                                 "    field INTEGER NOT NULL CHECK (field IN (0, 1, 2)),\n"
                                 "    entered INTEGER NOT NULL\n"
                                 ") STRICT";

// One row: what was chosen for the season beside its games. schedule_teams is NULL while no
// schedule was made; else the schedule is of the first schedule_teams teams of the table order.
const char* const SeasonTableSql = "CREATE TABLE season (\n"
                                   "    id INTEGER PRIMARY KEY CHECK (id = 1),\n"
                                   "    rule INTEGER NOT NULL,\n"
                                   "    double_round INTEGER NOT NULL CHECK (double_round IN (0, 1)),\n"
                                   "    schedule_teams INTEGER,\n"
                                   "    schedule_double INTEGER NOT NULL CHECK (schedule_double IN (0, 1))\n"
                                   ") STRICT";
const char* const InsertChoicesSql =
    "INSERT INTO season (id, rule, double_round, schedule_teams, schedule_double) VALUES (1, ?1, ?2, ?3, ?4)";

// Version v's schema is made by the base schema (version 1: team and game) and the migrations
// 2 .. v, each run in the transaction that sets user_version to its number.
struct Migration {
    int to;
    std::vector<std::string> statements;
};
const std::vector<Migration>& Migrations() {
    static const std::vector<Migration> migrations = {
        // The season's choices, at the defaults a file of version 1 was read with.
        {2,
         {SeasonTableSql, "INSERT INTO season (id, rule, double_round, schedule_teams, schedule_double) "
                          "VALUES (1, 0, 0, NULL, 0)"}},
    };
    return migrations;
}

std::string Shown(const std::string& path) {
    return Win1251("«") + FileNameForMessage(path) + Win1251("»");
}

[[noreturn]] void Damaged(const std::string& path, const std::string& why = {}) {
    std::string message = Win1251("Файл турнира ") + Shown(path) + Win1251(" повреждён и не может быть открыт");
    if (!why.empty()) {
        message += ": " + why;
    }
    throw AppError(message);
}

// The user's message for a failed SQLite call while `doing` (such as "открыть") the file.
[[noreturn]] void Refuse(const SqliteError& error, const std::string& path, bool writing) {
    switch (error.Primary()) {
    case sqlite_code::Corrupt:
    case sqlite_code::NotADb:
        Damaged(path);
    case sqlite_code::Full:
        throw AppError(Win1251("На диске не хватает места: изменение не записано в файл турнира ") + Shown(path) +
                       Win1251(", файл остался прежним"));
    case sqlite_code::Busy:
    case sqlite_code::Locked:
        throw FileInUseError(Win1251("Турнир ") + Shown(path) + Win1251(" занят другой программой"));
    case sqlite_code::ReadOnly:
        throw ReadOnlyFileError(Win1251("Файл турнира ") + Shown(path) + Win1251(" доступен только для чтения"));
    case sqlite_code::CantOpen:
        throw AppError(Win1251("Файл турнира ") + Shown(path) +
                       (writing ? Win1251(" не удалось записать") : Win1251(" не удалось открыть")));
    case sqlite_code::NoMem:
        throw AppError(Win1251("Не хватает памяти для файла турнира ") + Shown(path));
    default:
        break;
    }
    throw AppError((writing ? Win1251("Ошибка записи в файл турнира ") : Win1251("Ошибка чтения файла турнира ")) +
                   Shown(path) + ": " + error.what());
}

// The file `path` (UTF-8, as every name the program holds) as the system's file calls take it: a
// plain std::string would be read in the ANSI code page on Windows, where a Cyrillic name does not
// survive a Western one.
std::filesystem::path FileSystemPath(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string HeadOf(const std::string& path, std::size_t size) {
    std::string head(size, '\0');
    std::ifstream file(FileSystemPath(path), std::ios::binary);
    file.read(head.data(), static_cast<std::streamsize>(size));
    head.resize(static_cast<std::size_t>(file.gcount()));
    return head;
}

// Plain ASCII (every score, most numbers) is the same bytes in Windows-1251 and in UTF-8.
bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string FromUtf8(std::string_view text, const std::string& path) {
    if (IsAscii(text)) {
        return std::string(text);
    }
    std::optional<std::string> converted = TryUtf8ToCp1251(text);
    if (!converted) {
        Damaged(path, Win1251("текст не в кодировке UTF-8 или с символом вне Windows-1251"));
    }
    return std::move(*converted);
}

bool Unsaveable(std::string_view name) {
    for (char c : name) {
        if (c == '|' || c == '\\' || c == '!' || static_cast<unsigned char>(c) < 32) {
            return true;
        }
    }
    return false;
}

// The schema a good file of `version` holds, as sqlite_schema lists it (by name).
std::vector<std::string> ExpectedSchema(int version) {
    std::vector<std::string> schema = {std::string("table|game|") + GameTableSql};
    if (version >= 2) {
        schema.push_back(std::string("table|season|") + SeasonTableSql);
    }
    schema.push_back(std::string("table|team|") + TeamTableSql);
    return schema;
}

void CheckSchema(SqliteDb& db, const std::string& path, int version) {
    SqliteStatement rows = db.Prepare("SELECT type, name, coalesce(sql, '') FROM sqlite_schema ORDER BY name");
    std::vector<std::string> found;
    while (rows.Step()) {
        found.push_back(std::string(rows.Text(0)) + "|" + std::string(rows.Text(1)) + "|" +
                        std::string(rows.Text(2)));
    }
    if (found != ExpectedSchema(version)) {
        Damaged(path, Win1251("в нём не те таблицы, что пишет Korvalen"));
    }
}

// The one row of the season's choices, checked against the teams read.
SeasonChoices ReadChoices(SqliteDb& db, const std::string& path, int teams) {
    SqliteStatement row =
        db.Prepare("SELECT id, rule, double_round, schedule_teams, schedule_double FROM season");
    if (!row.Step()) {
        Damaged(path, Win1251("в нём нет настроек турнира"));
    }
    const std::int64_t id = row.Int(0);
    const std::int64_t rule = row.Int(1);
    const std::int64_t doubleRound = row.Int(2);
    const bool scheduled = !row.IsNull(3);
    const std::int64_t scheduleTeams = scheduled ? row.Int(3) : 0;
    const std::int64_t scheduleDouble = row.Int(4);
    if (id != 1 || row.Step()) {
        Damaged(path);
    }
    if (rule < 0 || rule >= SeasonRuleCount) {
        Damaged(path, Win1251("в нём порядок мест, которого эта программа не знает"));
    }
    if ((doubleRound != 0 && doubleRound != 1) || (scheduleDouble != 0 && scheduleDouble != 1)) {
        Damaged(path, Win1251("у расписания неизвестное число кругов"));
    }
    if (scheduled && (scheduleTeams < 0 || scheduleTeams > teams)) {
        Damaged(path, Win1251("расписание составлено для команд, которых в нём нет"));
    }
    SeasonChoices choices;
    choices.rule = static_cast<int>(rule);
    choices.doubleRound = doubleRound == 1;
    if (scheduled) {
        choices.schedule = SeasonSchedule{static_cast<int>(scheduleTeams), scheduleDouble == 1};
    }
    return choices;
}

// Holds one read transaction: whatever is read under it, on any connection of this program, is one
// state of the file (in the rollback journal's mode no writer can commit while it is held).
class ReadSnapshot {
public:
    explicit ReadSnapshot(SqliteDb& db) : db_(db) { db_.Exec("BEGIN"); }
    ~ReadSnapshot() {
        try {
            db_.Exec("COMMIT");
        } catch (const SqliteError&) {
            // Nothing was written; the connection ends the transaction when it closes.
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    SqliteDb& db_;
};

const char* const SelectGamesSql = "SELECT id, winner, loser, score, field, entered FROM game";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether the two characters `half` of a score hold a number recording can read.
bool ReadableHalf(std::string_view half) {
    // Nearly every score is two digits or a blank and a digit, each way round; the rest (signs,
    // hexadecimal, control characters) is read as recording reads it.
    if (half.size() == 2 && ((IsDigit(half[1]) && (IsDigit(half[0]) || half[0] == ' ')) ||
                             (IsDigit(half[0]) && half[1] == ' '))) {
        return true;
    }
    return TryStrToInt(Trim(half)).has_value();
}

// The game of the row `games` (SelectGamesSql) stands on, checked as the program itself could have
// made it, its teams among the season's when `checkTeams` (else the caller checks them).
SeasonGame GameOfRow(const SqliteStatement& games, const Season& season, const std::string& path,
                     bool checkTeams = true) {
    SeasonGame game;
    game.id = games.Int(0);
    game.winner = games.Int(1);
    game.loser = games.Int(2);
    const std::string_view score = games.Text(3);
    const std::int64_t field = games.Int(4);
    game.enteredAt = games.Int(5);
    if (field < 0 || field > 2) {
        Damaged(path, Win1251("у игры неизвестное поле"));
    }
    game.field = static_cast<Field>(field);
    if (checkTeams && (season.PositionOf(game.winner) < 0 || season.PositionOf(game.loser) < 0)) {
        Damaged(path, Win1251("игра названа с командой, которой нет"));
    }
    game.score = FromUtf8(score, path);
    // Recording refuses a score whose numbers cannot be read; no game of a good file has one.
    if (game.score.size() != 5 || !ReadableHalf(std::string_view(game.score).substr(0, 2)) ||
        !ReadableHalf(std::string_view(game.score).substr(3, 2))) {
        Damaged(path, Win1251("у игры нечитаемый счёт"));
    }
    return game;
}

// Adds `game` to `season`; the games come in increasing entry numbers (a damaged tree can give
// its rows out of order or twice).
void AddRead(Season& season, SeasonGame&& game, const std::string& path) {
    if (!season.Games().empty() && game.id <= season.Games().rbegin()->first) {
        Damaged(path);
    }
    season.AddGame(std::move(game));
}

// From this many games on, the rows are read by several connections at once, each a range of
// entry numbers: one connection takes some 0.2 µs a row, at three hundred thousand games several
// times what opening the table file of the same tournament takes whole. The ranges are small, so
// that the threads end together, and the connections are kept for the next range.
constexpr std::int64_t GamesPerPiece = 8192;
constexpr int MostPieces = 256;

// The connections of a reading in pieces, each opened by the first piece that finds none free and
// handed on to the next.
class Readers {
public:
    explicit Readers(const std::string& path) : path_(path) {}

    struct Reader {
        explicit Reader(const std::string& path) : db(path, SqliteDb::Mode::ReadOnly) {
            games.emplace(db.Prepare(std::string(SelectGamesSql) + " WHERE id BETWEEN ?1 AND ?2 ORDER BY id"));
        }
        SqliteDb db;
        std::optional<SqliteStatement> games;
    };

    std::unique_ptr<Reader> Take() {
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                std::unique_ptr<Reader> reader = std::move(free_.back());
                free_.pop_back();
                return reader;
            }
        }
        return std::make_unique<Reader>(path_);
    }

    void Give(std::unique_ptr<Reader> reader) {
        reader->games->Reset();
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(reader));
    }

private:
    const std::string& path_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Reader>> free_;
};

// Reads the games of `season`'s file at `path` on several connections, a range of entry numbers
// each, while `db` holds the file's state; false (nothing added) when that cannot be done, and the
// games are to be read on `db` alone, which then meets any fault of the file in its own order.
bool ReadGamesInPieces(SqliteDb& db, const std::string& path, Season& season,
                       const TournamentFile::PieceRunner& run) {
    // A writer to the write-ahead log could commit between two connections' reads.
    if (!run || db.QueryText("PRAGMA journal_mode") == "wal") {
        return false;
    }
    SqliteStatement firstRow = db.Prepare("SELECT id FROM game ORDER BY id LIMIT 1");
    SqliteStatement lastRow = db.Prepare("SELECT id FROM game ORDER BY id DESC LIMIT 1");
    if (!firstRow.Step() || !lastRow.Step()) {
        return false;
    }
    const std::int64_t first = firstRow.Int(0);
    const std::int64_t last = lastRow.Int(0);
    // Entry numbers count from 1; anything far from that is read the plain way.
    constexpr std::int64_t FarEntry = std::int64_t{1} << 40;
    if (first < 1 || last > FarEntry || last - first + 1 < 2 * GamesPerPiece) {
        return false;
    }
    const std::int64_t span = last - first + 1;
    const int pieces = static_cast<int>(std::min<std::int64_t>(MostPieces, span / GamesPerPiece));
    // A good file's rows fill their ranges; a damaged one's may be far apart. A row takes some
    // twenty bytes of the file at the least, so the pieces together make room for no more rows
    // than the file could hold.
    const std::int64_t fileBytes = db.QueryInt("PRAGMA page_count") * db.QueryInt("PRAGMA page_size");
    const std::int64_t roomPerPiece = fileBytes / 16 / pieces + 1;
    // Each piece's games are read, checked and laid out as the season keeps them on its own
    // thread; the season then only links them in.
    std::vector<PreparedGames> read(static_cast<std::size_t>(pieces));
    try {
        Readers readers(path);
        run(pieces, [&](int piece) {
            const std::int64_t from = first + span * piece / pieces;
            const std::int64_t to = first + span * (piece + 1) / pieces - 1;
            std::unique_ptr<Readers::Reader> reader = readers.Take();
            SqliteStatement& games = *reader->games;
            games.Bind(1, from).Bind(2, to);
            PreparedGames mine = season.PrepareGames();
            mine.Reserve(static_cast<std::size_t>(std::min(to - from + 1, roomPerPiece)));
            while (games.Step()) {
                SeasonGame game = GameOfRow(games, season, path, false);
                if (game.id < from || game.id > to) {
                    Damaged(path);
                }
                // Refuses a game whose teams are not the season's or that does not come after the
                // one before.
                mine.Add(std::move(game));
            }
            readers.Give(std::move(reader));
            read[static_cast<std::size_t>(piece)] = std::move(mine);
        });
        season.AppendGames(std::move(read), run);
    } catch (...) {
        return false;
    }
    return true;
}

// Reads and checks every row: the season a file holds is one that the program itself could have
// made, or the file is refused. A file of version 1 holds no choices: they stay at their defaults.
Season ReadSeason(SqliteDb& db, const std::string& path, int version,
                  const TournamentFile::PieceRunner& run = {}) {
    ReadSnapshot snapshot(db);
    CheckSchema(db, path, version);
    Season season;
    SqliteStatement teams = db.Prepare("SELECT id, number, name FROM team ORDER BY id");
    while (teams.Step()) {
        SeasonTeam team{teams.Int(0), FromUtf8(teams.Text(1), path), FromUtf8(teams.Text(2), path)};
        if (season.TeamCount() >= MaxTeams) {
            Damaged(path, Win1251("в нём больше 6001 команды"));
        }
        if (Unsaveable(team.name) || Unsaveable(team.number)) {
            Damaged(path, Win1251("название или номер команды с недопустимым символом"));
        }
        // A damaged tree can give its rows out of order or twice.
        if (!season.Teams().empty() && team.id <= season.Teams().back().id) {
            Damaged(path);
        }
        season.AppendTeam(std::move(team));
    }
    if (!ReadGamesInPieces(db, path, season, run)) {
        SqliteStatement games = db.Prepare(std::string(SelectGamesSql) + " ORDER BY id");
        while (games.Step()) {
            AddRead(season, GameOfRow(games, season, path), path);
        }
    }
    if (version >= 2) {
        season.SetChoices(ReadChoices(db, path, season.TeamCount()));
    }
    return season;
}

// The header's application_id and user_version, checked before anything else is read.
void CheckIdentity(SqliteDb& db, const std::string& path, int& version) {
    const std::int64_t id = db.QueryInt("PRAGMA application_id");
    if (id != KorvalenApplicationId) {
        throw AppError(Win1251("Файл ") + Shown(path) +
                       Win1251(" — база данных другой программы, а не турнир Korvalen"));
    }
    version = static_cast<int>(db.QueryInt("PRAGMA user_version"));
    if (version > TournamentSchemaVersion) {
        throw AppError(Win1251("Файл турнира ") + Shown(path) + Win1251(" записан более новой версией Korvalen (") +
                       Win1251("версия файла ") + std::to_string(version) + Win1251(", а эта программа знает до ") +
                       std::to_string(TournamentSchemaVersion) + Win1251("): откройте его в новой версии"));
    }
    if (version < 1) {
        Damaged(path, Win1251("у него нет версии"));
    }
}

void Migrate(SqliteDb& db, int version) {
    for (const Migration& migration : Migrations()) {
        if (migration.to <= version) {
            continue;
        }
        SqliteTransaction transaction(db);
        for (const std::string& statement : migration.statements) {
            db.Exec(statement.c_str());
        }
        db.Exec(("PRAGMA user_version = " + std::to_string(migration.to)).c_str());
        transaction.Commit();
    }
}

// Every commit waits for the disk; the write-ahead log makes that one sync (measured against the
// rollback journal in the benchmarks).
void RunForChanges(SqliteDb& db) {
    db.Exec("PRAGMA journal_mode = WAL");
    db.Exec("PRAGMA synchronous = FULL");
}

#ifdef _WIN32
// Windows ignores a folder's read-only attribute, and its access rights, a share's or a medium
// only for reading are told only by trying: a file of this program's own is made in it, as SQLite
// makes its journal there, and goes at once (when the program is killed too).
bool FolderWritable(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(L".");
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::wstring probe = (folder / (L".korvalen-probe-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                              std::to_wstring(::GetTickCount64()) + L"-" + std::to_wstring(attempt)))
                                       .wstring();
        const HANDLE handle = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                            nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
            return true;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    return false;
}
#endif

bool Writable(const std::string& path) {
#ifdef _WIN32
    return _waccess(FileSystemPath(path).c_str(), 2) == 0 && FolderWritable(FileSystemPath(path));
#else
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return access(path.c_str(), W_OK) == 0 && access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
#endif
}

void SyncFolderOf(const std::string& path) {
#ifndef _WIN32
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)path;
#endif
}

// How a file is read that is never to be written. A file marked for the write-ahead journal (a
// copy taken while it was open for changes) whose journal is not there gets the journal and its
// shared memory made beside it as soon as it is read; a read-only handle can never remove them
// again, since only a connection that may write can tell it is the last one on the file, and fold
// in and remove what it finds. Such a file is read through that handle, kept from writing; when a
// writer came meanwhile, the last of them to close removes both files, as SQLite always does. Such a
// file that may not be written (on a medium or in a folder only for reading) has no writer, nor can
// it get one without a journal: it is read as unchanging, without the two files, which SQLite could
// not even make in a folder only for reading. Every other file is read through a read-only handle.
SqliteDb::Mode ReadingMode(const std::string& path) {
    const std::string head = HeadOf(path, 20);
    const bool marked = head.size() == 20 && head[18] == 2 && head[19] == 2;
    std::error_code ignored;
    if (!marked || std::filesystem::exists(FileSystemPath(path + "-wal"), ignored) ||
        std::filesystem::exists(FileSystemPath(path + "-journal"), ignored)) {
        return SqliteDb::Mode::ReadOnly;
    }
    return Writable(path) ? SqliteDb::Mode::Reading : SqliteDb::Mode::Unchanging;
}

} // namespace

bool IsSqliteHeader(std::string_view head) {
    static constexpr std::string_view magic("SQLite format 3\0", 16);
    return head.substr(0, magic.size()) == magic;
}

TournamentFormat FormatOfFile(const std::string& path) {
    // Only a regular file is looked into: a pipe could keep the read waiting for ever, and the
    // table file's reader refuses whatever is not a file with its own message.
    std::error_code regular;
    if (!std::filesystem::is_regular_file(FileSystemPath(path), regular)) {
        return TournamentFormat::Table;
    }
    if (IsSqliteHeader(HeadOf(path, 16))) {
        return TournamentFormat::Own;
    }
    const std::string_view name(path);
    const bool ownName = name.size() >= TournamentFileExtension.size() &&
                         name.substr(name.size() - TournamentFileExtension.size()) == TournamentFileExtension;
    if (ownName) {
        // A table file is text and holds no zero byte; a tournament whose first page was lost, or
        // one cut to nothing, must not be read as a table and then saved over as one.
        const std::string head = HeadOf(path, 4096);
        if (head.empty() || head.find('\0') != std::string::npos) {
            throw AppError(Win1251("Файл ") + Shown(path) +
                           Win1251(" не турнир Korvalen и не файл таблицы: в нём нет базы данных турнира"));
        }
    }
    return TournamentFormat::Table;
}

/// Holds the file for this program alone while it is open for changes.
struct TournamentFile::Lock {
#ifdef _WIN32
    HANDLE handle = INVALID_HANDLE_VALUE;
    static std::unique_ptr<Lock> Take(const std::string& path) {
        auto lock = std::make_unique<Lock>();
        const std::wstring wide = FileSystemPath(path).wstring();
        lock->handle = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
        if (lock->handle == INVALID_HANDLE_VALUE) {
            return lock; // SQLite reports what is wrong with the file
        }
        // One byte far beyond those SQLite locks (near 1 GiB), held as flock holds the whole file.
        OVERLAPPED at{};
        at.Offset = 0xFFFFFFFE;
        at.OffsetHigh = 0x7FFFFFFF;
        if (!::LockFileEx(lock->handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) &&
            ::GetLastError() == ERROR_LOCK_VIOLATION) {
            throw FileInUseError(Win1251("Турнир ") + Shown(path) + Win1251(" уже открыт в другой программе Korvalen"));
        }
        return lock;
    }
    ~Lock() {
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
        }
    }
#else
    int fd = -1;
    static std::unique_ptr<Lock> Take(const std::string& path) {
        auto lock = std::make_unique<Lock>();
        lock->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (lock->fd < 0) {
            return lock; // SQLite reports what is wrong with the file
        }
        if (::flock(lock->fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                throw FileInUseError(Win1251("Турнир ") + Shown(path) +
                                     Win1251(" уже открыт в другой программе Korvalen"));
            }
        }
        return lock;
    }
    ~Lock() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
#endif
};

namespace {

const char* const InsertTeamSql = "INSERT INTO team (id, number, name) VALUES (?1, ?2, ?3)";
const char* const InsertGameSql = "INSERT INTO game (id, winner, loser, score, field, entered) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";

// Runs `insert` (InsertTeamSql) for `team`.
void InsertTeam(SqliteStatement& insert, const SeasonTeam& team) {
    insert.Bind(1, team.id).Bind(2, Cp1251ToUtf8(team.number)).Bind(3, Cp1251ToUtf8(team.name)).Run();
}

// Runs `insert` (InsertGameSql) for `game` under the id `id`.
void InsertGame(SqliteStatement& insert, std::int64_t id, const SeasonGame& game) {
    const bool ascii = IsAscii(game.score);
    const std::string converted = ascii ? std::string() : Cp1251ToUtf8(game.score);
    insert.Bind(1, id)
        .Bind(2, game.winner)
        .Bind(3, game.loser)
        .Bind(4, ascii ? std::string_view(game.score) : std::string_view(converted))
        .Bind(5, static_cast<std::int64_t>(game.field))
        .Bind(6, game.enteredAt)
        .Run();
}

// Binds the rule, the round choice and the schedule as ?1 .. ?4 of InsertChoicesSql.
SqliteStatement& BindChoices(SqliteStatement& statement, const SeasonChoices& choices) {
    statement.Bind(1, std::int64_t{choices.rule}).Bind(2, std::int64_t{choices.doubleRound});
    if (choices.schedule) {
        statement.Bind(3, std::int64_t{choices.schedule->teams}).Bind(4, std::int64_t{choices.schedule->doubleRound});
    } else {
        statement.BindNull(3).Bind(4, std::int64_t{0});
    }
    return statement;
}

} // namespace

struct TournamentFile::Statements {
    SqliteStatement deleteGame;
    SqliteStatement deleteTeam;
    SqliteStatement insertTeam;
    SqliteStatement renameTeam;
    SqliteStatement insertGame;
    SqliteStatement setRule;
    SqliteStatement setDoubleRound;
    SqliteStatement setSchedule;
};

TournamentFile::TournamentFile(std::string path, SqliteDb db, bool readOnly, std::unique_ptr<Lock> lock)
    : path_(std::move(path)), db_(std::move(db)), readOnly_(readOnly), lock_(std::move(lock)) {}

void TournamentFile::PrepareStatements() {
    statements_.reset(new Statements{
        db_.Prepare("DELETE FROM game WHERE id = ?1"),
        db_.Prepare("DELETE FROM team WHERE id = ?1"),
        db_.Prepare(InsertTeamSql),
        db_.Prepare("UPDATE team SET name = ?2 WHERE id = ?1"),
        db_.Prepare(InsertGameSql),
        db_.Prepare("UPDATE season SET rule = ?1"),
        db_.Prepare("UPDATE season SET double_round = ?1"),
        db_.Prepare("UPDATE season SET schedule_teams = ?1, schedule_double = ?2"),
    });
}

std::unique_ptr<TournamentFile> TournamentFile::Open(const std::string& path, bool readOnly, Season& season,
                                                     const PieceRunner& run) {
    return OpenFile(path, readOnly, &season, run);
}

std::unique_ptr<TournamentFile> TournamentFile::OpenFile(const std::string& path, bool readOnly, Season* season,
                                                         const PieceRunner& run) {
    std::error_code exists;
    if (!std::filesystem::exists(FileSystemPath(path), exists)) {
        throw IoError(2);
    }
    if (!readOnly && !Writable(path)) {
        throw ReadOnlyFileError(Win1251("Файл турнира ") + Shown(path) +
                                Win1251(" доступен только для чтения"));
    }
    std::unique_ptr<Lock> lock = readOnly ? nullptr : Lock::Take(path);
    const JournalLeftovers leftovers(FileSystemPath(path));
    try {
        SqliteDb db(path, readOnly ? ReadingMode(path) : SqliteDb::Mode::ReadWrite);
        int version = 0;
        CheckIdentity(db, path, version);
        // Everything is read and checked before the file is touched: a bad file stays as it was.
        Season read;
        if (season) {
            read = ReadSeason(db, path, version, run);
        } else {
            CheckSchema(db, path, version);
        }
        // An older file is brought up to date when it is opened for changes; read-only it is read
        // as it is, the choices it cannot hold at their defaults.
        if (!readOnly && version < TournamentSchemaVersion) {
            Migrate(db, version);
        }
        if (!readOnly) {
            RunForChanges(db);
        }
        auto file = std::unique_ptr<TournamentFile>(new TournamentFile(path, std::move(db), readOnly, std::move(lock)));
        if (!readOnly) {
            file->PrepareStatements();
        }
        if (season) {
            *season = std::move(read);
        }
        return file;
    } catch (const SqliteError& error) {
        // Opening for changes writes (the journal, the file's mark): a full disk leaves the file as
        // it was, and it can still be read.
        if (!readOnly && error.Primary() == sqlite_code::Full) {
            throw ReadOnlyFileError(Win1251("На диске не хватает места, чтобы изменять турнир ") + Shown(path));
        }
        Refuse(error, path, false);
    }
}

Season TournamentFile::ReadBytes(std::string_view bytes) {
    const std::string path = "memory";
    try {
        SqliteDb db = SqliteDb::FromBytes(bytes);
        int version = 0;
        CheckIdentity(db, path, version);
        return ReadSeason(db, path, version);
    } catch (const SqliteError& error) {
        Refuse(error, path, false);
    }
}

// A conversion at the capacity writes some 600 000 games, a second or more: the user is told how far
// it is this often.
constexpr std::size_t GamesPerProgressStep = 8192;

namespace {

// A new file's pages: at the capacity a quarter less time writing than SQLite's 4096 (fewer pages
// to split and link), and no slower to read or change.
constexpr int NewFilePageSize = 16384;

void CheckField(const SeasonGame& game) {
    if (game.field != Field::Home && game.field != Field::Away && game.field != Field::Neutral) {
        throw SqliteError(sqlite_code::Constraint, "CHECK constraint failed: field IN (0, 1, 2)");
    }
}

// Everything of a new file but its games, in `db`'s open transaction.
void WriteAllButGames(SqliteDb& db, const Season& season) {
    db.Exec(("PRAGMA application_id = " + std::to_string(KorvalenApplicationId)).c_str());
    db.Exec(("PRAGMA user_version = " + std::to_string(TournamentSchemaVersion)).c_str());
    db.Exec(TeamTableSql);
    db.Exec(GameTableSql);
    db.Exec(SeasonTableSql);
    SqliteStatement choices = db.Prepare(InsertChoicesSql);
    BindChoices(choices, season.Choices()).Run();
    SqliteStatement team = db.Prepare(InsertTeamSql);
    for (const SeasonTeam& t : season.Teams()) {
        InsertTeam(team, t);
    }
}

// From this many games on, a new file's games are made into records on several threads, a range of
// entry numbers each, while one connection copies range after range into the file: binding and
// inserting a row costs some 0.5 µs, copying a record that is made already a third of that.
constexpr std::int64_t GamesPerWrittenPiece = 8192;
// Pieces made but not yet copied: enough to keep the copying busy, few enough that a season of
// millions of games is not held twice over in memory.
constexpr int PiecesAhead = 32;
// A piece holds at least this many games on average: entry numbers far apart (a file may hold any)
// must not make pieces of next to nothing.
constexpr std::uint64_t LeastGamesPerPiece = 16;
constexpr std::uint64_t MostWrittenPieces = 1 << 16;

// How many ranges of entry numbers `season`'s games are written in; 1: in none.
int WrittenPieces(const Season& season) {
    const auto& games = season.Games();
    if (games.empty()) {
        return 1;
    }
    // Unsigned: any two entry numbers are apart by less than 2^64.
    const std::uint64_t span =
        static_cast<std::uint64_t>(games.rbegin()->first) - static_cast<std::uint64_t>(games.begin()->first);
    const std::uint64_t held = games.size();
    const std::uint64_t pieces = std::min<std::uint64_t>(span / GamesPerWrittenPiece, held / LeastGamesPerPiece);
    return static_cast<int>(std::clamp<std::uint64_t>(pieces, 1, MostWrittenPieces));
}

// The games of entry numbers from `from` on, below `below` unless `toTheEnd`, of `season` as a
// database in memory holding the game table alone, defined as in the file, so that SQLite copies its
// records into the file whole.
SqliteImage GamesInMemory(const Season& season, std::int64_t from, std::int64_t below, bool toTheEnd) {
    SqliteDb piece = SqliteDb::InMemory();
    piece.Exec("PRAGMA ignore_check_constraints = ON");
    SqliteTransaction transaction(piece);
    piece.Exec(GameTableSql);
    SqliteStatement insert = piece.Prepare(InsertGameSql);
    const auto& games = season.Games();
    for (auto it = games.lower_bound(from); it != games.end() && (toTheEnd || it->first < below); ++it) {
        CheckField(it->second);
        InsertGame(insert, it->first, it->second);
    }
    transaction.Commit();
    return piece.Serialize();
}

// The pieces of a season's games, each made once: by whichever thread of the runner comes to it
// first, or by the copying thread itself when it needs a piece no other thread has taken.
class GamePieces {
public:
    GamePieces(const Season& season, int count)
        : season_(season), first_(season.Games().begin()->first),
          span_(static_cast<std::uint64_t>(season.Games().rbegin()->first) - static_cast<std::uint64_t>(first_)),
          taken_(static_cast<std::size_t>(count)),
          made_(static_cast<std::size_t>(count)) {}

    int Count() const { return static_cast<int>(made_.size()); }

    /// Makes piece `k` unless another thread took it or the work stopped; waits first while too
    /// many pieces are ahead of the copying, once it runs. Never throws: a failure is kept for Take.
    void MakeIfFree(int k) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stopped_ || !copying_ || k < copied_ + PiecesAhead; });
            if (stopped_) {
                return;
            }
        }
        if (taken_[static_cast<std::size_t>(k)].exchange(true)) {
            return;
        }
        Made made;
        try {
            made.image = Make(k);
        } catch (...) {
            made.failure = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        made.done = true;
        made_[static_cast<std::size_t>(k)] = std::move(made);
        changed_.notify_all();
    }

    /// Piece `k`'s games, made here when no thread took it, else once that thread is done; its
    /// failure is thrown here.
    SqliteImage Take(int k) {
        SqliteImage image;
        if (!taken_[static_cast<std::size_t>(k)].exchange(true)) {
            image = Make(k);
        } else {
            std::unique_lock<std::mutex> lock(mutex_);
            Made& made = made_[static_cast<std::size_t>(k)];
            changed_.wait(lock, [&] { return made.done; });
            if (made.failure) {
                std::rethrow_exception(made.failure);
            }
            image = std::move(made.image);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        copied_ = k + 1;
        changed_.notify_all();
        return image;
    }

    /// From now on the pieces ahead of the copying are held to PiecesAhead. (Before, the copying may
    /// not yet run: a runner that ran on the copying's own thread would wait for ever.)
    void StartCopying() {
        std::lock_guard<std::mutex> lock(mutex_);
        copying_ = true;
    }

    /// No piece starts from now on.
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    struct Made {
        SqliteImage image;
        std::exception_ptr failure;
        bool done = false;
    };

    SqliteImage Make(int k) const {
        return GamesInMemory(season_, From(k), From(k + 1), k + 1 == Count());
    }

    // The first entry number of piece `k`: the span cut in equal parts, in unsigned arithmetic
    // that cannot overflow (the remainder's part stays below Count() squared).
    std::int64_t From(int k) const {
        const std::uint64_t count = static_cast<std::uint64_t>(Count());
        const std::uint64_t part = span_ / count * static_cast<std::uint64_t>(k) +
                                   span_ % count * static_cast<std::uint64_t>(k) / count;
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(first_) + part);
    }

    const Season& season_;
    const std::int64_t first_;
    const std::uint64_t span_;
    std::vector<std::atomic<bool>> taken_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Made> made_;
    int copied_ = 0;
    bool copying_ = false;
    bool stopped_ = false;
};

// Writes `season`'s games into `db` (in its open transaction, the schema made) piece after piece in
// entry order, the pieces made by `run`'s threads under a job that `start` starts; progress and
// cancelling as for Create.
void CopyGamesInPieces(SqliteDb& db, const Season& season, const ProgressStage& progress, const PieceRunner& run,
                       const JobStarter& start) {
    const int count = WrittenPieces(season);
    GamePieces pieces(season, count);
    std::function<void()> join = start([&pieces, &run] {
        try {
            run(pieces.Count(), [&pieces](int k) { pieces.MakeIfFree(k); });
        } catch (...) {
            // The pieces the runner did not make are made by the copying.
        }
    });
    // The threads use `pieces` until they are joined, however the copying ends.
    struct Joined {
        GamePieces& pieces;
        std::function<void()>& join;
        ~Joined() {
            pieces.Stop();
            join();
        }
    } joined{pieces, join};
    pieces.StartCopying();
    const std::size_t total = season.Games().size();
    progress.Check(0, total);
    for (int k = 0; k < count; ++k) {
        db.Deserialize("piece", pieces.Take(k));
        // Both tables are defined alike and nothing is checked on the way: SQLite copies each
        // record as it is, without reading its values.
        db.Exec("INSERT INTO main.game SELECT * FROM piece.game");
        progress.Check(total * static_cast<std::size_t>(k + 1) / static_cast<std::size_t>(count), total);
    }
}

} // namespace

std::unique_ptr<TournamentFile> TournamentFile::Create(const std::string& path, const Season& season,
                                                       const ProgressStage& progress, const PieceRunner& run,
                                                       const JobStarter& start) {
    const std::string temporary = path + ".korvalen-new";
    std::error_code ignored;
    // A file that another Korvalen holds is not replaced: that program would go on writing into a
    // file no longer there, beside the new file's journal. The old file stays held until the new
    // one takes its name, so that no Korvalen opens it meanwhile (on Windows until just before,
    // as a file still open cannot be renamed over).
    std::unique_ptr<Lock> held = std::filesystem::exists(FileSystemPath(path), ignored) ? Lock::Take(path) : nullptr;
    std::filesystem::remove(FileSystemPath(temporary), ignored);
    std::filesystem::remove(FileSystemPath(temporary + "-journal"), ignored);
    try {
        {
            SqliteDb db(temporary, SqliteDb::Mode::Create);
            db.Exec(("PRAGMA page_size = " + std::to_string(NewFilePageSize)).c_str());
            // The file is built under a name of its own and renamed into place only once committed
            // and synced, so no reader ever meets it half-written and a crash leaves the old file
            // as it was: a journal on disk would guard nothing and costs a write and sync of every
            // page spilled. The journal in memory still lets a failed statement roll back.
            db.Exec("PRAGMA journal_mode = MEMORY");
            db.Exec("PRAGMA synchronous = FULL");
            // Every game's field is checked below, once; SQLite would check it with a lookup table
            // built per row, most of the insert's time. Only this connection skips the check, and
            // the file keeps it for every later change.
            db.Exec("PRAGMA ignore_check_constraints = ON");
            const bool inPieces = run && start && WrittenPieces(season) > 1;
            if (inPieces) {
                // Copying a record whole is taken only with no foreign key checked, and the pieces
                // come through a schema attached to this connection alone.
                db.Exec("PRAGMA foreign_keys = OFF");
                db.AllowAttached(1);
                db.Exec("ATTACH ':memory:' AS piece");
            }
            SqliteTransaction transaction(db);
            WriteAllButGames(db, season);
            if (inPieces) {
                CopyGamesInPieces(db, season, progress, run, start);
            } else {
                SqliteStatement game = db.Prepare(InsertGameSql);
                const std::size_t total = season.Games().size();
                std::size_t written = 0;
                progress.Check(0, total);
                for (const auto& [id, g] : season.Games()) {
                    if (++written % GamesPerProgressStep == 0) {
                        progress.Check(written, total);
                    }
                    CheckField(g);
                    InsertGame(game, id, g);
                }
            }
            transaction.Commit();
        }
#ifdef _WIN32
        held.reset();
#endif
        std::filesystem::rename(FileSystemPath(temporary), FileSystemPath(path));
        SyncFolderOf(path);
    } catch (const SqliteError& error) {
        std::filesystem::remove(FileSystemPath(temporary), ignored);
        std::filesystem::remove(FileSystemPath(temporary + "-journal"), ignored);
        Refuse(error, path, true);
    } catch (const std::filesystem::filesystem_error& error) {
        std::filesystem::remove(FileSystemPath(temporary), ignored);
        throw IoErrorFromErrno(error.code().value());
    } catch (const Cancelled&) {
        std::filesystem::remove(FileSystemPath(temporary), ignored);
        std::filesystem::remove(FileSystemPath(temporary + "-journal"), ignored);
        throw;
    }
    return OpenFile(path, false, nullptr);
}

TournamentFile::~TournamentFile() {
    statements_.reset();
    if (!readOnly_) {
        // Back to one plain file at rest: the log is folded in and removed.
        try {
            db_.Exec("PRAGMA journal_mode = DELETE");
        } catch (const SqliteError&) {
            // Left as it is: the next Open reads the log.
        }
    }
}

void TournamentFile::Apply(const SeasonEdit& edit) {
    if (readOnly_) {
        throw ReadOnlyFileError(Win1251("Турнир ") + Shown(path_) +
                                Win1251(" открыт только для чтения: изменения в него не записываются"));
    }
    Statements& s = *statements_;
    try {
        SqliteTransaction transaction(db_);
        for (const SeasonGame& game : edit.removeGames) {
            s.deleteGame.Bind(1, game.id).Run();
        }
        for (const SeasonTeam& team : edit.removeTeams) {
            s.deleteTeam.Bind(1, team.id).Run();
        }
        for (const SeasonTeam& team : edit.addTeams) {
            InsertTeam(s.insertTeam, team);
        }
        for (const SeasonEdit::Rename& rename : edit.renames) {
            s.renameTeam.Bind(1, rename.team).Bind(2, Cp1251ToUtf8(rename.after)).Run();
        }
        for (const SeasonGame& game : edit.addGames) {
            InsertGame(s.insertGame, game.id, game);
        }
        if (edit.rule) {
            s.setRule.Bind(1, std::int64_t{edit.rule->after}).Run();
        }
        if (edit.doubleRound) {
            s.setDoubleRound.Bind(1, std::int64_t{edit.doubleRound->after}).Run();
        }
        if (edit.schedule) {
            const std::optional<SeasonSchedule>& schedule = edit.schedule->after;
            if (schedule) {
                s.setSchedule.Bind(1, std::int64_t{schedule->teams}).Bind(2, std::int64_t{schedule->doubleRound});
            } else {
                s.setSchedule.BindNull(1).Bind(2, std::int64_t{0});
            }
            s.setSchedule.Run();
        }
        transaction.Commit();
    } catch (const SqliteError& error) {
        for (SqliteStatement* statement : {&s.deleteGame, &s.deleteTeam, &s.insertTeam, &s.renameTeam, &s.insertGame,
                                           &s.setRule, &s.setDoubleRound, &s.setSchedule}) {
            statement->Reset();
        }
        Refuse(error, path_, true);
    }
}

bool TournamentFile::FoldLog() {
    if (readOnly_) {
        return false;
    }
    try {
        // PASSIVE waits for no reader: what a reader still needs stays in the log.
        SqliteStatement fold = db_.Prepare("PRAGMA wal_checkpoint(PASSIVE)");
        return fold.Step() && fold.Int(0) == 0 && fold.Int(1) == fold.Int(2);
    } catch (const SqliteError&) {
        return false;
    }
}

std::string TournamentFile::JournalMode() {
    return db_.QueryText("PRAGMA journal_mode");
}

void TournamentFile::LimitPages(std::int64_t pages) {
    db_.Exec(("PRAGMA max_page_count = " + std::to_string(pages)).c_str());
}

} // namespace korvalen
