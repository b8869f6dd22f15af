#include "gamefile/TableReading.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/GameHistory.h"

namespace korvalen {

namespace {

std::string Quoted(std::string_view name) {
    return Win1251("«") + std::string(name) + Win1251("»");
}

// A game read from one entry, or from two when a mirrored pair is one neutral game.
struct Node {
    SeasonGame game;
    int teams[2] = {-1, -1}; // the histories holding it
};

struct Entry {
    int opponent = -1; // -1: no game
    std::string_view score;
    std::optional<std::int32_t> first;
    std::optional<std::int32_t> second;
    int node = -1;
};

bool Adds(std::string_view text, std::int64_t value) {
    const std::optional<std::int32_t> held = TryStrToInt(text);
    return held && *held == value;
}

// From this many teams on, their histories are read in pieces: at the capacity a third of a second
// on one thread, most of it the entries' lookups and numbers.
constexpr int TeamsPerPiece = 64;
constexpr int MostPieces = 64;

} // namespace

TableReading ReadTableGames(const kom* teams, int count, const ReadingChoices& choices,
                            std::int64_t enteredAt, const PieceRunner& run) {
    TableReading reading;
    // Per name, the last team of it and how many bear it: one search per history entry.
    struct Bearers {
        int last = -1;
        int count = 0;
    };
    std::unordered_map<std::string_view, Bearers> lastOfName;
    lastOfName.reserve(static_cast<std::size_t>(count));
    for (int p = 0; p < count; ++p) {
        reading.season.AppendTeam({p + 1, teams[p].nomer, teams[p].nazv});
        Bearers& bearers = lastOfName[teams[p].nazv];
        bearers.last = p;
        ++bearers.count;
    }
    auto& ambiguities = reading.ambiguities;
    const auto add = [](std::vector<ReadingAmbiguity>& found, ReadingAmbiguity::Kind kind, int team, int entry,
                        std::string text) {
        ReadingAmbiguity ambiguity;
        ambiguity.kind = kind;
        ambiguity.team = team;
        ambiguity.entry = entry;
        ambiguity.text = std::move(text);
        found.push_back(std::move(ambiguity));
    };

    // Each entry read by itself, the teams in pieces; each piece's ambiguities follow those of the
    // pieces before it, as they would on one thread.
    std::vector<std::vector<Entry>> entries(static_cast<std::size_t>(count));
    const int pieces = run && count >= 2 * TeamsPerPiece ? std::min(MostPieces, count / TeamsPerPiece) : 1;
    std::vector<std::vector<ReadingAmbiguity>> foundIn(static_cast<std::size_t>(pieces));
    // Runs `body(piece, from, to)` for each piece's teams [from, to), on the runner when there are
    // several pieces.
    const auto inPieces = [&](const std::function<void(int piece, int from, int to)>& body) {
        const auto one = [&](int piece) {
            body(piece, static_cast<int>(static_cast<std::int64_t>(count) * piece / pieces),
                  static_cast<int>(static_cast<std::int64_t>(count) * (piece + 1) / pieces));
        };
        if (pieces > 1) {
            run(pieces, one);
        } else {
            one(0);
        }
    };
    inPieces([&](int piece, int from, int to) {
        std::vector<ReadingAmbiguity>& found = foundIn[static_cast<std::size_t>(piece)];
        for (int j = from; j < to; ++j) {
            const std::string& row = teams[j].nazv;
            int index = 0;
            // The score as the history holds it: recording put the typed text there, and the game
            // must carry it back exactly.
            ForEachRawGame(teams[j].igry, [&](const GameEntry& raw) {
                Entry entry;
                entry.score = raw.score;
                const auto named = lastOfName.find(raw.opponent);
                // Only an entry the user is told about needs its text.
                const auto pair = [&] { return Quoted(row) + Win1251(" — ") + Quoted(raw.opponent) + " "; };
                if (named == lastOfName.end()) {
                    add(found, ReadingAmbiguity::Kind::UnknownOpponent, j, index,
                        Quoted(row) + Win1251(": команды ") + Quoted(raw.opponent) +
                            Win1251(" нет в таблице, игра со счётом ") + std::string(Trim(raw.score)) +
                            Win1251(" не переносится"));
                } else {
                    entry.first = TryStrToInt(ScoreFirstText(raw.score));
                    entry.second = TryStrToInt(ScoreSecondText(raw.score));
                    if (!entry.first || !entry.second) {
                        add(found, ReadingAmbiguity::Kind::UnreadableScore, j, index,
                            pair() + Quoted(raw.score) + Win1251(": счёт не читается, игра не переносится"));
                    } else {
                        entry.opponent = named->second.last;
                        if (named->second.count > 1) {
                            add(found, ReadingAmbiguity::Kind::SameName, j, index,
                                pair() + std::string(Trim(raw.score)) +
                                    Win1251(": это название носят несколько команд, взята последняя из них"));
                        }
                        if (*entry.first == *entry.second) {
                            add(found, ReadingAmbiguity::Kind::NoWinner, j, index,
                                pair() + std::string(Trim(raw.score)) +
                                    Win1251(": счёт не называет победителя, по правилу победила ") + Quoted(row) +
                                    Win1251(" на своём поле"));
                        }
                    }
                }
                entries[j].push_back(entry);
                ++index;
            });
        }
    });
    for (std::vector<ReadingAmbiguity>& found : foundIn) {
        for (ReadingAmbiguity& ambiguity : found) {
            ambiguities.push_back(std::move(ambiguity));
        }
    }

    // The points the rule's games give, against those the table holds.
    struct Sums {
        std::int64_t zab = 0, prop = 0, ochki = 0;
    };
    std::vector<Sums> sums(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        for (const Entry& entry : entries[j]) {
            if (entry.opponent < 0) {
                continue;
            }
            const bool rowWon = *entry.first >= *entry.second;
            const int winner = rowWon ? j : entry.opponent;
            // From the row's side the entry is the row's goals first.
            sums[j].zab += *entry.first;
            sums[j].prop += *entry.second;
            sums[entry.opponent].zab += *entry.second;
            sums[entry.opponent].prop += *entry.first;
            sums[winner].ochki += 3;
        }
    }
    std::vector<bool> off(static_cast<std::size_t>(count), false);
    for (int j = 0; j < count; ++j) {
        const kom& team = teams[j];
        if (Adds(team.zab, sums[j].zab) && Adds(team.prop, sums[j].prop) && Adds(team.ochki, sums[j].ochki)) {
            continue;
        }
        off[j] = true;
        add(ambiguities, ReadingAmbiguity::Kind::PointsDoNotAddUp, j, -1,
            Quoted(team.nazv) + Win1251(": в таблице мячи ") + team.zab + ":" + team.prop + Win1251(" и очки ") +
                team.ochki + Win1251(", а по играм ") + IntToStr(sums[j].zab) + ":" + IntToStr(sums[j].prop) +
                Win1251(" и ") + IntToStr(sums[j].ochki));
    }

    // Mirrored pairs among the teams whose points are off: A won B at home by s, and B's history
    // holds A with s from B's side; each entry pairs once, in history order.
    std::vector<std::vector<bool>> paired(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        paired[j].assign(entries[j].size(), false);
    }
    for (int j = 0; j < count; ++j) {
        if (!off[j]) {
            continue;
        }
        for (std::size_t i = 0; i < entries[j].size(); ++i) {
            const Entry& entry = entries[j][i];
            const int k = entry.opponent;
            if (k < 0 || k == j || !off[k] || paired[j][i] || *entry.first <= *entry.second) {
                continue;
            }
            const std::string mirrored = ReverseText(entry.score);
            for (std::size_t m = 0; m < entries[k].size(); ++m) {
                const Entry& other = entries[k][m];
                if (paired[k][m] || other.opponent != j || other.score != mirrored) {
                    continue;
                }
                paired[j][i] = paired[k][m] = true;
                ReadingAmbiguity ambiguity;
                ambiguity.kind = ReadingAmbiguity::Kind::MirroredPair;
                ambiguity.team = j;
                ambiguity.entry = static_cast<int>(i);
                ambiguity.otherTeam = k;
                ambiguity.otherEntry = static_cast<int>(m);
                ambiguity.text = Quoted(teams[j].nazv) + Win1251(" — ") + Quoted(teams[k].nazv) + " " +
                                 std::string(Trim(entry.score)) + Win1251(": по правилу две игры, по одной на поле каждой, "
                                                                          "но это может быть одна игра на нейтральном поле");
                ambiguities.push_back(std::move(ambiguity));
                break;
            }
        }
    }

    // The games: one node per entry, one per chosen pair.
    std::vector<Node> nodes;
    std::vector<std::vector<int>> order(static_cast<std::size_t>(count));
    std::vector<std::vector<int>> nodeAt(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        nodeAt[j].assign(entries[j].size(), -1);
    }
    for (int chosen : choices.neutralPairs) {
        if (chosen < 0 || chosen >= static_cast<int>(ambiguities.size()) ||
            ambiguities[chosen].kind != ReadingAmbiguity::Kind::MirroredPair) {
            continue;
        }
        const ReadingAmbiguity& pair = ambiguities[chosen];
        if (nodeAt[pair.team][pair.entry] >= 0) {
            continue;
        }
        Node node;
        node.game.winner = pair.team + 1;
        node.game.loser = pair.otherTeam + 1;
        node.game.score = std::string(entries[pair.team][pair.entry].score);
        node.game.field = Field::Neutral;
        node.teams[0] = pair.team;
        node.teams[1] = pair.otherTeam;
        nodeAt[pair.team][pair.entry] = nodeAt[pair.otherTeam][pair.otherEntry] = static_cast<int>(nodes.size());
        nodes.push_back(std::move(node));
    }
    // Every other entry is a node of its own, numbered team after team: each piece of teams counts
    // its nodes, then makes them in the places the counts before it leave.
    const std::size_t pairedNodes = nodes.size();
    std::vector<std::size_t> firstNode(static_cast<std::size_t>(count) + 1, 0);
    inPieces([&](int, int from, int to) {
        for (int j = from; j < to; ++j) {
            std::size_t own = 0;
            for (std::size_t i = 0; i < entries[j].size(); ++i) {
                own += entries[j][i].opponent >= 0 && nodeAt[j][i] < 0;
            }
            firstNode[static_cast<std::size_t>(j) + 1] = own;
        }
    });
    firstNode[0] = pairedNodes;
    for (int j = 0; j < count; ++j) {
        firstNode[static_cast<std::size_t>(j) + 1] += firstNode[static_cast<std::size_t>(j)];
    }
    nodes.resize(firstNode[static_cast<std::size_t>(count)]);
    inPieces([&](int, int from, int to) {
        for (int j = from; j < to; ++j) {
            std::size_t made = firstNode[static_cast<std::size_t>(j)];
            for (std::size_t i = 0; i < entries[j].size(); ++i) {
                const Entry& entry = entries[j][i];
                if (entry.opponent < 0) {
                    continue;
                }
                if (nodeAt[j][i] < 0) {
                    Node& node = nodes[made];
                    const bool rowWon = *entry.first >= *entry.second;
                    node.game.winner = (rowWon ? j : entry.opponent) + 1;
                    node.game.loser = (rowWon ? entry.opponent : j) + 1;
                    node.game.score = rowWon ? std::string(entry.score) : ReverseText(entry.score);
                    node.game.field = rowWon ? Field::Home : Field::Away;
                    node.teams[0] = j;
                    nodeAt[j][i] = static_cast<int>(made++);
                }
                order[j].push_back(nodeAt[j][i]);
            }
        }
    });

    // Entry order: a neutral game comes when it is next in both its histories.
    std::vector<std::size_t> cursor(static_cast<std::size_t>(count), 0);
    std::vector<int> waiting(nodes.size(), 0);
    std::vector<int> inEntryOrder;
    inEntryOrder.reserve(nodes.size());
    std::deque<int> ready;
    for (int j = 0; j < count; ++j) {
        ready.push_back(j);
    }
    while (!ready.empty()) {
        const int j = ready.front();
        ready.pop_front();
        while (cursor[j] < order[j].size()) {
            const int id = order[j][cursor[j]];
            const Node& node = nodes[id];
            if (node.teams[1] >= 0 && ++waiting[id] < 2) {
                break; // the other history has not come to it yet
            }
            inEntryOrder.push_back(id);
            for (int t : node.teams) {
                if (t < 0) {
                    continue;
                }
                ++cursor[t];
                if (t != j) {
                    ready.push_back(t);
                }
            }
        }
    }
    const std::size_t placed = inEntryOrder.size();
    // The season's games, made by pieces of entry numbers and linked in in their order.
    if (placed == nodes.size()) {
        std::vector<PreparedGames> made(static_cast<std::size_t>(pieces));
        const auto makePiece = [&](int p) {
            const std::size_t from = placed * static_cast<std::size_t>(p) / static_cast<std::size_t>(pieces);
            const std::size_t to = placed * static_cast<std::size_t>(p + 1) / static_cast<std::size_t>(pieces);
            PreparedGames games = reading.season.PrepareGames();
            games.Reserve(to - from);
            for (std::size_t k = from; k < to; ++k) {
                SeasonGame& game = nodes[static_cast<std::size_t>(inEntryOrder[k])].game;
                game.id = static_cast<std::int64_t>(k) + 1;
                game.enteredAt = enteredAt;
                games.Add(std::move(game));
            }
            made[static_cast<std::size_t>(p)] = std::move(games);
        };
        if (pieces > 1) {
            run(pieces, makePiece);
        } else {
            makePiece(0);
        }
        reading.season.AppendGames(std::move(made), pieces > 1 ? run : PieceRunner());
    }
    if (placed != nodes.size()) {
        throw AppError(Win1251("Выбранные игры на нейтральном поле не могут стоять в историях команд в одном "
                               "порядке: оставьте хотя бы одну из них двумя играми"));
    }
    return reading;
}

} // namespace korvalen
