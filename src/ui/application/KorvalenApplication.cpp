#include "ui/application/KorvalenApplication.h"

#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "ui/application/AppIcon.h"
#include "ui/application/QtRussian.h"
#include "ui/dialogs/ApplicationTitle.h"
#include "ui/dialogs/ErrorBox.h"

namespace korvalen {

KorvalenApplication::KorvalenApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // No display name: Qt would append it to every window caption.
    setApplicationName(QStringLiteral("korvalen"));
    setDesktopFileName(QStringLiteral("korvalen"));
    setApplicationVersion(QStringLiteral(KORVALEN_VERSION));
    setWindowIcon(AppIcon());
    InstallQtRussian(*this);
    InstallQtRussianSupplement(*this);
}

QString KorvalenApplication::Title() {
    return ApplicationTitle();
}

std::string KorvalenApplication::MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return Win1251("Недостаточно памяти");
    } catch (const std::exception& e) {
        // Messages from the standard library are plain ASCII, the same bytes in the code page.
        return e.what();
    } catch (...) {
        return Win1251("Неизвестная ошибка");
    }
}

void KorvalenApplication::ReportException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        // The user stopped the command, which changed nothing: there is nothing to tell.
        return;
    } catch (...) {
    }
    ErrorBox::Show(QApplication::activeWindow(), MessageOf(error));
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
