#pragma once
// The progress dialog of one long command: it appears once the command has run for a moment, and
// its "Отмена" stops the command at its next checkpoint, which then changes nothing.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

#include "model/Progress.h"
#include "ui/dialogs/DialogSeam.h"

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

    /// The answer is the step (0: the first) at which the command is cancelled, -1 for none; the
    /// request is the label.
    using Seam = DialogSeam<int, QString>;
    /// Test seam: a dialog with an answer queued, or any while SetNeverShow(true), is neither made
    /// nor shown, and runs its command to the end unless the answer names a step.
    static Seam& TheSeam();
    /// The steps reported to dialogs that the seam answered, since the last call.
    static int TakeStepCount();

private:
    /// Whether the command, `done` of Scale done by now, lasts long enough to show a dialog.
    bool WorthShowing(std::uint64_t done) const;
    void MakeDialog();

    // The dialog is made only when it is about to show: most commands end before.
    QPointer<QWidget> parent_;
    QString label_;
    QElapsedTimer started_;
    std::unique_ptr<QProgressDialog> dialog_;
    std::uint64_t shown_ = ~std::uint64_t{0};
    int step_ = 0;
    int cancelAt_ = -1;
};

} // namespace korvalen
