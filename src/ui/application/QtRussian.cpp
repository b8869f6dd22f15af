#include "ui/application/QtRussian.h"

#include <QCoreApplication>
#include <QTranslator>

#include "ui/application/System.h"

namespace korvalen {

bool InstallQtRussian(QCoreApplication& app, const QString& folder) {
    // Russian whatever the system's language: every other text of the program is Russian too.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          folder.isEmpty() ? QtTranslationsFolder() : folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace korvalen
