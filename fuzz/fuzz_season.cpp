// A season in any order: team lists confirmed, games recorded (known and unknown teams, any score
// and field), undo and redo, the standings, and saves whose disk fills up after an arbitrary number
// of bytes. Checked: a command that fails changes nothing (a Save as keeps only the chosen name); a
// save that succeeded reads back as the same teams and leaves the tournament unmodified; a save that
// failed leaves the file as the last good save wrote it; a game recorded or a list confirmed makes
// the tournament modified; undoing everything gives back the empty start, and redoing everything
// the last state the history holds.
//
// Input: a stream of commands, each an opcode byte followed by the bytes it consumes.

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "document/Tournament.h"
#include "files/FileIo.h"
#include "files/TableFile.h"
#include "model/Errors.h"
#include "tables/RecordGame.h"

using namespace korvalen;
using namespace korvalen::fuzz;

namespace {

constexpr int MaxCommands = 48;

// Lets `budget` bytes through, then fails every write as a full disk does; a negative budget never fails.
class FillingDisk final : public FileWriter {
public:
    std::size_t Write(std::intptr_t handle, std::string_view chunk, int& error) const override {
        if (budget_ == 0) {
            error = ENOSPC;
            return 0;
        }
        if (budget_ > 0 && static_cast<long long>(chunk.size()) > budget_) {
            chunk = chunk.substr(0, static_cast<std::size_t>(budget_));
        }
        const std::size_t written = SystemFileWriter().Write(handle, chunk, error);
        if (budget_ > 0) {
            budget_ -= static_cast<long long>(written);
        }
        return written;
    }
    mutable long long budget_ = -1;
};

struct Input {
    const std::uint8_t* data;
    std::size_t size;

    bool Empty() const { return size == 0; }
    std::uint8_t Next() {
        if (size == 0) {
            return 0;
        }
        --size;
        return *data++;
    }
    std::string Take(std::size_t count) {
        std::string text;
        while (count-- > 0 && size > 0) {
            text += static_cast<char>(Next());
        }
        return text;
    }
};

// Everything of the tournament that a window, a file or the menu can show.
struct Seen {
    std::vector<kom> teams;
    int rows, cols, fixed;
    std::vector<int> widths;
    std::vector<std::string> cells;
    std::string label6, fileName, undoText, redoText;
    FileKind kind;
    bool modified;

    bool SameTournament(const Seen& o) const {
        return teams == o.teams && rows == o.rows && cols == o.cols && fixed == o.fixed &&
               widths == o.widths && cells == o.cells && label6 == o.label6;
    }
    bool operator==(const Seen& o) const {
        return SameTournament(o) && fileName == o.fileName && undoText == o.undoText &&
               redoText == o.redoText && kind == o.kind && modified == o.modified;
    }
};

Seen SeenOf(const Tournament& t) {
    const TeamStore& store = t.Store();
    const StringGrid& sg = t.SG();
    Seen seen{std::vector<kom>(store.Teams.begin(), store.Teams.begin() + store.TeamCount),
              sg.RowCount(),
              sg.ColCount(),
              sg.FixedRows(),
              {},
              {},
              t.Label6(),
              t.FileName(),
              t.UndoText(),
              t.RedoText(),
              t.Kind(),
              t.IsModified()};
    for (int c = 0; c < sg.ColCount(); ++c) {
        seen.widths.push_back(sg.ColWidth(c));
        for (int r = 0; r < sg.RowCount(); ++r) {
            seen.cells.emplace_back(sg.Cell(c, r));
        }
    }
    return seen;
}

std::string Describe(const Seen& s) {
    return "teams " + std::to_string(s.teams.size()) + ", grid " + std::to_string(s.cols) + "x" +
           std::to_string(s.rows) + ", modified " + std::to_string(s.modified) + ", file '" + s.fileName +
           "'";
}

// A team name: mostly one of a few, sometimes any bytes (a bar or a control character is refused by OK).
std::string Name(Input& in) {
    static const char* const common[] = {"A", "B", "Зенит", " D ", "A", ""};
    const std::uint8_t pick = in.Next();
    if (pick < 200) {
        return common[pick % 6];
    }
    return in.Take(in.Next() % 6);
}

// A score as the score edit gives it: five places, blanks or ASCII digits, ":" in the middle.
std::string Score(Input& in) {
    static const char places[] = " 0123456789";
    std::string score(5, ' ');
    for (int i : {0, 1, 3, 4}) {
        score[i] = places[in.Next() % 11];
    }
    score[2] = ':';
    return score;
}

const std::string& FieldText(Input& in) {
    static const std::string other = "-";
    switch (in.Next() % 4) {
    case 0:
        return FieldHomeText();
    case 1:
        return FieldAwayText();
    case 2:
        return FieldNeutralText();
    default:
        return other;
    }
}

std::string ScratchFile() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/korvalen-season-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::abort();
        }
        return std::string(pattern);
    }();
    return folder + "/season.txt";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const std::string file = ScratchFile();
    ::unlink(file.c_str());
    std::string lastGood;
    bool saved = false;

    FillingDisk disk;
    Tournament t(disk);
    const Seen start = SeenOf(t);
    for (int command = 0; command < MaxCommands && !in.Empty(); ++command) {
        const std::uint8_t op = in.Next() % 8;
        const Seen before = SeenOf(t);
        try {
            switch (op) {
            case 0: {
                std::vector<std::string> names(in.Next() % 6);
                for (std::string& name : names) {
                    name = Name(in);
                }
                t.ApplyTeamList(names);
                KORVALEN_FUZZ_CHECK(t.IsModified(), "OK left the tournament unmodified");
                break;
            }
            case 1:
            case 2:
            case 3: {
                const std::string winner = Name(in);
                const std::string loser = Name(in);
                const std::string& field = FieldText(in);
                t.RecordGame({winner, loser, field, Score(in)});
                KORVALEN_FUZZ_CHECK(t.IsModified(), "a game left the tournament unmodified");
                break;
            }
            case 4:
                t.Undo();
                break;
            case 5:
                t.Redo();
                break;
            case 6:
                t.ShowStandings();
                KORVALEN_FUZZ_CHECK(SeenOf(t) == before, "the standings changed the tournament");
                break;
            default: {
                const std::uint8_t budget = in.Next();
                disk.budget_ = budget < 160 ? budget * 3 : -1;
                t.SaveAs(file);
                disk.budget_ = -1;
                lastGood = ReadFileBytes(file);
                saved = true;
                TeamStore reread;
                ReadTableFile(reread, file);
                const Seen now = SeenOf(t);
                KORVALEN_FUZZ_CHECK(std::vector<kom>(reread.Teams.begin(),
                                                     reread.Teams.begin() + reread.TeamCount) == now.teams,
                                    "the saved table reads back as other teams");
                KORVALEN_FUZZ_CHECK(!now.modified, "a good save left the tournament modified");
                break;
            }
            }
        } catch (const AppError& error) {
            disk.budget_ = -1;
            Seen now = SeenOf(t);
            if (op == 7) {
                KORVALEN_FUZZ_CHECK(now.fileName == file && now.kind == FileKind::Table,
                                    "a failed Save as did not keep the chosen name");
                now.fileName = before.fileName;
                now.kind = before.kind;
                const bool exists = ::access(file.c_str(), F_OK) == 0;
                KORVALEN_FUZZ_CHECK(exists == saved,
                                    "a failed save left a file where none was, or removed one");
                if (saved) {
                    KORVALEN_FUZZ_CHECK(ReadFileBytes(file) == lastGood,
                                        "a failed save changed the saved file");
                }
            }
            KORVALEN_FUZZ_CHECK(now == before, std::string(error.what()) + ": " + Describe(before) +
                                                   " became " + Describe(now));
        }
    }

    // The history covers the whole run: from the last command it holds, undoing everything gives
    // back the empty start, and redoing everything that last state again.
    while (t.CanRedo()) {
        t.Redo();
    }
    const Seen end = SeenOf(t);
    while (t.CanUndo()) {
        t.Undo();
    }
    const Seen undone = SeenOf(t);
    KORVALEN_FUZZ_CHECK(undone.SameTournament(start), "undoing everything: " + Describe(undone));
    if (!saved) {
        KORVALEN_FUZZ_CHECK(!undone.modified, "back at the unsaved start, yet modified");
    }
    while (t.CanRedo()) {
        t.Redo();
    }
    KORVALEN_FUZZ_CHECK(SeenOf(t).SameTournament(end), "redoing everything: " + Describe(SeenOf(t)));
    KORVALEN_FUZZ_CHECK(SeenOf(t).modified == end.modified,
                        "redoing everything changed the modification state");
    return 0;
}
