#pragma once
// Reading a whole file and saving a file safely; failures become IoError or AppError with the user's message.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvalen {

/// The largest file ReadFileBytes reads: four times the largest real table, and still far below
/// what parsing it needs on a machine of today.
inline constexpr std::uint64_t MaxReadBytes = std::uint64_t{2} << 30;

/// The whole content of the regular file `path`, read by its size. An empty name fails with I/O
/// error 105 and touches no file; a folder fails with code 5. A pipe, socket or device, and a file
/// of a kernel interface such as /proc, is refused at once with RefusedFileError naming the file
/// (it might never end, never answer, or be made up as it is read; see RequireRegularFile), and so
/// is a file larger than MaxReadBytes, naming its size and the limit.
std::string ReadFileBytes(const std::string& path);

/// How a save puts bytes into the file it has open. The system's writer is the default; tests pass
/// one that fails part way, as a full disk would.
class FileWriter {
public:
    virtual ~FileWriter() = default;
    /// Writes a leading part of `chunk` to the open file `handle` (a descriptor; a HANDLE on
    /// Windows). Returns the number of bytes written, at least 1; on failure returns 0 and sets
    /// `error` to the system's error number.
    virtual std::size_t Write(std::intptr_t handle, std::string_view chunk, int& error) const = 0;
};

/// The writer that calls the system, retrying interrupted calls.
const FileWriter& SystemFileWriter();

/// Replaces the content of the file `path` by `bytes` so that it holds either its old content or
/// the new one, and keeps the file itself: a symbolic link stays a link and its target is written;
/// the inode, hard links, owner, group, mode and extended attributes are kept. Where that is safe
/// the bytes go to a new file in the same folder that replaces the old one only when complete;
/// otherwise the file is rewritten in place after its old content was copied to a backup, which is
/// written back if the rewrite fails. Only a regular file on a real file system is written: a
/// device (such as /dev/null, which would keep nothing), a pipe, a socket and a file of a kernel
/// interface are refused with RefusedFileError (see RequireRegularFile). A file whose permission
/// bits do not let the saver write it is refused with code 5, for every user alike. On failure the
/// old content is on disk, no temporary file is left, and IoError is thrown. An empty name fails
/// with error 105.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const FileWriter& writer = SystemFileWriter());

/// The backup that an in-place save of `path` killed half way left beside the file or in the
/// user's state folder, when the file now holds neither the content the save began from nor the
/// content it was writing: the file is cut and the backup holds what it held before. Empty when
/// there is none; never throws. (Windows saves never rewrite a file in place: always empty there.)
std::string FindInterruptedSave(const std::string& path);

/// Puts the content that `backup` (found by FindInterruptedSave) holds back into `path` by a save,
/// which then removes the backup. IoError or AppError when it cannot.
void RestoreInterruptedSave(const std::string& path, const std::string& backup);

} // namespace korvalen
