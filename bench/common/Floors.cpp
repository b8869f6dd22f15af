/*
 * Opens a file, asks its size and reads it in a loop into a buffer the caller keeps between calls.
 */
#include "common/Floors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace korvalen::bench {

std::size_t ReadIntoReusedBuffer(const std::string& path, std::string& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot stat " + path);
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // The buffer never shrinks: after a smaller file, old bytes remain past the returned count.
    if (buffer.size() < size) {
        buffer.resize(size);
        std::memset(buffer.data(), 1, buffer.size());
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer.data() + done, size - done);
        // End of file or a read error ends the loop, so the count can fall short of the size.
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return done;
}

} // namespace korvalen::bench
