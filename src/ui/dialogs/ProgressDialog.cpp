#include "ui/dialogs/ProgressDialog.h"

#include <QProgressDialog>

#include <algorithm>
#include <utility>

#include "ui/dialogs/ApplicationTitle.h"

namespace korvalen {

namespace {

// Below this a command is not worth a dialog: it would only flash.
constexpr int ShowAfterMs = 700;
// Before this no estimate of the time left is made from the part done.
constexpr qint64 EstimateAfterMs = 50;

int answeredSteps = 0;

} // namespace

ProgressDialog::Seam& ProgressDialog::TheSeam() {
    static Seam seam;
    return seam;
}

int ProgressDialog::TakeStepCount() {
    return std::exchange(answeredSteps, 0);
}

ProgressDialog::ProgressDialog(QWidget* parent, const QString& label) : parent_(parent), label_(label) {
    if (TheSeam().Take(label, -1, cancelAt_)) {
        return;
    }
    started_.start();
}

ProgressDialog::~ProgressDialog() = default;

bool ProgressDialog::WorthShowing(std::uint64_t done) const {
    // As QProgressDialog decides: shown once the minimum duration has passed, or earlier when the
    // time the part done took foretells at least as much again for the rest.
    const qint64 elapsed = started_.elapsed();
    if (elapsed >= ShowAfterMs) {
        return true;
    }
    if (elapsed <= EstimateAfterMs) {
        return false;
    }
    const auto part = static_cast<qint64>(std::max<std::uint64_t>(done, 1));
    const qint64 left = static_cast<qint64>(Progress::Scale) - part;
    return elapsed * left / part >= ShowAfterMs;
}

void ProgressDialog::MakeDialog() {
    dialog_ = std::make_unique<QProgressDialog>(label_, QStringLiteral("Отмена"), 0,
                                                static_cast<int>(Progress::Scale), parent_.data());
    dialog_->setWindowTitle(ApplicationTitle());
    // Application-modal: while it shows, neither window takes a command that would meet the
    // tournament half changed.
    dialog_->setWindowModality(Qt::ApplicationModal);
    // Already worth showing: the first value past the minimum shows it.
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
}

bool ProgressDialog::Step(std::uint64_t done) {
    if (!started_.isValid()) {
        ++answeredSteps;
        return step_++ != cancelAt_;
    }
    // Until it shows, the dialog is only a choice of whether to show, made at each hundredth of
    // the command; once shown its bar follows every step, and events get through only when its
    // value changes, at most Scale times a command.
    constexpr std::uint64_t Hundredth = Progress::Scale / 100;
    if (done == shown_) {
        return !dialog_ || !dialog_->wasCanceled();
    }
    if (!dialog_) {
        if (done / Hundredth == shown_ / Hundredth) {
            return true;
        }
        shown_ = done;
        if (done == 0 || !WorthShowing(done)) {
            return true;
        }
        MakeDialog();
    }
    shown_ = done;
    dialog_->setValue(static_cast<int>(done));
    return !dialog_->wasCanceled();
}

} // namespace korvalen
