#pragma once
// The games a table file's histories tell, by the one documented reading, read straight from the
// histories: the games Tournament::Games() gives for a table file, without its search for the
// places the table admits other readings (which at capacity costs a second).

#include <vector>

#include "model/TeamStore.h"
#include "season/Results.h"

namespace korvalen {

/// The results of teams[0 .. TeamCount - 1] by the reading rule of the table file: every entry of
/// a team's history is one game with that team at home, the winner named by the score (the row's
/// team when the numbers are equal); an entry whose opponent no team bears, or whose numbers cannot
/// be read from the score's places (ScoreFirstText, ScoreSecondText), is no game; of several teams bearing
/// the opponent's name the last is taken. A game on a neutral field stands in both histories and so counts as
/// two.
/// The histories are read on the threads WorkersForRows gives for the teams.
std::vector<Result> ResultsFromHistories(const TeamStore& store);
/// The same on up to `workers` threads; the results come in the same order however many.
std::vector<Result> ResultsFromHistories(const TeamStore& store, int workers);

} // namespace korvalen
