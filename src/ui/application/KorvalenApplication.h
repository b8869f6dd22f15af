#pragma once
// The application object: its title, and the one place where an error becomes the error box.

#include <QApplication>
#include <QString>

#include <exception>
#include <string>
#include <utility>

namespace korvalen {

class KorvalenApplication : public QApplication {
    Q_OBJECT
public:
    KorvalenApplication(int& argc, char** argv);

    /// "Korvalen ", the caption of every error box (the closing blank belongs to it).
    static QString Title();

    /// The message the error box shows for `error` (Windows-1251), before its closing ".".
    static std::string MessageOf(std::exception_ptr error);

    /// Shows the error box for `error` and returns; the program goes on.
    static void ReportException(std::exception_ptr error);

    /// Runs `action`; an exception it throws is reported instead of unwinding into Qt.
    /// Returns false when it threw.
    template <class Action> static bool RunGuarded(Action&& action) {
        try {
            std::forward<Action>(action)();
            return true;
        } catch (...) {
            ReportException(std::current_exception());
            return false;
        }
    }

    /// A slot for connect(): `action` run under RunGuarded, since Qt is not exception-safe.
    template <class Action> static auto Guarded(Action action) {
        return [action = std::move(action)]() {
            RunGuarded(action);
        };
    }

    /// Safety net: an exception escaping an event handler is reported instead of ending the program.
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace korvalen
