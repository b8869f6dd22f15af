// Reading and saving files on Windows: names are UTF-16, a save replaces its target in one step.
#include "files/FileIo.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <random>
#include <string>

#include "files/PathChecks.h"
#include "files/WindowsErrors.h"
#include "files/WindowsNames.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

namespace {

constexpr int kEmptyNameCode = 105;
constexpr int kInvalidNameCode = 3;
// The longest name of one file or folder that Windows' file systems take.
constexpr std::size_t kMaxNameLength = 255;

// Closes the handle on every path out of a function.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return handle_; }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE handle) {
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
        handle_ = handle;
    }
    /// Closes now and returns the Windows error, or 0.
    DWORD Close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) ? 0 : ::GetLastError();
    }

private:
    HANDLE handle_;
};

[[noreturn]] void Fail(DWORD error) {
    throw IoErrorFromWindowsError(error);
}

// A file missing while saving can only be a wrong name, as it is on other systems.
[[noreturn]] void FailWrite(DWORD error) {
    Fail(error == ERROR_FILE_NOT_FOUND ? ERROR_INVALID_NAME : error);
}

class SystemWriter final : public FileWriter {
public:
    std::size_t Write(std::intptr_t handle, std::string_view chunk, int& error) const override {
        // WriteFile takes at most 4 GiB less one byte in one call.
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(chunk.size(), std::size_t{1} << 30));
        DWORD written = 0;
        if (!::WriteFile(reinterpret_cast<HANDLE>(handle), chunk.data(), size, &written, nullptr)) {
            error = static_cast<int>(::GetLastError());
            return 0;
        }
        if (written == 0) {
            // A write that takes nothing of a non-empty chunk means there is no room left.
            error = ERROR_DISK_FULL;
        }
        return written;
    }
};

// Writes every byte through `writer`. Returns the Windows error or 0.
DWORD WriteAll(const FileWriter& writer, HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        int error = 0;
        const std::size_t written = writer.Write(reinterpret_cast<std::intptr_t>(handle), bytes, error);
        if (written == 0) {
            return error != 0 ? static_cast<DWORD>(error) : ERROR_WRITE_FAULT;
        }
        bytes.remove_prefix(std::min(written, bytes.size()));
    }
    return 0;
}

// The absolute name of `path`; a part longer than a name can be is a wrong name. Windows turns a reserved
// device name (CON, NUL, COM1, ...) into
// "\\.\NAME" here, wherever it stands in a folder.
std::wstring FullName(const std::string& path) {
    const std::wstring wide = WideName(path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            Fail(::GetLastError());
        }
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    // Some systems report a part too long for any file system as a missing file.
    for (std::size_t start = 0; start < full.size();) {
        const std::size_t end = std::min(full.find(L'\\', start), full.size());
        if (end - start > kMaxNameLength) {
            throw IoError(kInvalidNameCode);
        }
        start = end + 1;
    }
    return full;
}

bool StartsWith(const std::wstring& text, std::wstring_view prefix) {
    return text.size() >= prefix.size() &&
           ::CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                                  static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

bool IsPipeName(const std::wstring& full) {
    return StartsWith(full, L"\\\\.\\pipe\\") || StartsWith(full, L"\\\\?\\pipe\\");
}

// The device namespace holds consoles, ports, pipes, disks and volumes, but no plain file.
bool IsDeviceName(const std::wstring& full) {
    return StartsWith(full, L"\\\\.\\") || IsPipeName(full);
}

// Characters no Windows file name may hold; the folder part is left to the system to judge.
bool HasForbiddenCharacter(std::wstring_view base) {
    return std::any_of(base.begin(), base.end(), [](wchar_t c) {
        return c < 32 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos;
    });
}

PathKind DeviceKind(const std::wstring& full) {
    return IsPipeName(full) ? PathKind::Pipe : PathKind::Device;
}

// What the open `handle` is: a disk file, a pipe, or a device such as a console or a port.
PathKind KindOfHandle(HANDLE handle) {
    switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
        return PathKind::Regular;
    case FILE_TYPE_PIPE:
        return PathKind::Pipe;
    default:
        return PathKind::Device;
    }
}

// Opens `full` for no access at all, which neither waits on a pipe nor acts on a device.
HANDLE OpenToLookAt(const std::wstring& full) {
    return ::CreateFileW(full.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::wstring RandomSuffix() {
    static constexpr wchar_t alphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 engine{std::random_device{}() ^
                                  static_cast<unsigned long long>(::GetCurrentProcessId())};
    std::wstring suffix(6, L'A');
    for (wchar_t& c : suffix) {
        c = alphabet[engine() % (std::size(alphabet) - 1)];
    }
    return suffix;
}

// Whether a program that holds `target` open lets it be replaced, asked before anything is written.
// Returns the Windows error (a sharing violation) or 0.
DWORD ReplaceableOrError(const std::wstring& target) {
    Handle probe(::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.IsOpen() ? 0 : ::GetLastError();
}

// The new content on its way: a hidden file beside the target, removed again on every way out but
// Commit, so that a failed save leaves nothing behind.
class NewFile {
public:
    NewFile() = default;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile() {
        file_.Reset(INVALID_HANDLE_VALUE);
        if (!name_.empty()) {
            ::SetFileAttributesW(name_.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(name_.c_str());
        }
    }

    /// Creates the file in `folder`; its name keeps within the 255 characters of a name even for
    /// a long `base`. Returns the Windows error or 0.
    DWORD Create(const std::wstring& folder, const std::wstring& base) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = folder + L"~" + base.substr(0, 200) + L"." + RandomSuffix() + L".tmp";
            file_.Reset(::CreateFileW(name_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_HIDDEN, nullptr));
            if (file_.IsOpen()) {
                return 0;
            }
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
                name_.clear();
                return error;
            }
        }
        name_.clear();
        return ERROR_FILE_EXISTS;
    }

    /// Writes `bytes` and puts them on the disk. Returns the Windows error or 0.
    DWORD Write(std::string_view bytes, const FileWriter& writer) {
        if (const DWORD error = WriteAll(writer, file_.Get(), bytes)) {
            return error;
        }
        if (!::FlushFileBuffers(file_.Get())) {
            return ::GetLastError();
        }
        return file_.Close();
    }

    /// Puts the file in the place of `target` in one step. An existing target keeps its
    /// attributes, access list and creation time; a new one gets plain attributes. Returns the
    /// Windows error or 0; on failure the target is as it was.
    DWORD Commit(const std::wstring& target, bool exists) {
        if (exists) {
            if (::ReplaceFileW(target.c_str(), name_.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                               nullptr, nullptr)) {
                name_.clear();
                return 0;
            }
            // A target removed since it was looked at is simply created.
            if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
                return error;
            }
        }
        if (!::SetFileAttributesW(name_.c_str(), FILE_ATTRIBUTE_NORMAL)) {
            return ::GetLastError();
        }
        if (!::MoveFileExW(name_.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return ::GetLastError();
        }
        name_.clear();
        return 0;
    }

private:
    Handle file_;
    std::wstring name_;
};

} // namespace

const FileWriter& SystemFileWriter() {
    static const SystemWriter writer;
    return writer;
}

std::string ReadFileBytes(const std::string& path) {
    if (path.empty()) {
        throw IoError(kEmptyNameCode);
    }
    // Judged by its name before it is opened: opening a device or a pipe may act on it.
    const std::wstring full = FullName(path);
    if (IsDeviceName(full)) {
        RefuseFile(path, FileUse::Read, DeviceKind(full));
    }
    // Others may go on writing or even delete the file meanwhile, as they may on other systems.
    Handle file(::CreateFileW(full.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.IsOpen()) {
        Fail(::GetLastError()); // a folder too: it is refused with access denied
    }
    if (const PathKind kind = KindOfHandle(file.Get()); kind != PathKind::Regular) {
        RefuseFile(path, FileUse::Read, kind);
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size)) {
        Fail(::GetLastError());
    }
    if (static_cast<std::uint64_t>(size.QuadPart) > MaxReadBytes) {
        throw RefusedFileError(Win1251("Файл \"") + FileNameForMessage(path) + Win1251("\" слишком велик: ") +
                               std::to_string(size.QuadPart) + Win1251(" байт, а открыть можно не более ") +
                               std::to_string(MaxReadBytes) + Win1251(" байт"));
    }

    // Read by its size: what the file gains meanwhile is not read, what it loses ends it early.
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t used = 0;
    while (used < bytes.size()) {
        const DWORD wanted =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - used, std::size_t{1} << 30));
        DWORD got = 0;
        if (!::ReadFile(file.Get(), bytes.data() + used, wanted, &got, nullptr)) {
            Fail(::GetLastError());
        }
        if (got == 0) {
            break;
        }
        used += got;
    }
    bytes.resize(used);
    if (const DWORD error = file.Close()) {
        Fail(error);
    }
    return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, const FileWriter& writer) {
    if (path.empty()) {
        throw IoError(kEmptyNameCode);
    }
    const std::wstring full = FullName(path);
    if (IsDeviceName(full)) {
        RefuseFile(path, FileUse::Write, DeviceKind(full));
    }
    const auto slash = full.find_last_of(L'\\');
    const std::wstring folder = full.substr(0, slash + 1);
    const std::wstring base = full.substr(slash + 1);
    // A colon would name a stream inside a file rather than a file; the rest the system refuses
    // anyway, but only after a temporary was made.
    if (base.empty() || HasForbiddenCharacter(base)) {
        throw IoError(kInvalidNameCode);
    }

    const DWORD attributes = ::GetFileAttributesW(full.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
            FailWrite(error);
        }
    } else if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        // The read-only attribute is honoured for every user alike, as opening it for writing would.
        Fail(ERROR_ACCESS_DENIED);
    } else if (const DWORD error = ReplaceableOrError(full)) {
        Fail(error);
    }

    NewFile file;
    if (const DWORD error = file.Create(folder, base)) {
        FailWrite(error);
    }
    if (const DWORD error = file.Write(bytes, writer)) {
        FailWrite(error);
    }
    if (const DWORD error = file.Commit(full, exists)) {
        FailWrite(error);
    }
}

PathKind KindOfPath(const std::string& path) {
    try {
        if (path.empty()) {
            return PathKind::Missing;
        }
        const std::wstring full = FullName(path);
        if (IsDeviceName(full)) {
            return DeviceKind(full);
        }
        const DWORD attributes = ::GetFileAttributesW(full.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return PathKind::Missing;
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return PathKind::Folder;
        }
        Handle file(OpenToLookAt(full));
        return file.IsOpen() ? KindOfHandle(file.Get()) : PathKind::Regular;
    } catch (const IoError&) {
        return PathKind::Missing; // a name that names no file
    }
}

void RequireRegularFile(const std::string& path, FileUse use) {
    const PathKind kind = KindOfPath(path);
    if (kind != PathKind::Missing && kind != PathKind::Regular && kind != PathKind::Folder) {
        RefuseFile(path, use, kind);
    }
}

// A save here always writes a new file and puts it in the target's place in one step: no file is
// ever rewritten in place, so no save leaves a cut file with a backup beside it.
std::string FindInterruptedSave(const std::string&) {
    return {};
}

void RestoreInterruptedSave(const std::string&, const std::string&) {
    throw IoError(2); // there is never a backup to put back
}

bool IsSameFile(const std::string& a, const std::string& b) {
    const auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        try {
            if (path.empty()) {
                return false;
            }
            Handle file(OpenToLookAt(FullName(path)));
            return file.IsOpen() && ::GetFileInformationByHandle(file.Get(), &info) != 0;
        } catch (const IoError&) {
            return false;
        }
    };
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return identify(a, first) && identify(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

} // namespace korvalen
