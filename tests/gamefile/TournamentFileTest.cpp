// The own tournament file: what it keeps, every change one committed transaction, and every bad
// file refused with the user's message and left as it was.

#include "gamefile/TournamentFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "gamefile/FullDisk.h"
#include "gamefile/SeasonTestSupport.h"
#include "gamefile/Sqlite.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

using testing::MessageOf;
using testing::RandomSeason;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

Season SmallSeason() {
    Season season;
    season.AppendTeam({1, "1", Win1251("Урал")});
    season.AppendTeam({2, "2", Win1251(" Зенит ")});
    season.AppendTeam({3, "7", "C"});
    season.AddGame({1, 1, 2, " 3:1 ", Field::Home, 1766620800});
    season.AddGame({2, 3, 1, "12:03", Field::Neutral, 1766620900});
    season.AddGame({3, 2, 2, "3 :1 ", Field::Away, 1766621000});
    return season;
}

TEST(TournamentFile, ASeasonComesBackAsItWasWritten) {
    TempDir dir;
    std::mt19937 random(3);
    for (int round = 0; round < 20; ++round) {
        const Season season = round == 0 ? SmallSeason() : RandomSeason(random, 1 + round % 9, round * 7);
        const std::string path = dir.File("cup" + std::to_string(round) + ".korvalen");
        TournamentFile::Create(path, season).reset();
        EXPECT_EQ(FormatOfFile(path), TournamentFormat::Own);
        Season read;
        auto file = TournamentFile::Open(path, false, read);
        EXPECT_EQ(read, season) << "round " << round;
        EXPECT_EQ(file->JournalMode(), "wal");
    }
}

TEST(TournamentFile, TheFileSaysWhoseItIsAndWhichVersion) {
    TempDir dir;
    const std::string path = dir.File("cup.korvalen");
    TournamentFile::Create(path, SmallSeason()).reset();
    // At rest it is one plain file: the log is folded in when the file is closed.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    SqliteDb db(path, SqliteDb::Mode::ReadOnly);
    EXPECT_EQ(db.QueryInt("PRAGMA application_id"), KorvalenApplicationId);
    EXPECT_EQ(db.QueryInt("PRAGMA user_version"), TournamentSchemaVersion);
    EXPECT_EQ(db.QueryText("SELECT name FROM team WHERE id = 2"), " Зенит ");
}

TEST(TournamentFile, EveryChangeIsInTheFileWhenApplyReturns) {
    TempDir dir;
    const std::string path = dir.File("cup.korvalen");
    Season season = SmallSeason();
    auto file = TournamentFile::Create(path, season);
    SeasonEdit edit;
    edit.removeGames.push_back(*season.FindGame(1));
    edit.addGames.push_back({1, 2, 1, " 2:0 ", Field::Away, 1766620800});
    edit.addTeams.push_back({4, "4", "D"});
    edit.renames.push_back({3, "C", Win1251("Ротор")});
    edit.addGames.push_back({4, 4, 3, " 1:0 ", Field::Home, 1766622000});
    file->Apply(edit);
    season.Apply(edit);
    // Read by another connection while this one still has the file open.
    Season read;
    TournamentFile::Open(path, true, read);
    EXPECT_EQ(read, season);

    file->Apply(edit.Inverse());
    TournamentFile::Open(path, true, read);
    EXPECT_EQ(read, SmallSeason());
}

// A user who copies the file while the program runs copies the file alone: the changes still in
// the log beside it stay behind, until the log is folded.
TEST(TournamentFile, AFileCopiedAloneHoldsEveryChangeOnceTheLogIsFolded) {
    TempDir dir;
    const std::string path = dir.File("cup.korvalen");
    const std::string copy = dir.File("copy.korvalen");
    Season season = SmallSeason();
    auto file = TournamentFile::Create(path, season);
    const auto copied = [&] {
        WriteBytes(copy, ReadBytes(path));
        Season read;
        TournamentFile::Open(copy, true, read);
        return read;
    };
    SeasonEdit edit;
    edit.removeGames.push_back(*season.FindGame(2));
    edit.addGames.push_back({4, 3, 2, " 1:0 ", Field::Away, 1766622000});
    file->Apply(edit);
    season.Apply(edit);
    EXPECT_EQ(copied(), SmallSeason()) << "the change was expected in the log alone before the fold";
    EXPECT_TRUE(file->FoldLog());
    EXPECT_EQ(copied(), season);

    file->Apply(edit.Inverse());
    EXPECT_TRUE(file->FoldLog());
    EXPECT_EQ(copied(), SmallSeason());
    // The file is still this program's: the fold took nothing of the log's work away.
    EXPECT_EQ(file->JournalMode(), "wal");
    Season viewed;
    auto viewer = TournamentFile::Open(path, true, viewed);
    EXPECT_FALSE(viewer->FoldLog());
}

TEST(TournamentFile, AGameOnNoKnownFieldIsWrittenNeitherWhenCreatedNorWhenChanged) {
    TempDir dir;
    const std::string path = dir.File("cup.korvalen");
    TournamentFile::Create(path, SmallSeason()).reset();
    Season bad = SmallSeason();
    bad.AddGame({4, 1, 3, " 2:0 ", static_cast<Field>(3), 0});
    EXPECT_NE(MessageOf([&] { TournamentFile::Create(path, bad); }), "(no error)");
    Season read;
    TournamentFile::Open(path, true, read);
    EXPECT_EQ(read, SmallSeason());

    SeasonEdit edit;
    edit.addGames.push_back({4, 1, 3, " 2:0 ", static_cast<Field>(3), 0});
    auto file = TournamentFile::Open(path, false, read);
    EXPECT_NE(MessageOf([&] { file->Apply(edit); }), "(no error)");
    TournamentFile::Open(path, true, read);
    EXPECT_EQ(read, SmallSeason());
}

// The new file cannot be put in the place of a folder: the user is told access is denied, in the
// program's own numbers on every system, and nothing of the new file stays behind.
TEST(TournamentFile, ANewFileInAFoldersPlaceIsRefusedAsAccessDenied) {
    TempDir dir;
    const std::string path = dir.File("cup.korvalen");
    std::filesystem::create_directory(std::filesystem::u8path(path));
    std::filesystem::create_directory(std::filesystem::u8path(path + "/inside"));
    try {
        TournamentFile::Create(path, SmallSeason());
        FAIL() << "a file was made in a folder's place";
    } catch (const IoError& error) {
        EXPECT_EQ(error.Code(), 5) << error.what();
        EXPECT_EQ(std::string(error.what()), IoErrorMessage(5));
    }
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::u8path(path)));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(path + ".korvalen-new")));
}

// Save as into a folder the file cannot be made in: the message tells of a write, not an open.
TEST(TournamentFile, ANewFileThatCannotBeMadeIsReportedAsNotWritten) {
    TempDir dir;
    const std::string path = dir.File("missing/cup.korvalen");
    const std::string message = MessageOf([&] { TournamentFile::Create(path, SmallSeason()); });
    EXPECT_NE(message.find("cup.korvalen» не удалось записать"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(dir.File("missing"))));
}

TEST(TournamentFile, AFullDiskInTheMiddleOfAChangeLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string path = dir.File("cup.korvalen");
    auto file = TournamentFile::Create(path, SmallSeason());
    file->LimitPages(4);
    SeasonEdit edit;
    for (int i = 0; i < 2000; ++i) {
        edit.addGames.push_back({100 + i, 1, 2, " 3:1 ", Field::Home, 0});
    }
    const std::string message = MessageOf([&] { file->Apply(edit); });
    EXPECT_NE(message.find("не хватает места"), std::string::npos) << message;
    Season read;
    TournamentFile::Open(path, true, read);
    EXPECT_EQ(read, SmallSeason());
    // The file goes on taking changes once there is room.
    file->LimitPages(100000);
    file->Apply(edit);
    TournamentFile::Open(path, true, read);
    EXPECT_EQ(read.Games().size(), 2003u);
}

// Opening for changes writes (the journal, the file's mark): on a full disk that is refused as a
// file that cannot be changed, which can still be read, and the file stays as it was.
TEST(TournamentFile, AFileOnAFullDiskIsOfferedForReading) {
    TempDir dir;
    const std::string path = dir.File("cup.korvalen");
    TournamentFile::Create(path, SmallSeason()).reset();
    const std::string before = ReadBytes(path);
    Season read;
    {
        const testing::FullDisk full;
        try {
            TournamentFile::Open(path, false, read);
            FAIL() << "a file on a full disk was opened for changes";
        } catch (const ReadOnlyFileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(Win1251("На диске не хватает места")), std::string::npos) << message;
            EXPECT_EQ(message.find(Win1251("изменение не записано")), std::string::npos) << message;
        }
        auto file = TournamentFile::Open(path, true, read);
        EXPECT_EQ(read, SmallSeason());
    }
    EXPECT_EQ(ReadBytes(path), before);
    for (const char* leftover : {"-journal", "-wal", "-shm"}) {
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(path + leftover))) << leftover;
    }
}

// A name outside the system's 8-bit code page: Windows reads a narrow name in that code page.
TEST(TournamentFile, ANameInAnyAlphabetIsMadeOpenedAndHeld) {
    TempDir dir;
    const std::string path = dir.File("Кубок Севера.korvalen");
    auto file = TournamentFile::Create(path, SmallSeason());
    EXPECT_EQ(FormatOfFile(path), TournamentFormat::Own);
    Season read;
    EXPECT_THROW(TournamentFile::Open(path, false, read), FileInUseError);
    file.reset();
    file = TournamentFile::Open(path, false, read);
    EXPECT_EQ(read, SmallSeason());
    Season other = SmallSeason();
    other.AppendTeam({4, "8", "D"});
    file.reset();
    // Made anew over the file of that name.
    file = TournamentFile::Create(path, other);
    file.reset();
    TournamentFile::Open(path, true, read).reset();
    EXPECT_EQ(read, other);
}

TEST(TournamentFile, AnotherKorvalenIsToldTheFileIsInUseAndMayReadIt) {
    TempDir dir;
    const std::string path = dir.File("cup.korvalen");
    auto file = TournamentFile::Create(path, SmallSeason());
    Season read;
    EXPECT_THROW(TournamentFile::Open(path, false, read), FileInUseError);
    const std::string message = MessageOf([&] { TournamentFile::Open(path, false, read); });
    EXPECT_NE(message.find("уже открыт в другой программе Korvalen"), std::string::npos) << message;
    auto viewer = TournamentFile::Open(path, true, read);
    EXPECT_EQ(read, SmallSeason());
    EXPECT_THROW(viewer->Apply(SeasonEdit{}), ReadOnlyFileError);
    file.reset();
    EXPECT_NO_THROW(TournamentFile::Open(path, false, read));
}

// Writing a new file (a conversion, Save as) over one that another Korvalen holds would leave that
// program writing into a file no longer there.
TEST(TournamentFile, AFileAnotherKorvalenHoldsIsNotMadeAnew) {
    TempDir dir;
    const std::string path = dir.File("Кубок района.korvalen");
    auto holder = TournamentFile::Create(path, SmallSeason());
    Season other = SmallSeason();
    other.AppendTeam({4, "8", "D"});
    const std::string message = MessageOf([&] { TournamentFile::Create(path, other); });
    EXPECT_NE(message.find("уже открыт в другой программе Korvalen"), std::string::npos) << message;
    EXPECT_THROW(TournamentFile::Create(path, other), FileInUseError);
    SeasonEdit edit;
    edit.addGames.push_back({4, 3, 2, " 1:0 ", Field::Home, 1766622000});
    holder->Apply(edit);
    holder.reset();
    Season changed = SmallSeason();
    changed.Apply(edit);
    Season read;
    TournamentFile::Open(path, true, read).reset();
    EXPECT_EQ(read, changed);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(path + ".korvalen-new")));
    // Given back, it is made anew.
    TournamentFile::Create(path, other).reset();
    TournamentFile::Open(path, true, read).reset();
    EXPECT_EQ(read, other);
}

// A copy taken while the file was open for changes is marked for the write-ahead journal. Reading
// it leaves nothing beside it; a writer that comes meanwhile keeps its journal and every change.
TEST(TournamentFile, AHealthyCopyTakenWhileInUseIsReadAndLeavesNothingBesideIt) {
    TempDir dir;
    const std::string inUse = dir.File("cup.korvalen");
    TournamentFile::Create(inUse, SmallSeason()).reset();
    std::string copyBytes;
    {
        Season opened;
        const auto held = TournamentFile::Open(inUse, false, opened);
        copyBytes = ReadBytes(inUse);
    }
    ASSERT_EQ(copyBytes[18], 2) << "the copy should be marked for the write-ahead journal";
    const std::string path = dir.File("copy.korvalen");
    const auto nothingBeside = [&] {
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
    };
    SeasonEdit edit;
    edit.addGames.push_back({4, 3, 2, " 1:0 ", Field::Home, 1766622000});
    Season changed = SmallSeason();
    changed.Apply(edit);

    const struct Case {
        const char* what;
        bool writerFirst;   // a writer holds the copy before it is read
        bool writerBetween; // a writer opens the copy while it is held for reading
    } cases[] = {
        {"read alone", false, false},
        {"a writer holds it", true, false},
        {"a writer comes while it is read", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, copyBytes);
        Season read;
        std::unique_ptr<TournamentFile> writer;
        if (c.writerFirst) {
            writer = TournamentFile::Open(path, false, read);
        }
        auto reader = TournamentFile::Open(path, true, read);
        EXPECT_EQ(read, SmallSeason());
        if (c.writerBetween) {
            writer = TournamentFile::Open(path, false, read);
        }
        if (writer) {
            writer->Apply(edit);
        }
        reader.reset();
        if (writer) {
            // The writer's journal is still its own: one more change goes through it.
            writer->Apply(edit.Inverse());
            writer->Apply(edit);
            writer.reset();
            TournamentFile::Open(path, true, read).reset();
            EXPECT_EQ(read, changed);
        } else {
            EXPECT_EQ(ReadBytes(path), copyBytes);
        }
        nothingBeside();
    }
}

#ifndef _WIN32
TEST(TournamentFile, AReadOnlyFileIsOfferedForReading) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser may write every file";
    }
    TempDir dir;
    const std::string path = dir.File("cup.korvalen");
    TournamentFile::Create(path, SmallSeason()).reset();
    ::chmod(path.c_str(), 0444);
    const std::string before = ReadBytes(path);
    Season read;
    EXPECT_THROW(TournamentFile::Open(path, false, read), ReadOnlyFileError);
    auto file = TournamentFile::Open(path, true, read);
    EXPECT_EQ(read, SmallSeason());
    file.reset();
    EXPECT_EQ(ReadBytes(path), before);
}

// A copy taken while the file was open, on a medium or in a folder only for reading: SQLite could
// make no journal for it there, and reads it as unchanging.
TEST(TournamentFile, ACopyTakenWhileInUseIsReadFromAFolderOnlyForReading) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser may write every folder";
    }
    TempDir dir;
    const std::string inUse = dir.File("cup.korvalen");
    TournamentFile::Create(inUse, SmallSeason()).reset();
    std::filesystem::create_directory(dir.File("disc"));
    const std::string path = dir.File("disc/copy.korvalen");
    {
        Season opened;
        const auto held = TournamentFile::Open(inUse, false, opened);
        WriteBytes(path, ReadBytes(inUse));
    }
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes[18], 2);
    ::chmod(dir.File("disc").c_str(), 0555);
    Season read;
    auto file = TournamentFile::Open(path, true, read);
    EXPECT_EQ(read, SmallSeason());
    file.reset();
    ::chmod(dir.File("disc").c_str(), 0755);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
}
#else
std::filesystem::path Utf8Path(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

TEST(TournamentFile, AFileMarkedReadOnlyIsOfferedForReading) {
    TempDir dir;
    const std::string path = dir.File("Кубок района.korvalen");
    TournamentFile::Create(path, SmallSeason()).reset();
    const std::wstring wide = Utf8Path(path).wstring();
    ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = ReadBytes(path);
    Season read;
    EXPECT_THROW(TournamentFile::Open(path, false, read), ReadOnlyFileError);
    auto file = TournamentFile::Open(path, true, read);
    EXPECT_EQ(read, SmallSeason());
    file.reset();
    EXPECT_EQ(ReadBytes(path), before);
    ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The test's runner names, in KORVALEN_READONLY_FOLDERS (separated by ';'), views of one folder
// that may not be written (under Wine: a drive and a share on a mount only for reading), and in
// KORVALEN_READONLY_SOURCE a name by which that folder is written. Windows tells such a folder by no
// attribute: a file in it, plain or a copy taken while in use, is offered for reading and read.
TEST(TournamentFile, AFileInAFolderOnlyForReadingIsOfferedForReadingAndRead) {
    const char* source = std::getenv("KORVALEN_READONLY_SOURCE");
    const char* views = std::getenv("KORVALEN_READONLY_FOLDERS");
    if (!source || !*source || !views || !*views) {
        GTEST_SKIP() << "no folder only for reading is named in KORVALEN_READONLY_FOLDERS";
    }
    TempDir dir;
    const std::string inUse = dir.File("cup.korvalen");
    TournamentFile::Create(inUse, SmallSeason()).reset();
    const std::string plain = ReadBytes(inUse);
    std::string copy;
    {
        Season opened;
        const auto held = TournamentFile::Open(inUse, false, opened);
        copy = ReadBytes(inUse);
    }
    ASSERT_EQ(copy[18], 2);
    const std::string name = "Кубок района 2026.korvalen";
    const std::string written = std::string(source) + "\\" + name;
    std::string rest = views;
    for (std::size_t at = 0; at <= rest.size();) {
        const std::size_t end = std::min(rest.find(';', at), rest.size());
        std::string folder = rest.substr(at, end - at);
        at = end + 1;
        if (folder.empty()) {
            continue;
        }
        if (folder.back() != '\\') {
            folder += '\\';
        }
        const std::string path = folder + name;
        for (const std::string* bytes : std::initializer_list<const std::string*>{&plain, &copy}) {
            SCOPED_TRACE(path + (bytes == &copy ? ", a copy taken while in use" : ", a plain file"));
            WriteBytes(written, *bytes);
            Season read;
            EXPECT_THROW(TournamentFile::Open(path, false, read), ReadOnlyFileError);
            auto file = TournamentFile::Open(path, true, read);
            EXPECT_EQ(read, SmallSeason());
            file.reset();
            EXPECT_EQ(ReadBytes(written), *bytes);
            EXPECT_FALSE(std::filesystem::exists(Utf8Path(written + "-wal")));
            EXPECT_FALSE(std::filesystem::exists(Utf8Path(written + "-shm")));
        }
    }
    std::filesystem::remove(Utf8Path(written));
}
#endif

// Each bad file: the message the user reads, and the file untouched.
TEST(TournamentFile, BadFilesAreRefusedWithTheirOwnMessageAndLeftAsTheyWere) {
    TempDir dir;
    const std::string good = dir.File("good.korvalen");
    TournamentFile::Create(good, SmallSeason()).reset();
    const std::string goodBytes = ReadBytes(good);

    // Makes a copy of the good file and changes it through SQLite itself.
    const auto changed = [&](const std::string& name, const char* sql) {
        const std::string path = dir.File(name);
        WriteBytes(path, goodBytes);
        SqliteDb db(path, SqliteDb::Mode::ReadWrite);
        db.Exec(sql);
        return path;
    };
    const struct Case {
        const char* what;
        std::string path;
        const char* message;
    } cases[] = {
        {"truncated", [&] {
             const std::string path = dir.File("cut.korvalen");
             WriteBytes(path, goodBytes.substr(0, goodBytes.size() / 2));
             return path;
         }(), "повреждён"},
        {"truncated while in use", [&] {
             // A file open for changes is marked for its write-ahead journal, and so is a copy of it.
             Season opened;
             const auto held = TournamentFile::Open(good, false, opened);
             const std::string bytes = ReadBytes(good);
             const std::string path = dir.File("cut-in-use.korvalen");
             WriteBytes(path, bytes.substr(0, bytes.size() / 2));
             return path;
         }(), "повреждён"},
        {"garbage after the header", [&] {
             const std::string path = dir.File("noise.korvalen");
             std::string bytes = goodBytes;
             for (std::size_t i = 100; i < bytes.size(); i += 7) {
                 bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
             }
             WriteBytes(path, bytes);
             return path;
         }(), "повреждён"},
        {"another program's database", [&] {
             const std::string path = dir.File("other.db");
             SqliteDb db(path, SqliteDb::Mode::Create);
             db.Exec("CREATE TABLE notes (text TEXT)");
             return path;
         }(), "другой программы"},
        {"a newer schema", changed("newer.korvalen", "PRAGMA user_version = 99"), "более новой версией"},
        {"no version", changed("zero.korvalen", "PRAGMA user_version = 0"), "нет версии"},
        {"a table of its own", changed("extra.korvalen", "CREATE TABLE extra (x)"), "не те таблицы"},
        {"a trigger", changed("trigger.korvalen",
                              "CREATE TRIGGER t AFTER INSERT ON game BEGIN DELETE FROM team; END"),
         "не те таблицы"},
        {"a game of no team", changed("orphan.korvalen", "UPDATE game SET winner = 99 WHERE id = 1"),
         "командой, которой нет"},
        {"a name with a bar", changed("bar.korvalen", "UPDATE team SET name = 'A|B' WHERE id = 1"),
         "недопустимым символом"},
        {"a name not in the code page", changed("utf.korvalen", "UPDATE team SET name = '日本' WHERE id = 1"),
         "вне Windows-1251"},
        {"an unreadable score", changed("score.korvalen", "UPDATE game SET score = '  :  ' WHERE id = 1"),
         "нечитаемый счёт"},
        {"a field of no kind", changed("field.korvalen", "PRAGMA ignore_check_constraints = ON; "
                                                         "UPDATE game SET field = 7 WHERE id = 1"),
         "неизвестное поле"},
    };
    for (const Case& c : cases) {
        // Read-only (the export, a file another Korvalen holds) as much as for changes: no journal
        // or shared-memory file may stay beside a file that was refused.
        for (const bool readOnly : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (readOnly ? ", read-only" : ", for changes"));
            const std::string before = ReadBytes(c.path);
            Season read;
            const std::string message = MessageOf([&] { TournamentFile::Open(c.path, readOnly, read); });
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            EXPECT_EQ(ReadBytes(c.path), before);
            EXPECT_FALSE(std::filesystem::exists(c.path + "-wal"));
            EXPECT_FALSE(std::filesystem::exists(c.path + "-shm"));
        }
    }
}

// Runs each piece on a thread of its own and counts the pieces; with `fail` the runner itself
// fails, as when no thread can be started.
TournamentFile::PieceRunner Threads(int& pieces, bool fail = false) {
    return [&pieces, fail](int count, const std::function<void(int)>& piece) {
        pieces += count;
        if (fail) {
            throw std::runtime_error("no threads");
        }
        std::vector<std::exception_ptr> errors(static_cast<std::size_t>(count));
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([&, i] {
                try {
                    piece(i);
                } catch (...) {
                    errors[static_cast<std::size_t>(i)] = std::current_exception();
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (const std::exception_ptr& error : errors) {
            if (error) {
                std::rethrow_exception(error);
            }
        }
    };
}

// Enough games for the reading to share them out, with gaps in the entry numbers at the ends and
// where the pieces meet.
std::string ManyGames(TempDir& dir, Season& season) {
    std::mt19937 random(11);
    season = RandomSeason(random, 40, 40000);
    SeasonEdit edit;
    for (std::int64_t id : {1, 2, 19999, 20000, 20001, 40000}) {
        edit.removeGames.push_back(*season.FindGame(id));
    }
    season.Apply(edit);
    const std::string path = dir.File("many.korvalen");
    TournamentFile::Create(path, season).reset();
    return path;
}

TEST(TournamentFile, ManyGamesReadInPiecesAreTheSeasonReadOnOneConnection) {
    TempDir dir;
    Season season;
    const std::string path = ManyGames(dir, season);
    for (const bool fail : {false, true}) {
        int pieces = 0;
        Season read;
        auto file = TournamentFile::Open(path, false, read, Threads(pieces, fail));
        EXPECT_GE(pieces, 2);
        EXPECT_EQ(read, season) << (fail ? "read again on one connection" : "read in pieces");
    }
    // A file another connection writes through its log is read on one connection.
    auto writer = TournamentFile::Open(path, false, season);
    int pieces = 0;
    Season read;
    TournamentFile::Open(path, true, read, Threads(pieces));
    EXPECT_EQ(pieces, 0);
    EXPECT_EQ(read, season);
}

// Entry numbers a good file may hold that the pieces do not expect: far apart, or below one.
TEST(TournamentFile, GamesUnderOddEntryNumbersAreReadInPiecesAsOnOneConnection) {
    TempDir dir;
    Season season;
    const std::string good = ManyGames(dir, season);
    const struct Case {
        const char* sql;
        std::size_t games;
        bool inPieces;
    } cases[] = {
        {"UPDATE game SET id = 1099511627000 WHERE id = 39999", 39994, true},
        {"UPDATE game SET id = -id; UPDATE game SET id = -id * 3", 39994, true},
        {"UPDATE game SET id = id * 1000 WHERE id > 30000", 39994, true},
        {"DELETE FROM game WHERE id % 7 != 0", 5713, true},
        {"UPDATE game SET id = 0 WHERE id = 3", 39994, false},
        {"UPDATE game SET id = -5 WHERE id = 3", 39994, false},
        {"UPDATE game SET id = 2000000000000 WHERE id = 39999", 39994, false},
    };
    const std::string goodBytes = ReadBytes(good);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string path = dir.File("odd.korvalen");
        WriteBytes(path, goodBytes);
        {
            SqliteDb db(path, SqliteDb::Mode::ReadWrite);
            db.Exec(c.sql);
        }
        int pieces = 0;
        Season inPieces;
        TournamentFile::Open(path, true, inPieces, Threads(pieces));
        EXPECT_EQ(pieces > 0, c.inPieces);
        Season onOne;
        TournamentFile::Open(path, true, onOne);
        EXPECT_EQ(inPieces.Games().size(), c.games);
        EXPECT_EQ(inPieces, onOne);
        for (int position = 0; position < onOne.TeamCount(); ++position) {
            ASSERT_EQ(inPieces.GamesOf(position).size(), onOne.GamesOf(position).size());
            for (std::size_t k = 0; k < onOne.GamesOf(position).size(); ++k) {
                ASSERT_EQ(*inPieces.GamesOf(position)[k], *onOne.GamesOf(position)[k]);
            }
        }
        // The season read goes on as any other: the next game comes after the last.
        EXPECT_EQ(inPieces.NextGameId(), onOne.Games().rbegin()->first + 1);
    }
}

TEST(TournamentFile, AGameDamagedInAnyPieceIsRefusedAsOnOneConnection) {
    TempDir dir;
    Season season;
    const std::string good = ManyGames(dir, season);
    const struct Case {
        const char* sql;
        const char* message;
    } cases[] = {
        {"UPDATE game SET score = 'ab:cd' WHERE id = 30000", "нечитаемый счёт"},
        {"UPDATE game SET winner = 99 WHERE id = 5", "командой, которой нет"},
        {"UPDATE game SET field = 5 WHERE id = 39999", "неизвестное поле"},
        {"UPDATE game SET loser = 77 WHERE id = 21000; UPDATE game SET score = '1' WHERE id = 3", "нечитаемый счёт"},
    };
    const std::string goodBytes = ReadBytes(good);
    for (const Case& c : cases) {
        const std::string path = dir.File("bad.korvalen");
        WriteBytes(path, goodBytes);
        {
            SqliteDb db(path, SqliteDb::Mode::ReadWrite);
            db.Exec("PRAGMA ignore_check_constraints = ON");
            db.Exec(c.sql);
        }
        int pieces = 0;
        Season read;
        const std::string inPieces = MessageOf([&] { TournamentFile::Open(path, true, read, Threads(pieces)); });
        EXPECT_GE(pieces, 2);
        EXPECT_NE(inPieces.find(c.message), std::string::npos) << c.sql << ": " << inPieces;
        EXPECT_EQ(inPieces, MessageOf([&] { TournamentFile::Open(path, true, read); })) << c.sql;
    }
}

TEST(TournamentFile, TheContentAndNotTheNameTellsTheFormats) {
    TempDir dir;
    WriteBytes(dir.File("cup.korvalen"), "1|A||0|0|0|\r\n");
    WriteBytes(dir.File("cup.txt"), "SQLite format 3");
    // A tournament whose first page was lost: SQLite's pages past it, zero bytes among them.
    WriteBytes(dir.File("lost.korvalen"), std::string("\x0d\x00\x00\x00\x01\x0f\xf4\x00|A|", 11));
    WriteBytes(dir.File("empty.korvalen"), "");
    // A table file keeps its format whatever it is called, and so does a text named as a database.
    EXPECT_EQ(FormatOfFile(dir.File("cup.korvalen")), TournamentFormat::Table);
    EXPECT_EQ(FormatOfFile(dir.File("cup.txt")), TournamentFormat::Table);
    EXPECT_EQ(FormatOfFile(dir.File("missing.korvalen")), TournamentFormat::Table);
    for (const char* name : {"lost.korvalen", "empty.korvalen"}) {
        const std::string message = MessageOf([&] { FormatOfFile(dir.File(name)); });
        EXPECT_NE(message.find("не турнир Korvalen и не файл таблицы"), std::string::npos) << name << ": " << message;
    }
}

TEST(TournamentFile, DatabaseBytesAreReadWithTheSameChecks) {
    TempDir dir;
    const std::string path = dir.File("cup.korvalen");
    TournamentFile::Create(path, SmallSeason()).reset();
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(TournamentFile::ReadBytes(bytes), SmallSeason());
    EXPECT_THROW(TournamentFile::ReadBytes(bytes.substr(0, 200)), AppError);
    EXPECT_THROW(TournamentFile::ReadBytes(""), AppError);
}

} // namespace
} // namespace korvalen
