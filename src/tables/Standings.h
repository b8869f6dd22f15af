#pragma once
// The standings: the teams in their final order and the final table SG2.

#include <vector>

#include "grid/StringGrid.h"
#include "model/Progress.h"
#include "model/TeamStore.h"

namespace korvalen {

/// The store positions of the teams ordered by points, then goal difference, then goals scored
/// (more first), keeping store order among teams equal on all three. With two or more teams every
/// ochki is converted first, then every zab and prop, in store order; the first refused text is
/// thrown (ConvertError). The store is not changed.
std::vector<int> RankOrder(const TeamStore& store);

/// The standings command: rank, then fill and fit SG2. A failure leaves SG2 exactly as it was, and
/// so does a Cancelled from `stage`, which hears as rows are written how many are. The rows are
/// built on `workers` threads (as many as the table's size calls for when 0; SG2's measure must
/// then be safe to call from several threads).
void ShowStandings(const TeamStore& store, StringGrid& SG2, const ProgressStage& stage = {}, int workers = 0);
/// The same with the teams in `order` (store positions, each team once), ranked by a rule other
/// than RankOrder's; a permutation of the wrong length is a logic_error.
void ShowStandings(const TeamStore& store, StringGrid& SG2, const std::vector<int>& order,
                   const ProgressStage& stage = {}, int workers = 0);

} // namespace korvalen
