// A save rewrites the file the user chose, not a new file of the same name: its inode, hard links,
// owner, group, mode and extended attributes stay, whoever saves it and wherever it lies.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "files/FileIo.h"
#include "model/Cp1251.h"
#include "support/ChildProcess.h"
#include "support/FileChecks.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing::Listing;
using testing::ReadBytes;
using testing::RunInChild;
using testing::TempDir;
using testing::WriteBytes;

constexpr const char* kAttribute = "user.korvalen.note";
constexpr std::string_view kAttributeValue = "kept";

// What a user may rely on staying the same when a file is saved.
struct Identity {
    ino_t inode = 0;
    nlink_t links = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::string attribute; // the value of kAttribute, or empty
    bool operator==(const Identity&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Identity& id) {
    return os << "inode " << id.inode << ", links " << id.links << ", owner " << id.owner << ", group "
              << id.group << ", mode " << std::oct << id.mode << std::dec << ", attribute '" << id.attribute
              << "'";
}

Identity IdentityOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    Identity id{st.st_ino, st.st_nlink, st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777), {}};
    char value[64];
    const ssize_t size = ::getxattr(path.c_str(), kAttribute, value, sizeof value);
    if (size > 0) {
        id.attribute.assign(value, static_cast<std::size_t>(size));
    }
    return id;
}

// False where the file system keeps no user attributes; the rest of a test still holds there.
bool SetAttribute(const std::string& path) {
    return ::setxattr(path.c_str(), kAttribute, kAttributeValue.data(), kAttributeValue.size(), 0) == 0;
}

void Own(const std::string& path, uid_t owner, gid_t group, mode_t mode) {
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

TEST(SaveKeepsFileTest, AHardLinkedFileIsRewrittenItselfAndBothNamesShowTheNewContent) {
    TempDir dir;
    const std::string name = dir.File("table.txt");
    const std::string other = dir.File("copy-of-table.txt");
    WriteBytes(name, "old content\r\n");
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    fs::create_hard_link(name, other);
    const bool attributes = SetAttribute(name);
    const Identity before = IdentityOf(name);

    WriteFileAtomically(name, "new content\r\n");
    EXPECT_EQ(IdentityOf(name), before);
    EXPECT_EQ(before.links, 2u);
    EXPECT_EQ(ReadBytes(other), "new content\r\n");
    EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"copy-of-table.txt", "table.txt"}));
    if (attributes) {
        EXPECT_EQ(before.attribute, kAttributeValue);
    }
}

// The new file that replaces a file of one link gets its owner, group, mode and attributes.
TEST(SaveKeepsFileTest, AFileReplacedByANewOneKeepsModeAndAttributes) {
    TempDir dir;
    const std::string name = dir.File("table.txt");
    WriteBytes(name, "old");
    ASSERT_EQ(::chmod(name.c_str(), 0604), 0);
    if (!SetAttribute(name)) {
        GTEST_SKIP() << "no user attributes on this file system";
    }
    Identity expected = IdentityOf(name);
    WriteFileAtomically(name, "new");
    expected.inode = IdentityOf(name).inode;
    EXPECT_EQ(IdentityOf(name), expected);
    EXPECT_EQ(ReadBytes(name), "new");
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"table.txt"});
}

// A file mounted over another name cannot be renamed over (EBUSY), but it can be written.
TEST(SaveKeepsFileTest, ABindMountedFileIsSavedInPlace) {
    TempDir dir;
    const std::string source = dir.File("real.txt");
    const std::string mounted = dir.File("mounted.txt");
    WriteBytes(source, "old");
    WriteBytes(mounted, "hidden below the mount");
    if (::mount(source.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "cannot bind-mount here";
    }
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mounted};
    const Identity before = IdentityOf(mounted);
    WriteFileAtomically(mounted, "new");
    EXPECT_EQ(ReadBytes(source), "new");
    EXPECT_EQ(IdentityOf(mounted), before);
    EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"mounted.txt", "real.txt"}));
}

// Two users made for the test: the owner of the files, and a saver who is a member of the owner's
// group. Only root can make them and act as them.
class OtherUsersTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "making users and acting as them needs root";
        }
        if (std::system("command -v useradd >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "no useradd";
        }
        const std::string suffix = std::to_string(::getpid());
        ownerName_ = "kvowner" + suffix;
        saverName_ = "kvsaver" + suffix;
        const std::string quiet = " >/dev/null 2>&1";
        const std::string add =
            "useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin --user-group ";
        ASSERT_EQ(std::system((add + ownerName_ + quiet).c_str()), 0);
        made_ = 1;
        ASSERT_EQ(std::system((add + "--groups " + ownerName_ + " " + saverName_ + quiet).c_str()), 0);
        made_ = 2;
        // getpwnam answers in one static record: each answer is copied before the next question.
        const passwd* owner = ::getpwnam(ownerName_.c_str());
        ASSERT_NE(owner, nullptr);
        ownerUid_ = owner->pw_uid;
        ownerGid_ = owner->pw_gid;
        const passwd* saver = ::getpwnam(saverName_.c_str());
        ASSERT_NE(saver, nullptr);
        saverUid_ = saver->pw_uid;
        saverGid_ = saver->pw_gid;
        ASSERT_NE(ownerUid_, saverUid_);
        // The test's folder must be open to the saver, and the saver needs a state folder of its own.
        Own(dir_.Path().string(), 0, 0, 0755);
        state_ = dir_.File("state");
        fs::create_directory(state_);
        Own(state_, saverUid_, saverGid_, 0700);
    }

    void TearDown() override {
        const std::string quiet = " >/dev/null 2>&1";
        if (made_ >= 2) {
            std::system(("userdel " + saverName_ + quiet).c_str());
        }
        if (made_ >= 1) {
            std::system(("userdel " + ownerName_ + quiet).c_str());
            std::system(("groupdel " + ownerName_ + quiet).c_str());
        }
    }

    // Saves `bytes` to `path` as the saver, with its own group and the owner's group.
    std::string SaveAsSaver(const std::string& path, std::string_view bytes) {
        return RunInChild([&] {
                   const gid_t groups[] = {saverGid_, ownerGid_};
                   if (::setgroups(2, groups) != 0 || ::setgid(saverGid_) != 0 || ::setuid(saverUid_) != 0) {
                       throw std::runtime_error("could not become the saver");
                   }
                   ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
                   WriteFileAtomically(path, bytes);
               })
            .report;
    }

    // Makes `folder` with `mode` and in it the owner's group-writable file "table.txt".
    std::string OwnersFileIn(const std::string& folder, uid_t folderOwner, mode_t folderMode) {
        fs::create_directory(folder);
        Own(folder, folderOwner, folderOwner == 0 ? 0 : ownerGid_, folderMode);
        const std::string name = folder + "/table.txt";
        WriteBytes(name, "the owner's table\r\n");
        Own(name, ownerUid_, ownerGid_, 0664);
        attributes_ = SetAttribute(name);
        return name;
    }

    void ExpectKept(const std::string& name, const Identity& before) {
        EXPECT_EQ(ReadBytes(name), "saved by a member of the group\r\n");
        EXPECT_EQ(IdentityOf(name), before);
        EXPECT_EQ(before.owner, ownerUid_);
        EXPECT_EQ(before.group, ownerGid_);
        if (attributes_) {
            EXPECT_EQ(before.attribute, kAttributeValue);
        }
        EXPECT_EQ(Listing(fs::path(name).parent_path()), std::set<std::string>{"table.txt"});
        EXPECT_TRUE(!fs::exists(state_ + "/korvalen") || fs::is_empty(state_ + "/korvalen"));
    }

    TempDir dir_;
    std::string ownerName_, saverName_, state_;
    uid_t ownerUid_ = 0, saverUid_ = 0;
    gid_t ownerGid_ = 0, saverGid_ = 0;
    int made_ = 0;
    bool attributes_ = false;
};

TEST_F(OtherUsersTest, AGroupWritableFileOfAnotherUserStaysTheirs) {
    const std::string name = OwnersFileIn(dir_.File("shared"), ownerUid_, 0775);
    const Identity before = IdentityOf(name);
    EXPECT_EQ(SaveAsSaver(name, "saved by a member of the group\r\n"), "ok");
    ExpectKept(name, before);
}

TEST_F(OtherUsersTest, AFileOfAnotherUserInAStickyFolderIsSaved) {
    const std::string name = OwnersFileIn(dir_.File("sticky"), 0, 01777);
    const Identity before = IdentityOf(name);
    EXPECT_EQ(SaveAsSaver(name, "saved by a member of the group\r\n"), "ok");
    ExpectKept(name, before);
}

TEST_F(OtherUsersTest, AWritableFileInAFolderTheSaverMayNotWriteIsSaved) {
    const std::string name = OwnersFileIn(dir_.File("closed"), 0, 0755);
    const Identity before = IdentityOf(name);
    EXPECT_EQ(SaveAsSaver(name, "saved by a member of the group\r\n"), "ok");
    ExpectKept(name, before);
}

TEST_F(OtherUsersTest, AFileTheSaverMayOnlyReadIsRefused) {
    const std::string name = OwnersFileIn(dir_.File("shared"), ownerUid_, 0775);
    Own(name, ownerUid_, ownerGid_, 0644);
    const Identity before = IdentityOf(name);
    EXPECT_EQ(SaveAsSaver(name, "saved by a member of the group\r\n"), "File access denied");
    EXPECT_EQ(ReadBytes(name), "the owner's table\r\n");
    EXPECT_EQ(IdentityOf(name), before);
}

// Without root the same folder can be made by the test's own user.
TEST(SaveKeepsFileTest, AWritableFileInAFolderTheUserMayNotWriteIsSavedInPlace) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write any folder; OtherUsersTest covers this as another user";
    }
    TempDir dir;
    const std::string folder = dir.File("closed");
    fs::create_directory(folder);
    const std::string name = folder + "/table.txt";
    WriteBytes(name, "old");
    const bool attributes = SetAttribute(name);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const std::string state = dir.File("state");
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    const Identity before = IdentityOf(name);
    WriteFileAtomically(name, "new");
    ::unsetenv("XDG_STATE_HOME");
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadBytes(name), "new");
    EXPECT_EQ(IdentityOf(name), before);
    if (attributes) {
        EXPECT_EQ(before.attribute, kAttributeValue);
    }
    EXPECT_TRUE(fs::is_empty(state + "/korvalen"));
}

// Neither the file's folder nor the state folder can take the backup that an in-place save needs:
// the save says so and why for each, and writes nothing. Root, whom no folder refuses, saves as
// the unprivileged user "nobody" in a child.
TEST(SaveKeepsFileTest, NoFolderForTheBackupIsSaidAndTheFileIsNotTouched) {
    TempDir dir;
    const std::string folder = dir.File("closed");
    const std::string locked = dir.File("locked");
    fs::create_directory(folder);
    fs::create_directory(locked);
    const std::string name = folder + "/table.txt";
    WriteBytes(name, "old");
    ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
    const bool root = ::geteuid() == 0;
    const mode_t closed = root ? 0755 : 0555; // root's folders stay closed to nobody either way
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), closed), 0);
    ASSERT_EQ(::chmod(locked.c_str(), closed), 0);
    const std::string state = locked + "/state";
    const std::string report = RunInChild([&] {
                                   if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                                       throw std::runtime_error("could not become nobody");
                                   }
                                   ::setenv("XDG_STATE_HOME", state.c_str(), 1);
                                   WriteFileAtomically(name, "new");
                               }).report;
    ::chmod(folder.c_str(), 0755);
    ::chmod(locked.c_str(), 0755);
    if (report == "could not become nobody") {
        GTEST_SKIP() << report;
    }
    EXPECT_EQ(report,
              Win1251("Файл \"") + name +
                  Win1251("\" не сохранён: перед записью на его место нужна резервная копия его "
                          "содержимого, а сделать её негде. В папке файла: нет права на запись. В папке \"") +
                  state +
                  Win1251("/korvalen\": её не удалось создать (нет права на запись). Файл не изменён"));
    EXPECT_EQ(ReadBytes(name), "old");
    EXPECT_EQ(Listing(folder), std::set<std::string>{"table.txt"});
    EXPECT_FALSE(fs::exists(state));
}

} // namespace
} // namespace korvalen
