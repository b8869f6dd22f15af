#pragma once
// The program's one door to SQLite: a connection opened the hardened way and prepared statements,
// so that the rest of the program never sees the C API (the Windows build links its own SQLite).

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace korvalen {

/// A failed SQLite call: the result code (extended) and SQLite's own English text, for the file
/// layer to turn into the user's message.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    /// The extended result code.
    int Code() const noexcept { return code_; }
    /// The primary result code (SQLITE_BUSY, SQLITE_CORRUPT, ...).
    int Primary() const noexcept { return code_ & 0xff; }

private:
    int code_;
};

/// The primary result codes the file layer tells apart.
namespace sqlite_code {
inline constexpr int Busy = 5;
inline constexpr int Locked = 6;
inline constexpr int NoMem = 7;
inline constexpr int ReadOnly = 8;
inline constexpr int IoErr = 10;
inline constexpr int Corrupt = 11;
inline constexpr int Full = 13;
inline constexpr int Constraint = 19;
inline constexpr int CantOpen = 14;
inline constexpr int NotADb = 26;
} // namespace sqlite_code

class SqliteStatement;

/// A database's bytes as SQLite laid them out (the file it would be), held in SQLite's memory, to be
/// handed to another connection whole.
class SqliteImage {
private:
    friend class SqliteDb;
    struct Free {
        void operator()(unsigned char* data) const;
    };
    std::unique_ptr<unsigned char, Free> data_;
    std::int64_t size_ = 0;
};

/// One connection. Whatever the file holds, nothing in it runs: no extension can be loaded,
/// triggers and views are off, the schema is untrusted (no function of it with side effects) and
/// the defensive mode forbids writing SQLite's own structures; lengths are capped.
class SqliteDb {
public:
    enum class Mode {
        ReadWrite, // an existing file, to read and change
        ReadOnly,  // an existing file, never written
        // An existing file, never written (query_only), through a handle that could write: as the
        // last connection to a file in the write-ahead journal's mode it may fold the journal in and
        // remove it and the shared-memory file, which a read-only handle can never do.
        Reading,
        // An existing file that nothing may change while it is open: read with no lock and no
        // journal or shared-memory file, which a folder that may not be written cannot take.
        Unchanging,
        Create, // a new file (it must not exist)
    };
    SqliteDb(const std::string& path, Mode mode);
    /// A private read-only copy of database bytes held in memory (the fuzz target's door).
    static SqliteDb FromBytes(std::string_view bytes);
    /// A new empty database in memory, for this connection alone.
    static SqliteDb InMemory();
    ~SqliteDb();
    SqliteDb(SqliteDb&& other) noexcept;
    SqliteDb& operator=(SqliteDb&& other) noexcept;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    /// Runs statements that return no rows.
    void Exec(const char* sql);
    SqliteStatement Prepare(std::string_view sql);
    /// The single integer a statement such as "PRAGMA user_version" returns.
    std::int64_t QueryInt(const char* sql);
    /// The single text a statement returns ("" for none).
    std::string QueryText(const char* sql);

    /// Calls `stop(context)` every `steps` virtual machine steps; when it returns non-zero the
    /// running statement stops with SQLITE_INTERRUPT. Steps 0: no calls.
    void LimitSteps(int steps, int (*stop)(void*), void* context);

    /// The bytes of the schema `schema` ("main" or an attached one's name).
    SqliteImage Serialize(const char* schema = "main");
    /// Makes `image` the read-only content of the attached schema `schema`, which takes it; what the
    /// schema held before is dropped. Only for bytes this program made itself: they are not
    /// checked beyond what reading them checks.
    void Deserialize(const char* schema, SqliteImage&& image);
    /// Lets this connection attach up to `count` databases (none by default), for copying between
    /// databases this program made itself.
    void AllowAttached(int count);

    sqlite3* Handle() const { return db_; }

private:
    SqliteDb() = default;
    void Harden();
    [[noreturn]] void Fail(int code) const;

    sqlite3* db_ = nullptr;
};

/// A prepared statement; columns and parameters are counted as SQLite counts them (parameters
/// from 1, columns from 0). Texts are UTF-8.
class SqliteStatement {
public:
    SqliteStatement(SqliteDb& db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement& operator=(SqliteStatement&&) = delete;

    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& BindNull(int index);
    /// True while there is a row; false when done.
    bool Step();
    /// Runs a statement that returns no row, then resets it for the next use.
    void Run();
    void Reset();

    /// The column's type is checked: an integer column holding anything else throws SqliteError
    /// with SQLITE_MISMATCH's code, so that a file with wrong types is told apart from a good one.
    std::int64_t Int(int column) const;
    bool IsNull(int column) const;
    std::string_view Text(int column) const;

private:
    SqliteDb* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

/// BEGIN IMMEDIATE on construction; Commit() ends it, and a transaction not committed rolls back.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDb& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void Commit();

private:
    SqliteDb& db_;
    bool open_ = true;
};

/// `path` as the URI file name (file:...) by which SQLite opens it immutable: absolute names with
/// the empty authority, every byte but a URI's plain ones %-escaped, so that no name (blanks, any
/// alphabet, '%', '?', '#') changes what is opened. `windows`: `path` is a Windows name (a drive,
/// backslashes, a UNC share \\server\share\..., the verbatim prefix \\?\).
std::string ImmutableFileUri(std::string_view path, bool windows);

/// The SQLite library's version text.
std::string SqliteVersion();

} // namespace korvalen
