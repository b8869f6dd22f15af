#include "document/RecoveryFolder.h"

#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

// The windows of the program are not built for Windows: no copy is kept there yet, and saying so
// is better than a copy that two running programs would share.

CopyLock& CopyLock::operator=(CopyLock&& other) noexcept {
    fd_ = other.fd_;
    other.fd_ = -1;
    return *this;
}

void CopyLock::Release() {
    fd_ = -1;
}

RecoveryFolder::RecoveryFolder(std::string path) : path_(std::move(path)), name_("recovery") {}

RecoveryFolder::~RecoveryFolder() = default;

std::string RecoveryFolder::CopyPath() const {
    return path_ + "\\" + name_;
}

void RecoveryFolder::Write(std::string_view) {
    throw AppError(Win1251("на этой системе копия для восстановления не ведётся"));
}

void RecoveryFolder::Remove() {}

std::vector<LeftCopy> RecoveryFolder::FindLeftCopies() {
    return {};
}

void RecoveryFolder::Discard(LeftCopy&) {}

void RecoveryFolder::Adopt(LeftCopy&&) {}

int RecoveryFolder::OpenFolder(bool) {
    return -1;
}

void RecoveryFolder::Lock() {}

} // namespace korvalen
