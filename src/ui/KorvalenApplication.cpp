#include "ui/KorvalenApplication.h"

#include "model/Cp1251.h"
#include "model/Errors.h"
#include "ui/AppIcon.h"
#include "ui/ApplicationTitle.h"
#include "ui/ErrorBox.h"

namespace korvalen {

KorvalenApplication::KorvalenApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // No display name: Qt would append it to every window caption.
    setApplicationName(QStringLiteral("korvalen"));
    setDesktopFileName(QStringLiteral("korvalen"));
    setApplicationVersion(QStringLiteral(KORVALEN_VERSION));
    setWindowIcon(AppIcon());
}

QString KorvalenApplication::Title() {
    return ApplicationTitle();
}

void KorvalenApplication::ReportException(std::exception_ptr error) {
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        message = e.what();
    } catch (const std::bad_alloc&) {
        message = Win1251("Недостаточно памяти");
    } catch (const std::exception& e) {
        // Messages from the standard library are plain ASCII, the same bytes in the code page.
        message = e.what();
    } catch (...) {
        message = Win1251("Неизвестная ошибка");
    }
    ErrorBox::Show(QApplication::activeWindow(), message);
}

bool KorvalenApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportException(std::current_exception());
        return false;
    }
}

} // namespace korvalen
