#pragma once
// An own file as the first version of the program wrote it, for the tests of reading and migrating it.

#include <string>

#include "gamefile/Season.h"
#include "gamefile/Sqlite.h"
#include "model/Cp1251.h"

namespace korvalen::testing {

// Writes such a file at `path` with that version's own statements:
// three teams (the second withdrawn, so the ids have a gap) and three games.
inline void WriteVersion1(const std::string& path) {
    SqliteDb db(path, SqliteDb::Mode::Create);
    db.Exec("PRAGMA journal_mode = DELETE");
    db.Exec("PRAGMA application_id = 1265594998");
    db.Exec("PRAGMA user_version = 1");
    db.Exec("CREATE TABLE team (\n"
            "    id INTEGER PRIMARY KEY,\n"
            "    number TEXT NOT NULL,\n"
            "    name TEXT NOT NULL\n"
            ") STRICT");
    db.Exec("CREATE TABLE game (\n"
            "    id INTEGER PRIMARY KEY,\n"
            "    winner INTEGER NOT NULL REFERENCES team (id),\n"
            "    loser INTEGER NOT NULL REFERENCES team (id),\n"
            "    score TEXT NOT NULL,\n"
            "    field INTEGER NOT NULL CHECK (field IN (0, 1, 2)),\n"
            "    entered INTEGER NOT NULL\n"
            ") STRICT");
    db.Exec("INSERT INTO team VALUES (1, '1', 'Урал'), (3, '3', ' Зенит '), (4, '4', 'Ротор')");
    db.Exec("INSERT INTO game VALUES (1, 1, 3, ' 3:1 ', 0, 1766620800), (2, 4, 1, '12:03', 2, 1766620900),"
            " (5, 3, 3, '3 :1 ', 1, 1766621000)");
}

inline Season Version1Season() {
    Season season;
    season.AppendTeam({1, "1", Win1251("Урал")});
    season.AppendTeam({3, "3", Win1251(" Зенит ")});
    season.AppendTeam({4, "4", Win1251("Ротор")});
    season.AddGame({1, 1, 3, " 3:1 ", Field::Home, 1766620800});
    season.AddGame({2, 4, 1, "12:03", Field::Neutral, 1766620900});
    season.AddGame({5, 3, 3, "3 :1 ", Field::Away, 1766621000});
    return season;
}

} // namespace korvalen::testing
