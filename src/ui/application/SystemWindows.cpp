#include "ui/application/System.h"

#include <QDir>
#include <QStandardPaths>

#include <windows.h>

#include <shellapi.h>

namespace korvalen {

namespace {

// The handle a stream writes to: the one the program was given (a console, a file or a pipe), or,
// when it was given none, as a GUI program started from a console is, that console's.
HANDLE StreamHandle(ConsoleStream stream) {
    const DWORD which = stream == ConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    HANDLE handle = ::GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        return handle;
    }
    // A process that already has a console is refused with ERROR_ACCESS_DENIED: that console is
    // as good (Wine gives a GUI program its parent's console from the start).
    static const bool attached =
        ::AttachConsole(ATTACH_PARENT_PROCESS) != 0 || ::GetLastError() == ERROR_ACCESS_DENIED;
    if (!attached) {
        return nullptr;
    }
    static HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
    return console == INVALID_HANDLE_VALUE ? nullptr : console;
}

} // namespace

QStringList SystemArguments(int, char**) {
    QStringList arguments;
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr) {
        return arguments;
    }
    for (int i = 0; i < count; ++i) {
        arguments << QString::fromWCharArray(words[i]);
    }
    ::LocalFree(words);
    return arguments;
}

void WriteToConsole(ConsoleStream stream, const QString& text) {
    HANDLE handle = StreamHandle(stream);
    if (handle == nullptr) {
        return;
    }
    DWORD mode = 0;
    DWORD written = 0;
    // A console shows UTF-16 whatever its code page; a file or a pipe gets UTF-8.
    if (::GetConsoleMode(handle, &mode)) {
        QString shown = text;
        shown.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        ::WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(shown.utf16()), DWORD(shown.size()),
                        &written, nullptr);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    ::WriteFile(handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr);
}

QByteArray HeadlessPlatform() {
    // Windows' own platform draws no window until one is shown and measures with the system's fonts.
    return QByteArrayLiteral("windows");
}

QString StateFolder() {
    QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (local.isEmpty() || !QDir::isAbsolutePath(local)) {
        // The system's own name of the folder (FOLDERID_LocalAppData), wherever the user's is.
        local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }
    return QDir::fromNativeSeparators(local) + QStringLiteral("/Korvalen");
}

QString QtTranslationsFolder() {
    // Carried inside the program, as a static Qt would look in the folder it was built in.
    return QStringLiteral(":/translations");
}

} // namespace korvalen
