#pragma once
// What a drop on the main window carries: one local table file to open, or why it is refused.

#include <QString>

#include <string>

class QMimeData;

namespace korvalen {

struct DroppedTable {
    /// The file to open, when `refusal` is empty.
    QString path;
    /// The message for the error box (Windows-1251) when the drop cannot be opened.
    std::string refusal;
};

/// Whether the window takes the drag: any list of addresses, a local file or not, so that what it
/// cannot open is refused with a message instead of silently.
bool CarriesAddresses(const QMimeData* data);

/// Reads a drop that CarriesAddresses(): one local file is opened; several addresses, an address
/// that is not a local file, and a folder are refused. A local file that does not exist is left to
/// Open, which reports it as the dialog's choice would be.
DroppedTable ReadDrop(const QMimeData& data);

} // namespace korvalen
