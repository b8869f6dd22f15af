#pragma once
// The progress dialog of one long command: it appears once the command has run for a moment, and
// its "Отмена" stops the command at its next checkpoint, which then changes nothing.

#include <QString>

#include <memory>

#include "model/Progress.h"

class QProgressDialog;
class QWidget;

namespace korvalen {

class ProgressDialog : public Progress {
public:
    /// `label` says what is being done, such as "Открытие таблицы…".
    ProgressDialog(QWidget* parent, const QString& label);
    ~ProgressDialog() override;
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    bool Step(std::uint64_t done) override;

    /// Test seam: no dialog is made or shown; every command's label is recorded and its steps
    /// counted, and a queued cancel stops a command at the step it names.
    static void SetNeverShow(bool on);
    /// The next command that asks for a dialog is cancelled at its step `step` (0: the first).
    static void QueueCancel(int step = 0);
    /// The labels of the dialogs asked for since the last reset, in order.
    static QStringList AskedLabels();
    /// The number of steps reported since the last reset.
    static int StepCount();
    static void ResetSeam();

private:
    std::unique_ptr<QProgressDialog> dialog_;
    std::uint64_t shown_ = ~std::uint64_t{0};
    int step_ = 0;
    int cancelAt_ = -1;
};

} // namespace korvalen
