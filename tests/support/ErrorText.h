#pragma once
// What a user is told when a call is refused, for tests that compare messages.

#include <functional>
#include <string>

#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen::testing {

/// The message (UTF-8) of the AppError `run` throws; "(no error)" when it throws none.
inline std::string MessageOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const AppError& error) {
        return Cp1251ToUtf8(error.what());
    }
    return "(no error)";
}

} // namespace korvalen::testing
