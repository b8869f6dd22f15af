#pragma once
// Qt's own texts (file dialogs, context menus of the edit fields, standard buttons) in Russian.

#include <QString>

class QCoreApplication;

namespace korvalen {

/// Loads Qt's Russian translation from `folder` (Qt's own translations, QtTranslationsFolder(), when empty) into `app`.
/// False when it is not there: Qt's texts stay English and the program runs all the same.
bool InstallQtRussian(QCoreApplication& app, const QString& folder = QString());

/// Installs into `app`, once, our own Russian for the few texts of Qt's file dialogs that Qt's
/// translation lacks ("Folder" in the type column among them).
void InstallQtRussianSupplement(QCoreApplication& app);

} // namespace korvalen
