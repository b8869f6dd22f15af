// What a GUI program on Windows writes reaches the console it was started from as UTF-16, whatever
// the console's code page, or a file or pipe it is redirected to as UTF-8. The test makes a console
// of its own and reads back what appeared in it, character by character.

#include <QTest>

#include <algorithm>
#include <string>

#include "support/UiTestSupport.h"
#include "ui/application/System.h"

#include <windows.h>

using namespace korvalen;

namespace {

/// The console's screen buffer, line `row`, without its trailing blanks.
QString ConsoleLine(HANDLE console, int row) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(console, &info)) {
        return QStringLiteral("<no screen buffer>");
    }
    std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(console, line.data(), DWORD(line.size()), COORD{0, SHORT(row)}, &read);
    line.resize(read);
    return QString::fromStdWString(line).trimmed();
}

COORD Cursor(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(console, &info);
    return info.dwCursorPosition;
}

/// Runs `program` with `arguments` as a console's user starts it: no handles of its own, the
/// parent's console there to attach to. The exit code, or -1 when it did not end within a minute.
int RunFromConsole(const QString& program, const QString& arguments) {
    std::wstring line = (QLatin1Char('"') + program + QStringLiteral("\" ") + arguments).toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        return -2;
    }
    DWORD code = DWORD(-1);
    if (::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        ::GetExitCodeProcess(process.hProcess, &code);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return int(code);
}

} // namespace

class ConsoleTest : public QObject {
    Q_OBJECT
private slots:
    // A console of the test's own, whatever it was given, in a code page that has no Cyrillic:
    // UTF-8 bytes or the ANSI code page's written there would show as other letters.
    void initTestCase() {
        savedOutput_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
        savedError_ = ::GetStdHandle(STD_ERROR_HANDLE);
        ::FreeConsole();
        QVERIFY(::AllocConsole());
        QVERIFY(::SetConsoleOutputCP(437));
        console_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(console_ != INVALID_HANDLE_VALUE);
    }

    void cleanupTestCase() {
        ::SetStdHandle(STD_OUTPUT_HANDLE, savedOutput_);
        ::SetStdHandle(STD_ERROR_HANDLE, savedError_);
    }

    void init() { QVERIFY(::SetConsoleCursorPosition(console_, COORD{0, 0})); }

    void ConsoleShowsTheTextAsWritten_data() {
        QTest::addColumn<int>("stream");
        QTest::newRow("output") << int(ConsoleStream::Output);
        QTest::newRow("error") << int(ConsoleStream::Error);
    }

    void ConsoleShowsTheTextAsWritten() {
        QFETCH(int, stream);
        const DWORD which = stream == int(ConsoleStream::Output) ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
        ::SetStdHandle(which, console_);
        const COORD start = Cursor(console_);
        WriteToConsole(ConsoleStream(stream), QStringLiteral("Кубок «Север» — 3:1\nвторая строка\n"));
        QCOMPARE(ConsoleLine(console_, start.Y), QStringLiteral("Кубок «Север» — 3:1"));
        QCOMPARE(ConsoleLine(console_, start.Y + 1), QStringLiteral("вторая строка"));
        // Each line ends where a console's line ends: the next starts at the left edge.
        QCOMPARE(Cursor(console_).Y, SHORT(start.Y + 2));
        QCOMPARE(Cursor(console_).X, SHORT(0));
    }

    void PipeGetsUtf8AsItIs() {
        HANDLE read = nullptr;
        HANDLE write = nullptr;
        QVERIFY(::CreatePipe(&read, &write, nullptr, 1 << 16));
        ::SetStdHandle(STD_ERROR_HANDLE, write);
        const QString text = QStringLiteral("korvalen: файл «Кубок.txt» не найден\n");
        WriteToConsole(ConsoleStream::Error, text);
        ::CloseHandle(write);
        QByteArray bytes;
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            bytes.append(buffer, int(got));
        }
        ::CloseHandle(read);
        ::SetStdHandle(STD_ERROR_HANDLE, console_);
        QCOMPARE(bytes, text.toUtf8());
    }

    // The program itself, started from the console with no handles given, as cmd.exe starts a GUI
    // program: it attaches to the console and its answer appears there.
    void ProgramAnswersInTheConsoleItWasStartedFrom_data() {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("version") << QStringLiteral("--version") << 0
                                 << QStringLiteral("korvalen " KORVALEN_VERSION);
        QTest::newRow("two files") << QStringLiteral("Кубок.txt b.txt") << 2
                                   << QStringLiteral("korvalen: можно открыть только один файл таблицы");
    }

    void ProgramAnswersInTheConsoleItWasStartedFrom() {
        QFETCH(QString, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, shown);
        ::SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
        ::SetStdHandle(STD_ERROR_HANDLE, nullptr);
        const COORD start = Cursor(console_);
        QCOMPARE(RunFromConsole(QStringLiteral(KORVALEN_PROGRAM), arguments), exitCode);
        QStringList lines;
        for (int row = start.Y; row <= Cursor(console_).Y; ++row) {
            lines << ConsoleLine(console_, row);
        }
        const bool found =
            std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(shown); });
        QVERIFY2(found, qPrintable(lines.join(QStringLiteral(" | "))));
    }

private:
    HANDLE savedOutput_ = nullptr;
    HANDLE savedError_ = nullptr;
    HANDLE console_ = INVALID_HANDLE_VALUE;
};

KORVALEN_UI_TEST_MAIN(ConsoleTest)
#include "tst_console.moc"
