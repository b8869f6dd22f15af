#include "support/FailingWriter.h"

#include <algorithm>
#include <csignal>

namespace korvalen::testing {

std::size_t FailingWriter::Write(std::intptr_t handle, std::string_view chunk, int& error) const {
    if (budget_ <= 0) {
        error = err_;
        return 0;
    }
    // A write that crosses the budget goes through in part, as a real one at the disk's end does.
    chunk = chunk.substr(0, static_cast<std::size_t>(std::min<long long>(budget_, chunk.size())));
    const std::size_t written = SystemFileWriter().Write(handle, chunk, error);
    budget_ -= static_cast<long long>(written);
    return written;
}

#ifndef _WIN32
std::size_t KillingWriter::Write(std::intptr_t handle, std::string_view chunk, int& error) const {
    if (budget_ <= 0) {
        std::raise(SIGKILL);
    }
    chunk = chunk.substr(0, static_cast<std::size_t>(std::min<long long>(budget_, chunk.size())));
    const std::size_t written = SystemFileWriter().Write(handle, chunk, error);
    budget_ -= static_cast<long long>(written);
    return written;
}
#endif

} // namespace korvalen::testing
