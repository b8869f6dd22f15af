#include "ui/application/QtRussian.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstring>

#include "ui/application/System.h"

namespace korvalen {

namespace {

/// Qt's texts that its Russian translation lacks, found by listing what the file dialogs show
/// under a Russian locale: the type of a folder, a drive and an unknown entry in the type column.
class QtRussianSupplement : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        struct Text {
            const char* context;
            const char* source;
            const char* russian;
        };
        static const Text texts[] = {
            {"QAbstractFileIconProvider", "Folder", "Папка"},
            {"QAbstractFileIconProvider", "Drive", "Диск"},
            {"QAbstractFileIconProvider", "Unknown", "Неизвестный"},
        };
        if (!context || !sourceText) {
            return QString();
        }
        for (const Text& text : texts) {
            if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.source) == 0) {
                return QString::fromUtf8(text.russian);
            }
        }
        return QString();
    }

    bool isEmpty() const override { return false; }
};

} // namespace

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

void InstallQtRussianSupplement(QCoreApplication& app) {
    QCoreApplication::installTranslator(new QtRussianSupplement(&app));
}

} // namespace korvalen
