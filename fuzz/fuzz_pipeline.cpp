// The whole road of an arbitrary table file: read it, rebuild the cross table, show the standings,
// record one game between two of its teams (or a name it lacks) with an arbitrary score and field,
// and confirm its names as a new team list. Checked: every grid holds exactly the cells its writer owes it
// and nothing outside its counts, nothing past the store's last team is touched, failures carry only the
// documented messages, and a failed recording changes neither the store nor the grid.
//
// Input: byte 0 picks the winner, byte 1 the loser, byte 2 the field, bytes 3-7 are the score text,
// the rest is the table file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "files/TableFile.h"
#include "grid/StringGrid.h"
#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/GameHistory.h"
#include "tables/CrossTable.h"
#include "tables/NameIndex.h"
#include "tables/RecordGame.h"
#include "tables/Standings.h"

using namespace korvalen;
using namespace korvalen::fuzz;

namespace {

// Grids up to this many teams are compared cell by cell; larger ones by counts and cell totals.
constexpr int FullCheckTeams = 40;

int Measure(std::string_view text) {
    int width = 0;
    for (unsigned char c : text) {
        width += 1 + c % 5;
    }
    return width;
}

using Cells = std::map<std::pair<int, int>, std::string>; // (col, row) -> non-empty text

struct GridState {
    int rows = 0;
    int cols = 0;
    int fixedRows = 0;
    long long stored = 0;
    std::optional<Cells> cells;
    std::vector<int> widths;

    friend bool operator==(const GridState&, const GridState&) = default;
};

GridState Snapshot(const StringGrid& grid, bool full) {
    GridState state{grid.RowCount(), grid.ColCount(), grid.FixedRows(), grid.StoredCellCount(), {}, {}};
    if (full) {
        state.cells.emplace();
        for (int r = 0; r < state.rows; ++r) {
            for (int c = 0; c < state.cols; ++c) {
                if (!grid.Cell(c, r).empty()) {
                    (*state.cells)[{c, r}] = grid.Cell(c, r);
                }
            }
        }
        for (int c = 0; c < state.cols; ++c) {
            state.widths.push_back(grid.ColWidth(c));
        }
    }
    return state;
}

void Put(Cells& cells, int col, int row, const std::string& text) {
    if (text.empty()) {
        cells.erase({col, row});
    } else {
        cells[{col, row}] = text;
    }
}

// The grid must hold exactly `expected` inside its counts, nothing outside them, and every column
// must be as wide as its widest text plus 5.
void CheckGrid(const StringGrid& grid, const Cells& expected, std::string_view what) {
    const GridState state = Snapshot(grid, true);
    KORVALEN_FUZZ_CHECK(*state.cells == expected, std::string(what) + ": cells differ");
    KORVALEN_FUZZ_CHECK(state.stored == static_cast<long long>(expected.size()),
                        std::string(what) + ": a cell is stored outside the counts");
    for (int c = 0; c < state.cols; ++c) {
        int widest = 0;
        for (int r = 0; r < state.rows; ++r) {
            widest = std::max(widest, Measure(grid.Cell(c, r)));
        }
        KORVALEN_FUZZ_CHECK(grid.ColWidth(c) == widest + 5,
                            std::string(what) + ": width of column " + std::to_string(c));
    }
}

// The frame of a cross table over `names`: the header with the place numbers, then each row's
// number and name.
Cells LayoutFrame(const std::vector<std::string>& names) {
    const int n = static_cast<int>(names.size());
    Cells cells;
    Put(cells, 0, 0, Win1251("№"));
    Put(cells, 1, 0, Win1251("Команда"));
    Put(cells, n + 2, 0, Win1251("М"));
    Put(cells, n + 3, 0, Win1251("О"));
    for (int i = 0; i < n; ++i) {
        Put(cells, i + 2, 0, std::to_string(i + 1));
        Put(cells, 0, i + 1, std::to_string(i + 1));
        Put(cells, 1, i + 1, names[i]);
    }
    return cells;
}

// The cells a cross-table layout over `teams` holds: the frame, decoded scores, goals, points.
Cells ExpectedLayout(const std::vector<kom>& teams) {
    const int n = static_cast<int>(teams.size());
    std::vector<std::string> names;
    for (const kom& team : teams) {
        names.push_back(team.nazv);
    }
    Cells cells = LayoutFrame(names);
    for (int j = 0; j < n; ++j) {
        for (const auto& [name, score] : RefDecode(teams[j].igry)) {
            for (int k = 0; k < n; ++k) {
                if (teams[k].nazv == name) {
                    Put(cells, k + 2, j + 1, score);
                }
            }
        }
        Put(cells, n + 2, j + 1, teams[j].zab + ":" + teams[j].prop);
        Put(cells, n + 3, j + 1, teams[j].ochki);
    }
    return cells;
}

bool IsAllowed(const std::vector<std::string>& allowed, const std::exception& error) {
    return std::any_of(allowed.begin(), allowed.end(),
                       [&](const std::string& message) { return SameMessage(error, message); });
}

// The standings: the first refused text (every ochki, then zab and prop team by team), or the ranking.
std::vector<kom> RefRank(const std::vector<kom>& teams, std::optional<std::string>& refused) {
    if (teams.size() < 2) {
        return teams;
    }
    for (const kom& t : teams) {
        if (!RefStrToInt(t.ochki)) {
            refused = t.ochki;
            return {};
        }
    }
    for (const kom& t : teams) {
        for (const std::string* text : {&t.zab, &t.prop}) {
            if (!RefStrToInt(*text)) {
                refused = *text;
                return {};
            }
        }
    }
    std::vector<kom> ranked = teams;
    std::stable_sort(ranked.begin(), ranked.end(), [](const kom& a, const kom& b) {
        const std::int64_t pa = *RefStrToInt(a.ochki), pb = *RefStrToInt(b.ochki);
        if (pa != pb) {
            return pa > pb;
        }
        const std::int64_t za = *RefStrToInt(a.zab), zb = *RefStrToInt(b.zab);
        const std::int64_t da = za - *RefStrToInt(a.prop), db = zb - *RefStrToInt(b.prop);
        if (da != db) {
            return da > db;
        }
        return za > zb;
    });
    return ranked;
}

void CheckStandings(const TeamStore& store, const std::vector<kom>& teams, bool full) {
    StringGrid SG2(Measure);
    ResetTable(SG2);
    const GridState before = Snapshot(SG2, true);
    std::optional<std::string> refused;
    const std::vector<kom> expected = RefRank(teams, refused);
    try {
        ShowStandings(store, SG2);
        KORVALEN_FUZZ_CHECK(!refused, "standings accepted " + refused.value_or(""));
    } catch (const ConvertError& error) {
        KORVALEN_FUZZ_CHECK(refused, "standings refused: " + std::string(error.what()));
        KORVALEN_FUZZ_CHECK(SameMessage(error, RefConvertMessage(*refused)), std::string(error.what()));
        KORVALEN_FUZZ_CHECK(Snapshot(SG2, true) == before, "a failed standings run changed SG2");
        return;
    }
    const int n = static_cast<int>(teams.size());
    KORVALEN_FUZZ_CHECK(SG2.ColCount() == n + 4 && SG2.RowCount() == n + 1, "SG2 counts");
    for (int p = 0; p < n; ++p) {
        const kom& team = expected[static_cast<std::size_t>(p)];
        KORVALEN_FUZZ_CHECK(SG2.Cell(1, p + 1) == team.nazv &&
                                SG2.Cell(n + 2, p + 1) == team.zab + ":" + team.prop &&
                                SG2.Cell(n + 3, p + 1) == team.ochki,
                            "ranking shown differs from points, difference, goals");
    }
    if (full) {
        CheckGrid(SG2, ExpectedLayout(expected), "SG2");
    }
}

// The store's slots hold `teams` and every later slot is still empty.
bool HoldsExactly(const TeamStore& store, const std::vector<kom>& teams) {
    if (store.Teams.size() != static_cast<std::size_t>(MaxTeams)) {
        return false;
    }
    if (!std::equal(teams.begin(), teams.end(), store.Teams.begin())) {
        return false;
    }
    return std::all_of(store.Teams.begin() + static_cast<long>(teams.size()), store.Teams.end(),
                       [](const kom& team) { return team == kom{}; });
}

struct Team {
    int index = -1; // the highest index whose name matches, -1 for none
    std::string name;
};

Team PickTeam(const std::vector<kom>& teams, std::uint8_t selector) {
    const int n = static_cast<int>(teams.size());
    Team team;
    const int pick = selector % (n + 1);
    team.name = pick < n ? teams[pick].nazv : Win1251("Нет такой");
    for (int i = 0; i < n; ++i) {
        if (teams[i].nazv == team.name) {
            team.index = i;
        }
    }
    return team;
}

// One AddGoals step of the step-by-step order, on the simulated record. Each text it converts goes into
// `converted`; a refused one ends the simulation, and so does a sum out of range, whose message goes
// into `overflows`.
bool SimulateGoals(kom& r, std::string_view score, std::vector<std::string>& converted,
                   std::vector<std::string>& overflows) {
    const std::string first(RefTrim(score.size() > 0 ? score.substr(0, 2) : std::string_view{}));
    const std::string second(RefTrim(score.size() > 3 ? score.substr(3, 2) : std::string_view{}));
    const auto outOfRange = [](std::int64_t v) {
        return v < INT32_MIN || v > INT32_MAX;
    };
    std::int64_t sums[2] = {0, 0};
    const std::string* pairs[2][2] = {{&first, &r.zab}, {&second, &r.prop}};
    for (int i = 0; i < 2; ++i) {
        for (const std::string* text : pairs[i]) {
            converted.push_back(*text);
            if (!RefStrToInt(*text)) {
                return false;
            }
        }
        const std::int32_t number = *RefStrToInt(*pairs[i][0]);
        const std::int32_t field = *RefStrToInt(*pairs[i][1]);
        sums[i] = std::int64_t{field} + number;
        if (outOfRange(sums[i])) {
            overflows.push_back(RefOverflowMessage(field, number));
        }
    }
    if (!overflows.empty()) {
        return false;
    }
    r.zab = std::to_string(sums[0]);
    r.prop = std::to_string(sums[1]);
    return true;
}

bool SimulatePoints(kom& r, int points, std::vector<std::string>& converted,
                    std::vector<std::string>& overflows) {
    converted.push_back(r.ochki);
    if (!RefStrToInt(r.ochki)) {
        return false;
    }
    const std::int64_t sum = std::int64_t{*RefStrToInt(r.ochki)} + points;
    if (sum > INT32_MAX) {
        overflows.push_back(RefOverflowMessage(*RefStrToInt(r.ochki), points));
        return false;
    }
    r.ochki = std::to_string(sum);
    return true;
}

void CheckRecordGame(TeamStore& store, StringGrid& SG, const std::uint8_t* control, bool full) {
    const std::vector<kom> teams(store.Teams.begin(), store.Teams.begin() + store.TeamCount);
    const Team winner = PickTeam(teams, control[0]);
    const Team loser = PickTeam(teams, control[1]);
    const std::string* fields[] = {&FieldHomeText(), &FieldAwayText(), &FieldNeutralText(), nullptr};
    const std::string* field = fields[control[2] % 4];
    const GameInput input{winner.name, loser.name, field ? *field : std::string("-"),
                          std::string(reinterpret_cast<const char*>(control + 3), 5)};

    const std::vector<kom> storeBefore = teams;
    const int countBefore = store.TeamCount;
    const GridState gridBefore = Snapshot(SG, full);

    // Simulate the step-by-step order on copies; every text converted so far may name a failure.
    std::vector<kom> simulated = storeBefore;
    Cells cells = gridBefore.cells.value_or(Cells{});
    std::vector<std::string> converted;
    std::vector<std::string> overflows;
    bool ok = winner.index >= 0 && loser.index >= 0;
    std::optional<std::string> label6;
    if (ok) {
        const int w = winner.index, l = loser.index, g = SG.ColCount() - 2;
        const std::string& s = input.score;
        const std::string mirrored = ReverseText(s);
        const std::string trimmedMirrored(RefTrim(mirrored));
        const bool home = input.field == FieldHomeText();
        const bool neutral = input.field == FieldNeutralText();
        if (home || neutral) {
            Put(cells, l + 2, w + 1, s);
            simulated[w].igry = AppendGameEntry(simulated[w].igry, simulated[l].nazv, s);
        }
        if (!home) {
            Put(cells, w + 2, l + 1, trimmedMirrored);
        }
        if (neutral) {
            const std::string winnerHistory = simulated[w].igry;
            simulated[l].igry = AppendGameEntry(simulated[l].igry, simulated[w].nazv, mirrored);
            label6 = winnerHistory;
        }
        ok = SimulateGoals(simulated[w], s, converted, overflows);
        if (ok) {
            Put(cells, g, w + 1, simulated[w].zab + ":" + simulated[w].prop);
        }
        ok = ok && SimulateGoals(simulated[l], mirrored, converted, overflows);
        if (ok) {
            Put(cells, g, l + 1, simulated[l].zab + ":" + simulated[l].prop);
        }
        if (ok && !home && !neutral) {
            simulated[l].igry = AppendGameEntry(simulated[l].igry, simulated[w].nazv, mirrored);
        }
        ok = ok && SimulatePoints(simulated[w], 3, converted, overflows);
        if (ok) {
            Put(cells, g + 1, w + 1, simulated[w].ochki);
        }
        ok = ok && SimulatePoints(simulated[l], 0, converted, overflows);
        if (ok) {
            Put(cells, g + 1, l + 1, simulated[l].ochki);
        }
    }

    GameOutcome outcome;
    try {
        outcome = RecordGame(store, SG, NameIndex(store.Teams.data(), store.TeamCount), input);
    } catch (const AppError& error) {
        KORVALEN_FUZZ_CHECK(!ok, "RecordGame refused a game the rules accept: " + std::string(error.what()));
        if (winner.index < 0 || loser.index < 0) {
            const std::string& unknown = winner.index < 0 ? winner.name : loser.name;
            KORVALEN_FUZZ_CHECK(SameMessage(error, RefUnknownTeamMessage(unknown)),
                                std::string(error.what()));
        } else {
            // The first sum out of range, or a text read after it, may be the one reported.
            std::vector<std::string> allowed(overflows.begin(),
                                             overflows.begin() + std::min<std::size_t>(1, overflows.size()));
            if (!converted.empty() && !RefStrToInt(converted.back())) {
                allowed.push_back(RefConvertMessage(converted.back()));
            }
            KORVALEN_FUZZ_CHECK(IsAllowed(allowed, error), "unexpected message " + std::string(error.what()));
        }
        KORVALEN_FUZZ_CHECK(HoldsExactly(store, storeBefore) && store.TeamCount == countBefore,
                            "a failed recording changed the store");
        KORVALEN_FUZZ_CHECK(Snapshot(SG, full) == gridBefore, "a failed recording changed SG");
        return;
    }
    KORVALEN_FUZZ_CHECK(ok, "RecordGame accepted a game the rules refuse");
    KORVALEN_FUZZ_CHECK(store.TeamCount == countBefore, "TeamCount changed");
    KORVALEN_FUZZ_CHECK(HoldsExactly(store, simulated), "the store differs from the recorded game");
    KORVALEN_FUZZ_CHECK(outcome.label6 == label6, "Label6 caption");
    KORVALEN_FUZZ_CHECK(SG.RowCount() == gridBefore.rows && SG.ColCount() == gridBefore.cols, "SG counts");
    if (full) {
        CheckGrid(SG, cells, "SG after recording");
    }
}

// OK in the team list window with the table's names: refused whole, naming the first name that
// holds a separator or a control character, or the teams start again from new records and the cross table
// shows only numbers and names.
void CheckApplyTeamList(TeamStore& store, StringGrid& SG, bool full) {
    const std::vector<kom> teams(store.Teams.begin(), store.Teams.begin() + store.TeamCount);
    std::vector<std::string> names;
    std::optional<std::string> refusal;
    for (const kom& team : teams) {
        names.push_back(team.nazv);
        // A separator or a control character (below code 32, DEL, byte 0x98 that stands for the
        // C1 control U+0098), the latter named by its code.
        const auto control = [](unsigned char code) { return code < 32 || code == 0x7f || code == 0x98; };
        std::size_t bad = 0;
        while (bad < team.nazv.size() &&
               std::string_view("|\\!").find(team.nazv[bad]) == std::string_view::npos &&
               !control(static_cast<unsigned char>(team.nazv[bad]))) {
            ++bad;
        }
        if (bad < team.nazv.size() && !refusal) {
            const unsigned char code = static_cast<unsigned char>(team.nazv[bad]);
            refusal = Win1251("Название команды \"") + team.nazv +
                      Win1251("\" содержит недопустимый символ ") +
                      (control(code) ? Win1251("с кодом ") + std::to_string(code)
                                 : "\"" + std::string(1, team.nazv[bad]) + "\"");
        }
    }
    const GridState gridBefore = Snapshot(SG, full);
    try {
        ApplyTeamList(store, SG, names);
    } catch (const AppError& error) {
        KORVALEN_FUZZ_CHECK(refusal, "OK refused clean names: " + std::string(error.what()));
        KORVALEN_FUZZ_CHECK(SameMessage(error, *refusal), std::string(error.what()));
        KORVALEN_FUZZ_CHECK(HoldsExactly(store, teams), "a refused list changed the store");
        KORVALEN_FUZZ_CHECK(Snapshot(SG, full) == gridBefore, "a refused list changed SG");
        return;
    }
    KORVALEN_FUZZ_CHECK(!refusal, "OK accepted " + refusal.value_or(""));
    const int n = static_cast<int>(names.size());
    std::vector<kom> fresh;
    for (int i = 0; i < n; ++i) {
        fresh.push_back(NewTeam(names[i], i + 1));
    }
    KORVALEN_FUZZ_CHECK(HoldsExactly(store, fresh), "the store after OK");
    KORVALEN_FUZZ_CHECK(SG.ColCount() == n + 4 && SG.RowCount() == n + 1, "SG counts after OK");
    if (full) {
        CheckGrid(SG, LayoutFrame(names), "SG after OK");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) {
        return 0;
    }
    const std::string_view file(reinterpret_cast<const char*>(data) + 8, size - 8);

    std::vector<kom> records;
    try {
        records = ParseTableFile(file);
    } catch (const CapacityError& error) {
        KORVALEN_FUZZ_CHECK(SameMessage(error, RefCapacityMessage(MaxTeams + 1)), std::string(error.what()));
        return 0;
    }
    const int n = static_cast<int>(records.size());
    const bool full = n <= FullCheckTeams;

    // One store for the whole run, emptied again after each input: building 6001 slots for every
    // input would cost more than the checks. Slots past the table stay empty, so any write there shows.
    static TeamStore store;
    struct Emptier {
        ~Emptier() {
            for (int i = 0; i < MaxTeams; ++i) {
                if (!(store.Teams[i] == kom{})) {
                    store.Teams[i] = kom{};
                }
            }
            store.TeamCount = 0;
            store.CurTeam = kom{};
        }
    } emptier;
    store.ReplaceTeams(records);
    KORVALEN_FUZZ_CHECK(store.TeamCount == n && static_cast<int>(store.Teams.size()) == MaxTeams,
                        "store size");

    StringGrid SG(Measure);
    ResetTable(SG);
    RebuildCrossTable(store, SG);
    SG.FitColumns();
    for (int j = 0; j < n; ++j) {
        KORVALEN_FUZZ_CHECK(SG.Cell(1, j + 1) == records[j].nazv, records[j].nazv);
    }
    KORVALEN_FUZZ_CHECK(SG.ColCount() == n + 4, "SG columns");
    KORVALEN_FUZZ_CHECK(SG.RowCount() == std::max(n + 1, 2), "SG rows");
    if (full) {
        CheckGrid(SG, ExpectedLayout(records), "SG after the rebuild");
    }

    CheckStandings(store, records, full);
    CheckRecordGame(store, SG, data, full);
    CheckApplyTeamList(store, SG, full);
    return 0;
}
