/*
 * Gives file tests a folder's entry names as a set, and turns a thrown IoError into its code.
 */
#include "support/FileChecks.h"

#include <gtest/gtest.h>

#include "model/Errors.h"

namespace korvalen::testing {

std::set<std::string> Listing(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

int CodeOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const IoError& e) {
        // A wrong message is recorded without stopping, so the code is still returned.
        EXPECT_EQ(std::string(e.what()), IoErrorMessage(e.Code()));
        return e.Code();
    }
    return 0;
}

} // namespace korvalen::testing
