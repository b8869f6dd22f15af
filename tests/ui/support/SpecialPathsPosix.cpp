/*
 * Makes fifos and listening Unix sockets with POSIX calls, or takes an existing path as it is, and
 * wraps the result in an object that holds the path and, for a socket, its open descriptor.
 */
#include "support/SpecialPaths.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace korvalen::testing {

namespace {

class PosixPath : public SpecialPath {
public:
    PosixPath(std::string path, int listener) : path_(std::move(path)), listener_(listener) {}
    ~PosixPath() override {
        if (listener_ >= 0) {
            ::close(listener_);
        }
    }
    const std::string& Path() const override { return path_; }

private:
    std::string path_;
    // -1 for a fifo or an existing path, which have nothing to close; otherwise owned here and
    // closed with the object.
    int listener_;
};

} // namespace

std::unique_ptr<SpecialPath> MakeSpecialPath(const TempDir& dir, const std::string& kind) {
    if (kind == "fifo") {
        const std::string target = dir.File("fifo");
        if (::mkfifo(target.c_str(), 0600) != 0) {
            return nullptr;
        }
        return std::make_unique<PosixPath>(target, -1);
    }
    if (kind == "socket") {
        const std::string target = dir.File("socket");
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", target.c_str());
        // A descriptor below 0 ends the chain before bind. It is bind that creates the socket's
        // entry in the file system, so the path exists from then on.
        if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 1) != 0) {
            if (listener >= 0) {
                ::close(listener);
            }
            return nullptr;
        }
        return std::make_unique<PosixPath>(target, listener);
    }
    if (!std::filesystem::exists(kind)) {
        return nullptr;
    }
    return std::make_unique<PosixPath>(kind, -1);
}

int DiskFullSystemError() {
    return ENOSPC;
}

} // namespace korvalen::testing
