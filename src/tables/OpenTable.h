#pragma once
// Table > Open on the store and SG: the file parsed into records while the cross table is built
// from the same bytes.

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
/// The records are parsed on a thread of their own while the rows of SG are built on `workers`
/// threads (as many as the table's size calls for when 0) from views into the same bytes, so that
/// an Open costs about the longer of the two rather than their sum. SG's measure must be safe to
/// call from several threads. `progress` hears only on the calling thread.
NameIndex OpenTable(TeamStore& store, StringGrid& SG, const std::string& fileName,
                    Progress* progress = nullptr, int workers = 0);

} // namespace korvalen
