#pragma once
// Errors that reach the user. Every message is Windows-1251 text, like every other text of the core.

#include <optional>
#include <stdexcept>
#include <string>

namespace korvalen {

/// An error whose what() is the message the user sees (Windows-1251 bytes).
class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A text that is not a number, or an arithmetic result outside the 32-bit signed range.
class ConvertError : public AppError {
public:
    using AppError::AppError;
};

/// More teams than the store's 6001 slots.
class CapacityError : public AppError {
public:
    using AppError::AppError;
};

/// A file that is not read or written for what it is: a pipe, socket or device, or one too large.
class RefusedFileError : public AppError {
public:
    using AppError::AppError;
};

/// A file operation failed. Code() is the run-time library's I/O error code, or, for a system
/// error that has no code of the same meaning, the system's error number.
class IoError : public AppError {
public:
    /// The error of a code of the table, with the table's message.
    explicit IoError(int code);
    IoError(int code, const std::string& message);
    int Code() const noexcept { return code_; }

private:
    int code_;
};

/// The message of an I/O error code: 2 "File not found", 3 "Invalid filename", ... else "I/O error %d".
std::string IoErrorMessage(int code);

/// The code of the table that means what errno `err` means, if there is one. ENOENT gives 2: the
/// caller, which knows what it was doing, decides when a missing file is really a wrong name (3).
std::optional<int> IoCodeForErrno(int err);

/// The error for errno `err`: a code of the table where the meaning is the same, else "I/O error N"
/// followed by the system's own description of the error.
IoError IoErrorFromErrno(int err);

/// `path` as a Windows-1251 text for a message: a character the code page lacks, or a byte that is
/// not UTF-8, shows as "?".
std::string FileNameForMessage(const std::string& path);

} // namespace korvalen
