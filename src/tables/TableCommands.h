#pragma once
// What Table > Open does once its dialog was accepted.

#include <string>
#include <vector>

#include "model/TeamStore.h"
#include "tables/StringGrid.h"

namespace korvalen {

/// Reads the table file whole; only when that succeeded replaces the store's teams, sets
/// TableFileName (kind Table), resets, rebuilds and fits SG and returns the names for CB1, CB2 and
/// List1. On failure the store and SG are unchanged and the error is thrown.
std::vector<std::string> OpenTable(TeamStore& store, StringGrid& SG, const std::string& fileName);

} // namespace korvalen
