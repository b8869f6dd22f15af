#include "ui/ProgressDialog.h"

#include <QProgressDialog>

#include <utility>

#include "ui/ApplicationTitle.h"

namespace korvalen {

namespace {

// Below this a command is not worth a dialog: it would only flash.
constexpr int ShowAfterMs = 700;

int answeredSteps = 0;

} // namespace

ProgressDialog::Seam& ProgressDialog::TheSeam() {
    static Seam seam;
    return seam;
}

int ProgressDialog::TakeStepCount() {
    return std::exchange(answeredSteps, 0);
}

ProgressDialog::ProgressDialog(QWidget* parent, const QString& label) {
    if (TheSeam().Take(label, -1, cancelAt_)) {
        return;
    }
    dialog_ = std::make_unique<QProgressDialog>(label, QStringLiteral("Отмена"), 0,
                                                static_cast<int>(Progress::Scale), parent);
    dialog_->setWindowTitle(ApplicationTitle());
    // Application-modal: while it shows, neither window takes a command that would meet the
    // tournament half changed.
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(ShowAfterMs);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
}

ProgressDialog::~ProgressDialog() = default;

bool ProgressDialog::Step(std::uint64_t done) {
    if (!dialog_) {
        ++answeredSteps;
        return step_++ != cancelAt_;
    }
    // The dialog lets events through only when its value changes, at most Scale times a command.
    // Until it shows, the value only serves its choice of whether to show, and is given at each
    // hundredth of the command: every step would cost a check of the bar's text and geometry.
    constexpr std::uint64_t Hundredth = Progress::Scale / 100;
    if (done != shown_ && (dialog_->isVisible() || done / Hundredth != shown_ / Hundredth)) {
        shown_ = done;
        dialog_->setValue(static_cast<int>(done));
    }
    return !dialog_->wasCanceled();
}

} // namespace korvalen
