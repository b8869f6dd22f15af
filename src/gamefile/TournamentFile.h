#pragma once
// Korvalen's own tournament file: an SQLite database of the teams in table order, every game as it
// was entered and the season's choices. Every change is one transaction, committed before the call
// returns.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gamefile/PieceRunner.h"
#include "gamefile/Season.h"
#include "gamefile/Sqlite.h"
#include "model/Errors.h"
#include "model/Progress.h"

namespace korvalen {

/// "Korv": what PRAGMA application_id holds in every own file.
inline constexpr std::int32_t KorvalenApplicationId = 0x4B6F7276;
/// PRAGMA user_version of the files this program writes; older ones are migrated when opened for
/// changes. Version 2 added the season's choices (ranking rule, rounds, schedule).
inline constexpr int TournamentSchemaVersion = 2;
/// The own file's extension, and the filter its dialogs offer.
inline constexpr std::string_view TournamentFileExtension = ".korvalen";

/// The two kinds of tournament file.
enum class TournamentFormat { Table, Own };

/// Tells a file's format by its first bytes: an SQLite database is the own file (whether it really
/// is one is found when it is opened); anything else is a table file, as it always was. A file
/// named *.korvalen that is no SQLite database is neither: AppError (Russian). A file that cannot be
/// read is left to the reader of its format to report.
TournamentFormat FormatOfFile(const std::string& path);
/// The same for the first bytes of a file.
bool IsSqliteHeader(std::string_view head);

/// Another Korvalen holds the file open for changes: it can still be opened read-only.
class FileInUseError : public AppError {
public:
    using AppError::AppError;
};
/// The file (or its folder) may not be written, or the disk has no room for changes: it can still
/// be opened read-only.
class ReadOnlyFileError : public AppError {
public:
    using AppError::AppError;
};

/// An open own file. Opening takes the file for this program alone (another Korvalen is told it is
/// in use) unless it is opened read-only; closing gives it back as one plain file.
class TournamentFile {
public:
    using PieceRunner = korvalen::PieceRunner;

    /// Opens the own file `path` and reads its season into `season`. Every failure is an AppError
    /// with the user's message, nothing changed on disk: a damaged or truncated database, another
    /// program's database, a schema newer than this program's; FileInUseError and ReadOnlyFileError
    /// as above. A file of an older schema is migrated, after it was read whole; read-only it is
    /// read as it is and left so, the choices it cannot hold at their defaults. With `run`, a season
    /// of many games is read in pieces on further read-only connections, one piece per call; the
    /// season and every refusal are those of reading it on one.
    static std::unique_ptr<TournamentFile> Open(const std::string& path, bool readOnly, Season& season,
                                                const PieceRunner& run = {});
    /// Writes `season` as a new own file at `path`, replacing whatever is there only once the new
    /// file is complete on disk, and opens it. `progress` hears of the games written; Cancelled from
    /// it leaves no new file and whatever was there as it was. With `run` and `start`, a season of
    /// many games has its records made on `run`'s threads (under a job `start` starts) while this
    /// thread writes them; the file is the same.
    static std::unique_ptr<TournamentFile> Create(const std::string& path, const Season& season,
                                                  const ProgressStage& progress = {}, const PieceRunner& run = {},
                                                  const JobStarter& start = {});
    /// Reads a season from database bytes held in memory, with the checks of Open (the fuzz
    /// target's door; nothing is written).
    static Season ReadBytes(std::string_view bytes);

    ~TournamentFile();
    TournamentFile(const TournamentFile&) = delete;
    TournamentFile& operator=(const TournamentFile&) = delete;

    const std::string& Path() const { return path_; }
    bool ReadOnly() const { return readOnly_; }

    /// Makes the change in the file as one transaction, committed (synchronous=FULL) before it
    /// returns. On failure (a full disk, an I/O error, a read-only file) nothing of it is in the file
    /// and AppError says so.
    void Apply(const SeasonEdit& edit);

    /// Folds the changes committed to the write-ahead log into the file itself, so that the file
    /// alone (copied by the user while the program runs) holds every change so far. False when not
    /// all of them could be folded (another connection was reading, the disk refused): nothing is
    /// lost, the log keeps them for the next fold or for closing. A file opened read-only is left to
    /// the program that changes it.
    bool FoldLog();

    /// The journal mode the file runs in ("wal"), for the benchmarks and tests.
    std::string JournalMode();
    /// Test seam: the database may grow to at most `pages` pages from now on, so that a full disk
    /// can be met in the middle of a transaction.
    void LimitPages(std::int64_t pages);

private:
    struct Lock;
    /// Open, reading the season into `season` unless it is nullptr.
    static std::unique_ptr<TournamentFile> OpenFile(const std::string& path, bool readOnly, Season* season,
                                                    const PieceRunner& run = {});
    TournamentFile(std::string path, SqliteDb db, bool readOnly, std::unique_ptr<Lock> lock);
    void PrepareStatements();

    std::string path_;
    SqliteDb db_;
    bool readOnly_;
    std::unique_ptr<Lock> lock_;
    struct Statements;
    std::unique_ptr<Statements> statements_;
};

} // namespace korvalen
