#pragma once
// Table > Open on the store and SG in one pass: the file's lines split once, the records parsed
// from them, then the index and the rows built from the records.

#include <string>

#include "grid/StringGrid.h"
#include "model/Progress.h"
#include "model/TeamStore.h"
#include "tables/NameIndex.h"

namespace korvalen {

/// What Table > Open does to the store and SG: reads the table file whole, replaces the store's
/// teams, resets, rebuilds and fits SG, and returns the index of the new teams' names. On failure,
/// and when `progress` stops it (Cancelled), the store and SG are as they were.
///
/// The records and then the rows of SG are built on `workers` threads (as many as the table's size
/// calls for when 0), so SG's measure must be safe to call from several threads. What the new table
/// replaced (the former teams and SG's former cells) is freed on another thread, so that the caller
/// does not wait for it. `progress` hears only on the calling thread.
NameIndex OpenTable(TeamStore& store, StringGrid& SG, const std::string& fileName,
                    Progress* progress = nullptr, int workers = 0);

} // namespace korvalen
