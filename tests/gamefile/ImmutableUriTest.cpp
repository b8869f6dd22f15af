// The URI by which a file that may not be written is opened unchanging: every name a user can
// give, on Linux and on Windows, must open that very file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gamefile/Sqlite.h"
#include "support/TempDir.h"

namespace korvalen {
namespace {

using testing::TempDir;

TEST(ImmutableFileUri, EveryKindOfNameIsAnAbsoluteUriWithTheEmptyAuthority) {
    const struct Case {
        const char* what;
        const char* path;
        bool windows;
        const char* uri;
    } cases[] = {
        {"a drive", "C:\\Турниры\\Кубок 1.korvalen", true,
         "file:///C:/%D0%A2%D1%83%D1%80%D0%BD%D0%B8%D1%80%D1%8B/%D0%9A%D1%83%D0%B1%D0%BE%D0%BA%201.korvalen"
         "?immutable=1"},
        {"a drive in small letters, forward slashes", "d:/cups/x.korvalen", true, "file:///d:/cups/x.korvalen?immutable=1"},
        {"a UNC share", "\\\\server\\share\\x.korvalen", true, "file:////server/share/x.korvalen?immutable=1"},
        {"a verbatim name keeps its backslashes", "\\\\?\\C:\\x.korvalen", true,
         "file:///%5C%5C%3F%5CC:%5Cx.korvalen?immutable=1"},
        {"a name relative to the folder", "cups\\x.korvalen", true, "file:cups/x.korvalen?immutable=1"},
        {"the characters a URI gives a meaning", "C:\\a#b%c&d=e+f;g.korvalen", true,
         "file:///C:/a%23b%25c%26d%3De%2Bf%3Bg.korvalen?immutable=1"},
        {"a POSIX path", "/home/anna/cup 1.korvalen", false, "file:///home/anna/cup%201.korvalen?immutable=1"},
        {"a POSIX path with two slashes in front", "//srv/x.korvalen", false, "file:////srv/x.korvalen?immutable=1"},
        {"a backslash and a question mark on POSIX are letters", "a\\b?.korvalen", false,
         "file:a%5Cb%3F.korvalen?immutable=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ImmutableFileUri(c.path, c.windows), c.uri);
    }
}

// Each of `names` is opened unchanging and must be the database made under its own name.
void ExpectEachOpensItsOwnFile(const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        {
            SqliteDb made(names[i], SqliteDb::Mode::Create);
            made.Exec(("PRAGMA user_version = " + std::to_string(i + 1)).c_str());
        }
        SqliteDb db(names[i], SqliteDb::Mode::Unchanging);
        EXPECT_EQ(db.QueryInt("PRAGMA user_version"), static_cast<std::int64_t>(i + 1));
    }
}

TEST(ImmutableFileUri, NamesWithBlanksAnyAlphabetAndTheUrisOwnCharactersOpenTheirFile) {
    TempDir dir;
    // A name without '%' next to one with it: an unescaped "%20" would open the first.
    ExpectEachOpensItsOwnFile({dir.File("Кубок района 2026.korvalen"), dir.File("Кубок%20района 2026.korvalen"),
                               dir.File("a#b.korvalen"), dir.File("a.korvalen")});
}

#ifdef _WIN32
TEST(ImmutableFileUri, AVerbatimNameOpensItsFile) {
    TempDir dir;
    std::string verbatim = "\\\\?\\" + dir.File("Кубок района.korvalen");
    ExpectEachOpensItsOwnFile({verbatim});
}

// The test's runner names a folder it shares as \\server\share\folder (under Wine: a link in the
// prefix's dosdevices\unc); without one there is nothing to open.
TEST(ImmutableFileUri, AFileOnAShareOpensItsFile) {
    const char* share = std::getenv("KORVALEN_UNC_FOLDER");
    if (!share || !*share) {
        GTEST_SKIP() << "no shared folder is named in KORVALEN_UNC_FOLDER";
    }
    std::string folder = share;
    if (folder.back() != '\\') {
        folder += '\\';
    }
    const std::string name = folder + "Кубок района.korvalen";
    ExpectEachOpensItsOwnFile({name});
    std::filesystem::remove(std::filesystem::path(std::u8string(name.begin(), name.end())));
}
#else
TEST(ImmutableFileUri, APathWithTwoSlashesInFrontOpensItsFile) {
    TempDir dir;
    ExpectEachOpensItsOwnFile({"/" + dir.File("cup.korvalen")});
}
#endif

} // namespace
} // namespace korvalen
