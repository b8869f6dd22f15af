#include "tables/NameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace korvalen {
namespace {

std::vector<int> Positions(const NameIndex& index, std::string_view name) {
    std::vector<int> positions;
    index.ForEach(name, [&positions](int pos) { positions.push_back(pos); });
    return positions;
}

TEST(NameIndex, FindsEveryTeamOfANameAsAScanWould) {
    // Repeated names, a name that is a prefix of another, the empty name and names with blanks.
    std::vector<kom> teams;
    for (int i = 0; i < 3000; ++i) {
        teams.push_back(NewTeam(i % 7 == 0 ? std::string() : "T" + std::to_string(i % 1000), i));
    }
    teams.push_back(NewTeam(" T1", 0));
    teams.push_back(NewTeam("T1 ", 0));
    // The same index from the records, from pointers to them and from views of their names.
    std::vector<const kom*> pointers;
    std::vector<std::string_view> names;
    for (const kom& team : teams) {
        pointers.push_back(&team);
        names.emplace_back(team.nazv);
    }
    const NameIndex indexes[] = {NameIndex(teams.data(), static_cast<int>(teams.size())), NameIndex(pointers),
                                 NameIndex(names)};
    for (const NameIndex& index : indexes) {
        EXPECT_EQ(index.Count(), static_cast<int>(teams.size()));
        for (const std::string name : {"", "T1", "T10", "T100", "T999", " T1", "T1 ", "t1", "T1000", "x"}) {
            std::vector<int> scanned;
            for (int pos = 0; pos < static_cast<int>(teams.size()); ++pos) {
                if (teams[pos].nazv == name) {
                    scanned.push_back(pos);
                }
            }
            EXPECT_EQ(Positions(index, name), scanned) << '"' << name << '"';
            EXPECT_EQ(index.Last(name), scanned.empty() ? -1 : scanned.back()) << '"' << name << '"';
        }
    }
}

TEST(NameIndex, FindsNamesOfEveryLengthAroundItsWordsOfEightBytes) {
    // A found name is compared by words of eight bytes, the last one overlapping the one before:
    // every length up to past three words, beside names one byte shorter or longer.
    std::vector<std::string> names;
    for (std::size_t size = 1; size <= 26; ++size) {
        std::string name;
        for (std::size_t i = 0; i < size; ++i) {
            name += static_cast<char>('a' + (i * 7 + size) % 26);
        }
        names.push_back(name);
    }
    const std::vector<std::string_view> views(names.begin(), names.end());
    const NameIndex index(views);
    for (std::size_t n = 0; n < names.size(); ++n) {
        EXPECT_EQ(Positions(index, names[n]), std::vector<int>{static_cast<int>(n)}) << names[n];
        EXPECT_TRUE(Positions(index, names[n] + names[n].back()).empty()) << names[n];
    }
}

TEST(NameIndex, ANameHashesByItsOwnBytesAloneWhereverItLies) {
    // The last bytes of a name are read as one word that reaches back into the name: a name of any
    // length, seen inside texts with different bytes around it, hashes as its own copy does, and a
    // change of any one of its bytes is seen.
    for (std::size_t size = 1; size <= 40; ++size) {
        std::string name;
        for (std::size_t i = 0; i < size; ++i) {
            name += static_cast<char>('A' + (i * 11 + size) % 26);
        }
        const std::size_t own = NameIndex::HashOf(name);
        for (const char around : {'\0', '!', '\xff'}) {
            const std::string framed = std::string(9, around) + name + std::string(9, around);
            EXPECT_EQ(NameIndex::HashOf(std::string_view(framed).substr(9, size)), own) << size;
        }
        for (std::size_t i = 0; i < size; ++i) {
            std::string changed = name;
            changed[i] = '#';
            EXPECT_NE(NameIndex::HashOf(changed), own) << size << " at " << i;
        }
    }
}

TEST(NameIndex, AnEmptyListFindsNothing) {
    const NameIndex index;
    EXPECT_TRUE(Positions(index, "").empty());
    EXPECT_EQ(index.Last(""), -1);
    EXPECT_EQ(index.Count(), 0);
}

} // namespace
} // namespace korvalen
