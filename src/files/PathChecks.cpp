/*
 * Turns the kind of a path into a Windows-1251 noun and throws RefusedFileError with that noun set
 * into a sentence chosen by the intended use.
 */
#include "files/PathChecks.h"

#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

std::string PathKindText(PathKind kind) {
    switch (kind) {
    case PathKind::Missing:
    case PathKind::Regular:
        return {};
    case PathKind::Folder:
        return Win1251("папка");
    case PathKind::Pipe:
        return Win1251("именованный канал");
    case PathKind::Socket:
        return Win1251("сокет");
    case PathKind::Device:
        return Win1251("устройство");
    case PathKind::KernelFile:
        return Win1251("служебный файл ядра");
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new kind has no case.
    return Win1251("особый файл");
}

void RefuseFile(const std::string& path, FileUse use, PathKind kind) {
    // `kind` must not be Missing or Regular: their empty text would leave a gap after "это".
    const std::string what = Win1251(": это ") + PathKindText(kind) + Win1251(", а не обычный файл");
    if (use == FileUse::Read) {
        throw RefusedFileError(Win1251("Файл \"") + FileNameForMessage(path) + Win1251("\" нельзя открыть") +
                               what);
    }
    // Any use but Read ends here, so no path returns, as [[noreturn]] demands.
    throw RefusedFileError(Win1251("В \"") + FileNameForMessage(path) + Win1251("\" нельзя сохранить") +
                           what);
}

} // namespace korvalen
