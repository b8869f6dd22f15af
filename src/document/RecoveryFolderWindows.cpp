#include "document/RecoveryFolder.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <set>
#include <utility>

#include "document/RecoveryCopyNames.h"
#include "files/FileIo.h"
#include "files/WindowsErrors.h"
#include "files/WindowsNames.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

using recovery::LockSuffix;
using recovery::Suffixed;
using recovery::TemporarySuffix;

namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t AsNumber(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

[[noreturn]] void Fail(DWORD error) {
    throw IoErrorFromWindowsError(error);
}

bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::string FolderMessage(const std::string& path, const char* what) {
    return Win1251("Папка \"") + FileNameForMessage(path) + Win1251(what);
}

// "C:\..." or "\\server\share\...": a folder that does not depend on the current one.
bool IsAbsolute(const std::wstring& path) {
    return (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') || path.rfind(L"\\\\", 0) == 0;
}

// Makes the folders above `path` that are missing. The drive, or a network name's server and
// share, are there or not; they are never made.
void MakeParents(const std::wstring& path) {
    std::size_t from = 3;
    if (path.rfind(L"\\\\", 0) == 0) {
        from = 2;
        for (int part = 0; part < 2 && from != std::wstring::npos; ++part) {
            from = path.find(L'\\', from);
            from = from == std::wstring::npos ? from : from + 1;
        }
        if (from == std::wstring::npos) {
            return;
        }
    }
    for (std::size_t slash = path.find(L'\\', from); slash != std::wstring::npos;
         slash = path.find(L'\\', slash + 1)) {
        // A folder that is there is not made again: making it may be refused where using it is not.
        const std::wstring parent = path.substr(0, slash);
        if (::GetFileAttributesW(parent.c_str()) != INVALID_FILE_ATTRIBUTES) {
            continue;
        }
        if (!::CreateDirectoryW(parent.c_str(), nullptr)) {
            if (const DWORD error = ::GetLastError(); error != ERROR_ALREADY_EXISTS) {
                Fail(error);
            }
        }
    }
}

// Takes the lock `lockName` without waiting: the file opened with no sharing at all, made when it
// is not there. The system removes it when its handle closes, the program's end included however
// it ends, so no lock is ever left behind. INVALID_HANDLE_VALUE when another program holds it.
HANDLE TryLock(const std::wstring& lockName) {
    return ::CreateFileW(lockName.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// The bytes of the plain file `name`, not through a link; nullopt when there is none such (gone,
// a link, a folder, a device).
std::optional<std::string> ReadCopy(const std::wstring& name) {
    // Shared with every use, so that it never stands in the way of a program that replaces it.
    constexpr DWORD everyUse = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ, everyUse, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    struct Closer {
        HANDLE handle;
        ~Closer() { ::CloseHandle(handle); }
    } closer{file};
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        ((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow) > MaxReadBytes) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            Fail(::GetLastError());
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, got);
    }
    return bytes;
}

// Removes the file `name`; one that is not there is no failure.
void DeleteIfThere(const std::wstring& name) {
    if (!::DeleteFileW(name.c_str())) {
        if (const DWORD error = ::GetLastError(); !IsMissing(error)) {
            Fail(error);
        }
    }
}

// Writes `bytes` into the new file `name` and puts them on the disk.
void WriteNewFile(const std::wstring& name, std::string_view bytes) {
    const HANDLE file =
        ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Fail(::GetLastError());
    }
    DWORD error = 0;
    while (!bytes.empty() && error == 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
            error = ::GetLastError();
        } else if (written == 0) {
            error = ERROR_DISK_FULL;
        }
        bytes.remove_prefix(written);
    }
    if (error == 0 && !::FlushFileBuffers(file)) {
        error = ::GetLastError();
    }
    if (!::CloseHandle(file) && error == 0) {
        error = ::GetLastError();
    }
    if (error != 0) {
        ::DeleteFileW(name.c_str());
        Fail(error);
    }
}

} // namespace

CopyLock& CopyLock::operator=(CopyLock&& other) noexcept {
    if (this != &other) {
        Release();
        handle_ = std::exchange(other.handle_, -1);
        folder_ = other.folder_;
        name_ = std::move(other.name_);
    }
    return *this;
}

void CopyLock::Release() {
    if (handle_ == -1) {
        return;
    }
    // Opened to be deleted on close: the lock and its file go in one step.
    ::CloseHandle(AsHandle(handle_));
    handle_ = -1;
}

RecoveryFolder::RecoveryFolder(std::string path)
    : path_(std::move(path)), name_(recovery::NewCopyName(::GetCurrentProcessId())) {
    for (char& c : path_) {
        if (c == '/') {
            c = '\\';
        }
    }
    while (path_.size() > 3 && path_.back() == '\\') {
        path_.pop_back();
    }
}

RecoveryFolder::~RecoveryFolder() {
    lock_.Release();
    if (folder_ != -1) {
        ::CloseHandle(AsHandle(folder_));
    }
}

std::string RecoveryFolder::CopyPath() const {
    std::lock_guard guard(mutex_);
    return path_ + "\\" + name_;
}

std::intptr_t RecoveryFolder::OpenFolder(bool create) {
    if (folder_ != -1) {
        return folder_;
    }
    const std::wstring path = WideName(path_);
    if (!IsAbsolute(path)) {
        throw IoError(3);
    }
    if (create) {
        MakeParents(path);
        if (!::CreateDirectoryW(path.c_str(), nullptr)) {
            if (const DWORD error = ::GetLastError(); error != ERROR_ALREADY_EXISTS) {
                Fail(error);
            }
        }
    }
    // The folder itself, not where a link or junction in its place points: its files would be
    // written there. Held without leave to delete or move it, so that its name keeps naming it.
    const HANDLE folder = ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (IsMissing(error) && !create) {
            return -1;
        }
        Fail(error);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(folder, &info)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(folder);
        Fail(error);
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ::CloseHandle(folder);
        throw AppError(FolderMessage(path_, "\" — символическая ссылка, а не папка"));
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::CloseHandle(folder);
        throw AppError(FolderMessage(path_, "\" — не папка"));
    }
    folder_ = AsNumber(folder);
    return folder_;
}

void RecoveryFolder::Lock() {
    if (lock_.Held()) {
        return;
    }
    // Made and held in one call: its name never stands for a free lock.
    const std::string lockName = Suffixed(name_, LockSuffix);
    const std::wstring name = WideName(path_ + "\\" + lockName);
    const HANDLE lock = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
        Fail(::GetLastError());
    }
    lock_ = CopyLock(AsNumber(lock), folder_, lockName);
}

void RecoveryFolder::Write(std::string_view bytes) {
    std::lock_guard guard(mutex_);
    OpenFolder(true);
    Lock();
    const std::wstring copy = WideName(path_ + "\\" + name_);
    const std::wstring temporary = WideName(path_ + "\\" + Suffixed(name_, TemporarySuffix));
    ::DeleteFileW(temporary.c_str());
    WriteNewFile(temporary, bytes);
    // A move replaces whatever has the name, a planted link included, and never writes through it.
    if (!::MoveFileExW(temporary.c_str(), copy.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        Fail(error);
    }
}

void RecoveryFolder::Remove() {
    std::lock_guard guard(mutex_);
    if (folder_ == -1) {
        return; // nothing was written
    }
    DeleteIfThere(WideName(path_ + "\\" + name_));
}

std::vector<LeftCopy> RecoveryFolder::FindLeftCopies() {
    std::lock_guard guard(mutex_);
    std::vector<LeftCopy> found;
    try {
        if (OpenFolder(false) == -1) {
            return found;
        }
    } catch (const AppError&) {
        return found; // said when a copy is written
    }
    const std::string folder = path_ + "\\";
    std::set<std::string> copies;
    {
        WIN32_FIND_DATAW entry{};
        const HANDLE list = ::FindFirstFileExW(WideName(folder + "*").c_str(), FindExInfoBasic, &entry,
                                               FindExSearchNameMatch, nullptr, 0);
        if (list == INVALID_HANDLE_VALUE) {
            return found;
        }
        do {
            if (auto copy = recovery::CopyOf(Utf8Name(entry.cFileName)); copy && *copy != name_) {
                copies.insert(*copy);
            }
        } while (::FindNextFileW(list, &entry));
        ::FindClose(list);
    }
    for (const std::string& name : copies) {
        const std::string lockName = Suffixed(name, LockSuffix);
        const HANDLE lock = TryLock(WideName(folder + lockName));
        if (lock == INVALID_HANDLE_VALUE) {
            continue; // its program runs
        }
        LeftCopy left{name, std::nullopt, {}, false, CopyLock(AsNumber(lock), folder_, lockName)};
        ::DeleteFileW(WideName(folder + Suffixed(name, TemporarySuffix)).c_str());
        std::optional<std::string> bytes;
        std::string readError;
        try {
            bytes = ReadCopy(WideName(folder + name));
        } catch (const AppError& e) {
            readError = e.what();
        }
        // Without a copy (never written, or saved) or with none of ours, its lock goes.
        if (recovery::TakeCopyBytes(left, bytes, readError)) {
            found.push_back(std::move(left));
        }
    }
    recovery::SortLeftCopies(found);
    return found;
}

void RecoveryFolder::Discard(LeftCopy& left) {
    std::lock_guard guard(mutex_);
    if (folder_ == -1 || !left.lock.Held()) {
        return;
    }
    DeleteIfThere(WideName(path_ + "\\" + left.name));
    left.lock.Release();
}

void RecoveryFolder::Adopt(LeftCopy&& left) {
    std::lock_guard guard(mutex_);
    if (folder_ == -1 || !left.lock.Held()) {
        return;
    }
    // This program's own copy and lock, if any, give way to the adopted ones.
    if (lock_.Held()) {
        ::DeleteFileW(WideName(path_ + "\\" + name_).c_str());
    }
    name_ = std::move(left.name);
    lock_ = std::move(left.lock);
}

} // namespace korvalen
