/*
 * Stands between choosing a file and opening it: an empty backup name or any answer but Yes
 * returns before the restore is called.
 */
#include "ui/windows/BackupQuestion.h"

#include "files/FileIo.h"
#include "ui/application/KorvalenApplication.h"
#include "ui/dialogs/BusyCursor.h"
#include "ui/dialogs/QuestionBox.h"

namespace korvalen {

void OfferBackupBeforeOpen(QWidget* parent, const std::string& fileName) {
    const std::string backup = FindInterruptedSave(fileName);
    if (backup.empty()) {
        return;
    }
    if (QuestionBox::Ask(parent, KorvalenApplication::Title(),
                         QStringLiteral("Файл был сохранён не полностью. Восстановить из резервной копии?"),
                         QuestionBox::Buttons::YesNo) != QuestionBox::Answer::Yes) {
        return;
    }
    // Made after the question, so that it spans the restore and not the user's thinking.
    BusyCursor busy;
    RestoreInterruptedSave(fileName, backup);
}

} // namespace korvalen
