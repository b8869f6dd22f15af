/*
 * Opens SQLite connections, runs statements on them and moves whole databases between them,
 * reporting failures as SqliteError. Each way of opening calls ConfigureLibrary, gets its handle
 * and then calls Harden, so callers first see the connection with its limits set. A
 * SqliteStatement keeps the address of its SqliteDb for error codes and texts, so that object must
 * stay in place while its statements are in use. A statement is bound, stepped, read and then
 * reset before its next use.
 */
#include "gamefile/Sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace korvalen {

namespace {

// No text or row of a tournament comes near this; a hostile file cannot make SQLite build more.
constexpr int LongestValue = 64 << 20;

// Before SQLite's first use in the process. SQLite counts every allocation under one lock for the
// whole process, which connections on several threads at once (reading or writing a file in
// pieces) then take turns at; the program never asks for those counts.
void ConfigureLibrary() {
    // A local static is initialised once even when several threads arrive together. sqlite3_config
    // needs that: it is not thread-safe, and it is refused once the library is initialised.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

std::string Message(sqlite3* db, int code) {
    const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return text ? text : sqlite3_errstr(code);
}

} // namespace

std::string ImmutableFileUri(std::string_view path, bool windows) {
    std::string name(path);
    if (windows) {
        static constexpr std::string_view verbatim = "\\\\?\\";
        if (name.compare(0, verbatim.size(), verbatim) == 0) {
            // Windows takes a verbatim name as it stands, backslashes and all; SQLite drops the
            // slash in front of it, as in front of a drive.
            name.insert(0, "/");
        } else {
            std::replace(name.begin(), name.end(), '\\', '/');
            const char drive = name.size() >= 2 && name[1] == ':' ? name[0] : '\0';
            if ((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) {
                name.insert(0, "/");
            }
        }
    }
    std::string uri = "file:";
    // An absolute name gets the empty authority: else a UNC share's "//server" would be read as
    // the authority, which SQLite refuses unless it is "localhost".
    if (!name.empty() && name[0] == '/') {
        uri += "//";
    }
    static const char* const hex = "0123456789ABCDEF";
    for (const char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
        if (plain) {
            uri += c;
        } else {
            // Unsigned, because a negative char would index `hex` out of range. Byte 0xD0 gives
            // digits 13 and 0, so "%D0".
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 15];
        }
    }
    // Added after the escaping, so this '?' starts the parameters, while one in the name has
    // become %3F.
    return uri + "?immutable=1";
}

SqliteDb::SqliteDb(const std::string& path, Mode mode) {
    ConfigureLibrary();
    // Without SQLite's mutex, one connection must not be used by two threads at the same time.
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    switch (mode) {
    case Mode::ReadWrite:
    case Mode::Reading:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::Unchanging:
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        break;
    case Mode::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
#ifdef _WIN32
    constexpr bool windowsPaths = true;
#else
    constexpr bool windowsPaths = false;
#endif
    // The temporary URI string lives until the end of this whole expression, so its c_str() stays
    // valid during the call.
    const int rc = sqlite3_open_v2(mode == Mode::Unchanging ? ImmutableFileUri(path, windowsPaths).c_str() : path.c_str(),
                                   &db_, flags, nullptr);
    // SQLite usually hands back a handle even when opening fails, and no destructor runs for a
    // constructor that throws, so it is closed here. The code and text are taken first because
    // they belong to the handle.
    if (rc != SQLITE_OK) {
        const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        std::string what = Message(db_, rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw SqliteError(code, what);
    }
    Harden();
    if (mode == Mode::Reading) {
        Exec("PRAGMA query_only = ON");
    }
}

SqliteDb SqliteDb::FromBytes(std::string_view bytes) {
    ConfigureLibrary();
    SqliteDb db;
    int rc = sqlite3_open_v2(":memory:", &db.db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        db.Fail(rc);
    }
    db.Harden();
    // The buffer must come from SQLite's allocator, since FREEONCLOSE has SQLite free it. At least
    // one byte is asked for: a request for 0 returns null, which would look like running out of
    // memory.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size() ? bytes.size() : 1));
    if (!copy) {
        db.Fail(SQLITE_NOMEM);
    }
    if (!bytes.empty()) {
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    // SQLite owns `copy` from this call on, even if it fails, so the error path must not free it.
    rc = sqlite3_deserialize(db.db_, "main", copy, static_cast<sqlite3_int64>(bytes.size()),
                             static_cast<sqlite3_int64>(bytes.size()),
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) {
        db.Fail(rc);
    }
    return db;
}

SqliteDb SqliteDb::InMemory() {
    ConfigureLibrary();
    SqliteDb db;
    const int rc = sqlite3_open_v2(":memory:", &db.db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        db.Fail(rc);
    }
    db.Harden();
    return db;
}

void SqliteImage::Free::operator()(unsigned char* data) const {
    sqlite3_free(data);
}

SqliteImage SqliteDb::Serialize(const char* schema) {
    SqliteImage image;
    sqlite3_int64 size = 0;
    // Flags of 0 ask for a separate copy, which the image can own after the connection is gone.
    image.data_.reset(sqlite3_serialize(db_, schema, &size, 0));
    if (!image.data_) {
        Fail(SQLITE_NOMEM);
    }
    image.size_ = size;
    return image;
}

void SqliteDb::Deserialize(const char* schema, SqliteImage&& image) {
    // Read before the image gives up its bytes; afterwards the image is left empty whether the
    // call succeeds or not.
    const sqlite3_int64 size = image.size_;
    // SQLite frees the bytes from here on, even when it fails.
    const int rc = sqlite3_deserialize(db_, schema, image.data_.release(), size, size,
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    image.size_ = 0;
    if (rc != SQLITE_OK) {
        Fail(rc);
    }
}

void SqliteDb::AllowAttached(int count) {
    sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, count);
}

// These settings belong to the connection and not to the database, so each new connection needs
// them again.
void SqliteDb::Harden() {
    int done = 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, &done);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &done);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &done);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &done);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &done);
    // With both DQS settings off, a double-quoted name that matches no column is an error instead
    // of quietly becoming a string.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, &done);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, &done);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, LongestValue);
    sqlite3_limit(db_, SQLITE_LIMIT_SQL_LENGTH, 1 << 20);
    sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
    // Damage in a page is found while it is read, not by a crash later.
    Exec("PRAGMA cell_size_check = ON");
}

SqliteDb::~SqliteDb() {
    if (db_) {
        // Unlike sqlite3_close, this accepts unfinalized statements: the handle is then released
        // when the last of them is finalized.
        sqlite3_close_v2(db_);
    }
}

SqliteDb::SqliteDb(SqliteDb&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
    if (this != &other) {
        if (db_) {
            sqlite3_close_v2(db_);
        }
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

// The connection's own code is preferred; `code` serves when SQLite recorded none there, as after
// a failed sqlite3_malloc64.
void SqliteDb::Fail(int code) const {
    const int extended = db_ ? sqlite3_extended_errcode(db_) : code;
    throw SqliteError(extended ? extended : code, Message(db_, code));
}

void SqliteDb::Exec(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The text is SQLite's allocation, so it is copied and freed before the throw.
        std::string what = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw SqliteError(sqlite3_extended_errcode(db_), what);
    }
}

SqliteStatement SqliteDb::Prepare(std::string_view sql) {
    return SqliteStatement(*this, sql);
}

std::int64_t SqliteDb::QueryInt(const char* sql) {
    SqliteStatement statement(*this, sql);
    return statement.Step() ? statement.Int(0) : 0;
}

std::string SqliteDb::QueryText(const char* sql) {
    SqliteStatement statement(*this, sql);
    // Copied, because the view dies with `statement` on return.
    return statement.Step() ? std::string(statement.Text(0)) : std::string();
}

// A connection has one such handler, so a new call replaces the last, and `context` must stay
// alive until then.
void SqliteDb::LimitSteps(int steps, int (*stop)(void*), void* context) {
    sqlite3_progress_handler(db_, steps > 0 ? steps : 0, steps > 0 ? stop : nullptr, context);
}

SqliteStatement::SqliteStatement(SqliteDb& db, std::string_view sql) : db_(&db) {
    // Only the first statement in `sql` is compiled; the null tail argument drops whatever follows
    // it. The length is passed, so the text needs no terminating zero.
    const int rc = sqlite3_prepare_v3(db.Handle(), sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        throw SqliteError(sqlite3_extended_errcode(db.Handle()), Message(db.Handle(), rc));
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

// A statement that was stepped must be reset before binding again, or SQLite refuses with
// SQLITE_MISUSE.
SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) {
        throw SqliteError(rc, Message(db_->Handle(), rc));
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's may go once this returns. A
    // view whose data pointer is null binds NULL, not an empty text.
    const int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) {
        throw SqliteError(rc, Message(db_->Handle(), rc));
    }
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) {
        throw SqliteError(rc, Message(db_->Handle(), rc));
    }
    return *this;
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    const int code = sqlite3_extended_errcode(db_->Handle());
    std::string what = Message(db_->Handle(), rc);
    sqlite3_reset(stmt_);
    throw SqliteError(code, what);
}

// Rows are stepped past and dropped. If Step throws, the statement has been reset but its bindings
// remain.
void SqliteStatement::Run() {
    while (Step()) {
    }
    Reset();
}

void SqliteStatement::Reset() {
    // The result repeats the last step's error, which Step has already thrown. Resetting alone
    // keeps the bindings; clearing them makes a parameter left unbound next time NULL, not the
    // previous value.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

// The column is taken once as a value and read through it: each sqlite3_column_ call costs as much
// as the value's own reading again, and a file's reading makes millions of them. (The value is
// unprotected; with the connection's mutex off that makes no difference.)
std::int64_t SqliteStatement::Int(int column) const {
    sqlite3_value* value = sqlite3_column_value(stmt_, column);
    // Checked first because SQLite would convert: the text '12' would read as 12 and NULL as 0.
    // Both throw here, so a column that may be NULL needs IsNull first.
    if (sqlite3_value_type(value) != SQLITE_INTEGER) {
        throw SqliteError(SQLITE_MISMATCH, "a column holds no integer");
    }
    return sqlite3_value_int64(value);
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// The view points into SQLite's memory and ends at the next Step or Reset, or with the statement.
std::string_view SqliteStatement::Text(int column) const {
    sqlite3_value* value = sqlite3_column_value(stmt_, column);
    if (sqlite3_value_type(value) != SQLITE_TEXT) {
        throw SqliteError(SQLITE_MISMATCH, "a column holds no text");
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    // Asked after the text, so that the size is that of its UTF-8 form.
    const int size = sqlite3_value_bytes(value);
    return text ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view();
}

SqliteTransaction::SqliteTransaction(SqliteDb& db) : db_(db) {
    // IMMEDIATE takes the write lock now, so a busy database shows here and not at the first
    // write.
    db_.Exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    // Calls SQLite directly because Exec could throw, and an exception leaving a destructor ends
    // the program.
    if (open_) {
        // A failed statement may have rolled the transaction back already; then this does nothing.
        sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqliteTransaction::Commit() {
    db_.Exec("COMMIT");
    // Reached only if COMMIT succeeded; after a failed one the destructor still rolls back.
    open_ = false;
}

std::string SqliteVersion() {
    return sqlite3_libversion();
}

} // namespace korvalen
