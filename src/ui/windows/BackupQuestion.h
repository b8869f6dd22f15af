#pragma once
// The question asked before a file is opened that a save killed half way left cut, with its old
// content in a backup.

#include <string>

class QWidget;

namespace korvalen {

/// When a save of `fileName` was killed half way and left it cut, asks "Файл был сохранён не
/// полностью. Восстановить из резервной копии?"; Да puts the content the backup holds back into the
/// file, Нет leaves file and backup as they are (the next complete save of the file removes the
/// backup). Asks nothing otherwise. A failed restore throws, the file as it was.
void OfferBackupBeforeOpen(QWidget* parent, const std::string& fileName);

} // namespace korvalen
