#pragma once
// Errors that reach the user. Every message is Windows-1251 text, like every other text of the core.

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

/// A file operation failed; Code() is the run-time library's I/O error code.
class IoError : public AppError {
public:
    explicit IoError(int code);
    int Code() const noexcept { return code_; }

private:
    int code_;
};

/// The message of an I/O error code: 2 "File not found", 3 "Invalid filename", ... else "I/O error %d".
std::string IoErrorMessage(int code);

/// Which way the failing operation went; a missing file reads as "not found" only when opening to read.
enum class IoDirection { Read, Write };

/// Maps an errno value onto the I/O error codes. `path` is consulted to tell a missing file (2)
/// from a missing folder (3) when reading.
int IoCodeFromErrno(int err, IoDirection direction, const std::string& path);

/// Throws IoError for errno `err` met while working on `path`.
[[noreturn]] void ThrowIoError(int err, IoDirection direction, const std::string& path);

} // namespace korvalen
