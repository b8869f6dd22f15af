#include "model/Errors.h"

#include <cerrno>
#include <sys/stat.h>

namespace korvalen {

IoError::IoError(int code) : AppError(IoErrorMessage(code)), code_(code) {}

std::string IoErrorMessage(int code) {
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

namespace {

// A missing file is "not found" only when the folder it should be in exists; otherwise the
// name itself is wrong.
bool ParentFolderExists(const std::string& path) {
    std::string parent = path;
    while (parent.size() > 1 && parent.back() == '/') {
        parent.pop_back();
    }
    const auto slash = parent.rfind('/');
    if (slash == std::string::npos) {
        parent = ".";
    } else if (slash == 0) {
        parent = "/";
    } else {
        parent.resize(slash);
    }
    struct stat st {};
    return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int IoCodeFromErrno(int err, IoDirection direction, const std::string& path) {
    switch (err) {
    case ENOENT:
        return direction == IoDirection::Read && ParentFolderExists(path) ? 2 : 3;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return 5;
    case ENOSPC:
    case EDQUOT:
        return 101;
    default:
        return err;
    }
}

void ThrowIoError(int err, IoDirection direction, const std::string& path) {
    throw IoError(IoCodeFromErrno(err, direction, path));
}

} // namespace korvalen
