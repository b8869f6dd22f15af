#pragma once
// Where a table file cannot tell how its games went: the places listed, each mirrored pair with a
// box to read it as one game on a neutral field. With the seam the window tests answer it through.

#include <QDialog>

#include <optional>

#include "gamefile/TableReading.h"
#include "ui/dialogs/DialogSeam.h"

class QListWidget;

namespace korvalen {

class ReadingDialog : public QDialog {
    Q_OBJECT
public:
    ReadingDialog(QWidget* parent, const TableReading& reading, const ReadingChoices& choices);
    ReadingChoices Choices() const;
    QListWidget* Places() const { return places_; }

    /// Runs the dialog modally unless the seam answers: the choices, or nullopt when cancelled.
    static std::optional<ReadingChoices> Ask(QWidget* parent, const TableReading& reading,
                                             const ReadingChoices& choices);
    /// The seam records the texts shown.
    using Seam = DialogSeam<std::optional<ReadingChoices>, QStringList>;
    static Seam& TheSeam();

private:
    QListWidget* places_ = nullptr;
    std::vector<int> indexOfRow_;
};

} // namespace korvalen
