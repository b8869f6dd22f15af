#pragma once
// Removes the journal files that SQLite made beside a database whose opening then failed.

#include <exception>
#include <filesystem>
#include <system_error>

namespace korvalen {

/// Guards one opening of the database at `file`: when the scope is left by an exception, the
/// "-wal" and "-shm" files that did not exist when the guard was made are removed, the journal
/// only while it is empty. A file marked for a write-ahead journal gets both as soon as it is
/// looked at, and a read-only connection leaves them behind; a refused file stays as it was found.
/// Declare it before the database object, so that the database is closed first.
class JournalLeftovers {
public:
    explicit JournalLeftovers(const std::filesystem::path& file)
        : journal_(Sibling(file, "-wal")), shared_(Sibling(file, "-shm")), journalWas_(Exists(journal_)),
          sharedWas_(Exists(shared_)), exceptions_(std::uncaught_exceptions()) {}

    ~JournalLeftovers() {
        if (std::uncaught_exceptions() <= exceptions_) {
            return;
        }
        std::error_code ignored;
        if (!journalWas_ && Exists(journal_) && std::filesystem::file_size(journal_, ignored) == 0) {
            std::filesystem::remove(journal_, ignored);
        }
        if (!sharedWas_ && !Exists(journal_)) {
            std::filesystem::remove(shared_, ignored);
        }
    }

    JournalLeftovers(const JournalLeftovers&) = delete;
    JournalLeftovers& operator=(const JournalLeftovers&) = delete;

private:
    static std::filesystem::path Sibling(const std::filesystem::path& file, const char* suffix) {
        std::filesystem::path sibling = file;
        sibling += suffix;
        return sibling;
    }
    static bool Exists(const std::filesystem::path& path) {
        std::error_code ignored;
        return std::filesystem::exists(path, ignored);
    }

    std::filesystem::path journal_;
    std::filesystem::path shared_;
    bool journalWas_;
    bool sharedWas_;
    int exceptions_;
};

} // namespace korvalen
