/*
 * Replaces the store from a table file, then lays the grid out afresh from that store and returns
 * the rebuilt team names.
 */
#include "tables/TableCommands.h"

#include "model/TableFile.h"
#include "tables/CrossTable.h"

namespace korvalen {

std::vector<std::string> OpenTable(TeamStore& store, StringGrid& SG, const std::string& fileName) {
    ReadTableFile(store, fileName);
    StringGrid::UpdateScope scope(SG);
    ResetTable(SG);
    std::vector<std::string> names = RebuildCrossTable(store, SG);
    SG.FitColumns();
    return names;
}

} // namespace korvalen
