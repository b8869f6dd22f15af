/*
 * Fills the store's fixed slots from finished records or from bare names. Both ways check capacity
 * before touching a slot and set TeamCount last.
 */
#include "model/TeamStore.h"

#include "model/Convert.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

kom NewTeam(std::string_view name, int number) {
    // The values follow kom's member order; all six are strings, so a reordering there would still
    // compile.
    return kom{IntToStr(number), std::string(name), std::string(), "0", "0", "0"};
}

void CheckCapacity(std::size_t count) {
    if (count > static_cast<std::size_t>(MaxTeams)) {
        throw CapacityError(Win1251("Таблица вмещает не более 6001 команды, а здесь их ") +
                            std::to_string(count));
    }
}

void TeamStore::ReplaceTeams(std::vector<kom> records) {
    // The loop's indexing is unchecked, so this test keeps it inside Teams.
    CheckCapacity(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        Teams[i] = std::move(records[i]);
    }
    TeamCount = static_cast<int>(records.size());
}

void TeamStore::BuildFromNames(const std::vector<std::string>& names, int firstNumber) {
    CheckCapacity(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With firstNumber 1, slot 0 gets number "1".
        Teams[i] = NewTeam(names[i], static_cast<int>(i) + firstNumber);
    }
    TeamCount = static_cast<int>(names.size());
}

} // namespace korvalen
