/*
 * Sorts a drop into one local path or a Windows-1251 refusal, checking the number of addresses,
 * then locality, then folder, and filling just one of the two fields.
 */
#include "ui/desktop/FileDrop.h"

#include <QFileInfo>
#include <QList>
#include <QMimeData>
#include <QUrl>

#include "model/Cp1251.h"

namespace korvalen {

bool CarriesAddresses(const QMimeData* data) {
    return data && data->hasUrls();
}

DroppedTable ReadDrop(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    // An empty list is refused here too, so first() below has an element.
    if (urls.size() != 1) {
        return {{}, Win1251("Перетащите на окно один файл таблицы, а не несколько")};
    }
    const QUrl& url = urls.first();
    if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
        return {{}, Win1251("Открыть можно только файл на этом компьютере, а не адрес из сети")};
    }
    const QString path = url.toLocalFile();
    // False for a missing path, which is therefore returned as a file; true also for a link to a
    // folder.
    if (QFileInfo(path).isDir()) {
        return {{}, Win1251("Это папка, а не файл таблицы. Перетащите на окно сам файл таблицы")};
    }
    return {path, {}};
}

} // namespace korvalen
