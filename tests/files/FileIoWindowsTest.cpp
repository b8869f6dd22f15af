// Reading and saving on Windows: the system's own ways for a save to fail or to lose something.
#include "files/FileIo.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "files/WindowsErrors.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "support/FailingWriter.h"
#include "support/FileChecks.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing::CodeOf;
using testing::FailingWriter;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::wstring Wide(const std::string& utf8) {
    // A path built from a plain std::string on Windows is read in the system's narrow code page.
    // The char8_t string makes it UTF-8.
    const std::u8string u8(utf8.begin(), utf8.end());
    return fs::path(u8).wstring();
}

// Names are compared as the UTF-16 that Windows stores, so no conversion can hide a wrongly
// written name.
std::set<std::wstring> Listing(const fs::path& folder) {
    std::set<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().wstring());
    }
    return names;
}

// The message of the refusal the operation throws, or "" when nothing is thrown.
std::string RefusalOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const RefusedFileError& e) {
        return e.what();
    } catch (const AppError& e) {
        // The failure is recorded here, and the "" returned afterwards fails the caller's
        // comparison with the expected message as well.
        ADD_FAILURE() << "another error instead of a refusal: " << e.what();
    }
    return "";
}

// Another program's handle on a file, held for the life of the object.
class HeldOpen {
public:
    // The handle asks for both reading and writing, so anyone who opens the file later must share
    // both. The share argument says what this holder allows others in turn.
    HeldOpen(const std::string& path, DWORD share)
        : handle_(::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        // A constructor has no return value, so the ASSERT macros, which return from the function,
        // cannot be used here.
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
    }
    ~HeldOpen() { ::CloseHandle(handle_); }
    // A copy would close the same handle a second time.
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

private:
    HANDLE handle_;
};

class FileIoWindowsTest : public ::testing::Test {
protected:
    /// `name` in the folder, joined as text: a path would take "a:" for a drive.
    std::string Inside(const std::string& name) const {
        const std::u8string folder = dir_.Path().u8string();
        return std::string(folder.begin(), folder.end()) + "\\" + name;
    }

    TempDir dir_;
    // Built from dir_, so it must be declared after it: members are initialised in the order of
    // their declaration.
    const std::string table_ = dir_.File("table.txt");
};

TEST(WindowsErrorsTest, ErrorsMapOntoTheCodeTableByMeaning) {
    const struct {
        DWORD error;
        // Holds nullopt for an error that has no counterpart in the code table.
        std::optional<int> code;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, 2},       {ERROR_PATH_NOT_FOUND, 3},
        {ERROR_INVALID_NAME, 3},         {ERROR_FILENAME_EXCED_RANGE, 3},
        {ERROR_INVALID_DRIVE, 3},        {ERROR_TOO_MANY_OPEN_FILES, 4},
        {ERROR_ACCESS_DENIED, 5},        {ERROR_SHARING_VIOLATION, 5},
        {ERROR_LOCK_VIOLATION, 5},       {ERROR_UNABLE_TO_REMOVE_REPLACED, 5},
        {ERROR_DISK_FULL, 101},          {ERROR_HANDLE_DISK_FULL, 101},
        {ERROR_NOT_READY, std::nullopt}, {ERROR_INVALID_PARAMETER, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IoCodeForWindowsError(c.error), c.code) << "error " << c.error;
    }
    EXPECT_STREQ(IoErrorFromWindowsError(ERROR_SHARING_VIOLATION).what(), "File access denied");
}

TEST(WindowsErrorsTest, AnErrorOutsideTheTableKeepsItsNumberAndTheSystemsWords) {
    // 100 and 106 are codes of the table too, with other meanings there.
    for (const DWORD error :
         {DWORD{ERROR_NOT_READY}, DWORD{ERROR_TOO_MANY_SEMAPHORES}, DWORD{ERROR_SEM_USER_LIMIT}}) {
        const IoError e = IoErrorFromWindowsError(error);
        // The code is the Windows number itself, so 100 here does not mean what 100 means in the
        // table; the text after the number tells them apart.
        EXPECT_EQ(e.Code(), static_cast<int>(error));
        const std::string prefix = "I/O error " + std::to_string(error) + ": ";
        EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix) << e.what();
        EXPECT_GT(std::string(e.what()).size(), prefix.size());
        // Windows ends its own message texts with a line break, which must not get into ours.
        EXPECT_NE(std::string(e.what()).back(), '\n');
    }
}

TEST_F(FileIoWindowsTest, ReadOfANameWindowsCannotHoldIsAnInvalidName) {
    // The zero byte needs the explicit length 7, or the string would stop after "a". The last two
    // cases go over the 255 characters of one name, first in the file name and then in a folder
    // name.
    const std::string cases[] = {
        Inside("a?b.txt"),
        Inside("a*b.txt"),
        std::string("\xFF\xFE.txt"), // not UTF-8
        std::string("a\0b.txt", 7),
        dir_.File(std::string(256, 'n')),
        dir_.File(std::string(300, 'n') + "/t.txt"),
    };
    for (const auto& path : cases) {
        EXPECT_EQ(CodeOf([&] { ReadFileBytes(path); }), 3) << path;
    }
}

TEST_F(FileIoWindowsTest, ReadRefusesDevicesAndPipesByName) {
    // The pipe has to exist while the cases run, so that its name leads to a real pipe. The handle
    // is closed only after the last case.
    const HANDLE server =
        ::CreateNamedPipeW(L"\\\\.\\pipe\\korvalen-test", PIPE_ACCESS_DUPLEX, 0, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    // Reserved names count with a folder in front as well, as "nul" in the test folder shows. The
    // pipe has its own word in the message, the others are called a device.
    const struct {
        std::string path;
        const char* kind;
    } cases[] = {
        {"CON", "устройство"},
        {"NUL", "устройство"},
        {dir_.File("nul"), "устройство"},
        {"\\\\.\\C:", "устройство"},
        {"\\\\.\\pipe\\korvalen-test", "именованный канал"},
    };
    for (const auto& c : cases) {
        // Only the Russian words are converted to CP1251; the path goes into the message as it was
        // given.
        EXPECT_EQ(RefusalOf([&] { ReadFileBytes(c.path); }),
                  Win1251("Файл \"") + c.path + Win1251("\" нельзя открыть: это ") + Win1251(c.kind) +
                      Win1251(", а не обычный файл"))
            << c.path;
    }
    ::CloseHandle(server);
}

// The temporary is hidden until it takes the target's place; a new file must not keep that.
TEST_F(FileIoWindowsTest, ASavedNewFileIsNotHidden) {
    WriteFileAtomically(table_, "first\r\n");
    EXPECT_EQ(ReadBytes(table_), "first\r\n");
    // If the file were missing, the call would return a value with all bits set, so this check
    // fails in that case too.
    EXPECT_EQ(::GetFileAttributesW(Wide(table_).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(FileIoWindowsTest, ACyrillicNameIsTheSameFileForEveryProgram) {
    const std::string name = "Кубок области.txt"; // UTF-8, as the windows give it
    WriteFileAtomically(dir_.File(name), "1|Север||0|0|0|\r\n");
    WriteFileAtomically(dir_.File(name), "2|Юг||0|0|0|\r\n");
    // Reading back through ReadFileBytes would succeed even if both calls garbled the name in the
    // same way. The UTF-16 name on disk shows that other programs see the right one, and the
    // single entry shows that the second save found the first file.
    EXPECT_EQ(Listing(dir_.Path()),
              std::set<std::wstring>{
                  L"\x041a\x0443\x0431\x043e\x043a \x043e\x0431\x043b\x0430\x0441\x0442\x0438.txt"});
    EXPECT_EQ(ReadFileBytes(dir_.File(name)), "2|Юг||0|0|0|\r\n");
}

TEST_F(FileIoWindowsTest, ReplacingKeepsTheTargetsAttributes) {
    WriteBytes(table_, "old");
    // Here the user's own file is hidden, so the flag must survive the save, unlike for a new
    // file, where it must be gone.
    ASSERT_TRUE(::SetFileAttributesW(Wide(table_).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    WriteFileAtomically(table_, "new");
    EXPECT_EQ(ReadBytes(table_), "new");
    EXPECT_NE(::GetFileAttributesW(Wide(table_).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// A program that lets others delete the file it has open lets a save replace it; any other one
// keeps the file as it is, and the save says so without having written a byte of it.
TEST_F(FileIoWindowsTest, AFileHeldOpenByAnotherProgramIsReplacedOnlyWhereItAllows) {
    // Sharing for reading and writing is not enough: replacing a file takes its name away from the
    // old one, which Windows allows only under FILE_SHARE_DELETE. Code 0 stands for a save that
    // threw nothing.
    const struct {
        DWORD share;
        int code;
    } cases[] = {
        {0, 5},
        {FILE_SHARE_READ, 5},
        {FILE_SHARE_READ | FILE_SHARE_WRITE, 5},
        {FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0},
    };
    for (const auto& c : cases) {
        WriteBytes(table_, "old");
        {
            // The inner block closes this handle before the content is checked, since with share 0
            // the reading below would be refused as well.
            HeldOpen other(table_, c.share);
            EXPECT_EQ(CodeOf([&] { WriteFileAtomically(table_, "new"); }), c.code) << "share " << c.share;
        }
        EXPECT_EQ(ReadBytes(table_), c.code == 0 ? "new" : "old") << "share " << c.share;
        EXPECT_EQ(Listing(dir_.Path()), std::set<std::wstring>{L"table.txt"});
    }
}

// Reading shares the file with every other program: only one that shares nothing keeps it from us.
TEST_F(FileIoWindowsTest, AFileHeldOpenByAnotherProgramIsReadUnlessItSharesNothing) {
    WriteBytes(table_, "content");
    {
        // The holder has write access, so this read works only if the reader, too, allows others
        // to write.
        HeldOpen other(table_, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_EQ(ReadFileBytes(table_), "content");
    }
    HeldOpen other(table_, 0);
    EXPECT_EQ(CodeOf([&] { ReadFileBytes(table_); }), 5);
}

TEST_F(FileIoWindowsTest, AReadOnlyFileIsRefusedAndKept) {
    WriteBytes(table_, "old");
    ASSERT_TRUE(::SetFileAttributesW(Wide(table_).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(CodeOf([&] { WriteFileAtomically(table_, "new"); }), 5);
    EXPECT_EQ(ReadBytes(table_), "old");
    // The save may not clear the flag on its way to failing.
    EXPECT_NE(::GetFileAttributesW(Wide(table_).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(Listing(dir_.Path()), std::set<std::wstring>{L"table.txt"});
    ::SetFileAttributesW(Wide(table_).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileIoWindowsTest, NamesWithCharactersWindowsForbidsAreInvalid) {
    // A colon inside a name is special: on NTFS "a:b.txt" means a stream called b.txt in a file
    // "a", so without a check the save could succeed and leave an odd file. The empty listing at
    // the end would show that file.
    for (const char* name : {"a?b.txt", "a*b.txt", "a<b.txt", "a>b.txt", "a|b.txt", "a\"b.txt", "a:b.txt",
                             "a\tb.txt", "\xFF\xFE.txt"}) {
        EXPECT_EQ(CodeOf([&] { WriteFileAtomically(Inside(name), "x"); }), 3) << name;
    }
    EXPECT_TRUE(Listing(dir_.Path()).empty());
}

TEST_F(FileIoWindowsTest, ANameNearTheLimitStillSaves) {
    // The name has 254 characters, one below the limit. A temporary named by adding a suffix to it
    // would be too long, so its name cannot be made that way.
    const std::string name = std::string(250, 'n') + ".txt";
    WriteFileAtomically(dir_.File(name), "x");
    // The second save covers replacing a file, the first only creating one.
    WriteFileAtomically(dir_.File(name), "y");
    EXPECT_EQ(ReadFileBytes(dir_.File(name)), "y");
    EXPECT_EQ(Listing(dir_.Path()).size(), 1u);
}

TEST_F(FileIoWindowsTest, SaveRefusesDevicesAndPipes) {
    // "aux" is reserved in every folder, so a path into the test folder does not make it an
    // ordinary file.
    for (const std::string& path : {std::string("NUL"), std::string("CON"), dir_.File("aux")}) {
        EXPECT_EQ(RefusalOf([&] { WriteFileAtomically(path, "x"); }),
                  Win1251("В \"") + path + Win1251("\" нельзя сохранить: это устройство, а не обычный файл"))
            << path;
    }
    EXPECT_TRUE(Listing(dir_.Path()).empty());
}

TEST_F(FileIoWindowsTest, AFullDiskKeepsTheOldFileAndLeavesNoTemporary) {
    for (const DWORD error : {DWORD{ERROR_DISK_FULL}, DWORD{ERROR_HANDLE_DISK_FULL}}) {
        // A budget of 0 fails before any byte is written, 3 after "new" of "new content".
        for (const long long budget : {0LL, 3LL}) {
            WriteBytes(table_, "old content");
            FailingWriter writer(budget, static_cast<int>(error));
            EXPECT_EQ(CodeOf([&] { WriteFileAtomically(table_, "new content", writer); }), 101);
            EXPECT_EQ(ReadBytes(table_), "old content");
            EXPECT_EQ(Listing(dir_.Path()), std::set<std::wstring>{L"table.txt"});
        }
    }
    const std::string fresh = dir_.File("fresh.txt");
    EXPECT_EQ(CodeOf([&] { WriteFileAtomically(fresh, "new", FailingWriter(1, ERROR_DISK_FULL)); }), 101);
    // With no old file to keep, a failed save must not leave a one-byte beginning under the new
    // name.
    EXPECT_FALSE(fs::exists(dir_.Path() / "fresh.txt"));
}

// A real full disk, on the small drive the test script gives where it may mount one.
TEST(FileIoFullDiskTest, ASaveThatFillsTheDriveKeepsTheOldFileAndLeavesNoTemporary) {
    const char* drive = std::getenv("KORVALEN_FULL_DRIVE");
    if (drive == nullptr) {
        GTEST_SKIP() << "no small drive to fill";
    }
    // The names are joined with no separator, so the variable's value must end in one, as "X:\"
    // does.
    const std::string table = std::string(drive) + "table.txt";
    const std::string fresh = std::string(drive) + "fresh.txt";
    // This is 1 MiB, 1048576 bytes. The drive must have less free space than that but still room
    // for the three bytes of "old".
    const std::string big(std::size_t{1} << 20, 'n');
    WriteFileAtomically(table, "old");
    EXPECT_EQ(CodeOf([&] { WriteFileAtomically(table, big); }), 101);
    EXPECT_EQ(CodeOf([&] { WriteFileAtomically(fresh, big); }), 101);
    EXPECT_EQ(ReadFileBytes(table), "old");
    // The listing covers the whole drive, so it must be empty when the test starts.
    EXPECT_EQ(Listing(drive), std::set<std::wstring>{L"table.txt"});
    // Leaves the drive empty again for the next run.
    fs::remove(Wide(table));
}

} // namespace
} // namespace korvalen
