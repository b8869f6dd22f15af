#include "ui/ProgressDialog.h"

#include <QProgressDialog>
#include <QStringList>

#include <deque>

#include "ui/ApplicationTitle.h"

namespace korvalen {

namespace {

// Below this a command is not worth a dialog: it would only flash.
constexpr int ShowAfterMs = 700;

struct Seam {
    bool neverShow = false;
    std::deque<int> cancels;
    QStringList asked;
    int steps = 0;
};

Seam& TheSeam() {
    static Seam seam;
    return seam;
}

} // namespace

ProgressDialog::ProgressDialog(QWidget* parent, const QString& label) {
    Seam& seam = TheSeam();
    if (seam.neverShow) {
        seam.asked.push_back(label);
        if (!seam.cancels.empty()) {
            cancelAt_ = seam.cancels.front();
            seam.cancels.pop_front();
        }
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
        ++TheSeam().steps;
        return step_++ != cancelAt_;
    }
    // The dialog lets events through only when its value changes, at most Scale times a command.
    if (done != shown_) {
        shown_ = done;
        dialog_->setValue(static_cast<int>(done));
    }
    return !dialog_->wasCanceled();
}

void ProgressDialog::SetNeverShow(bool on) {
    TheSeam().neverShow = on;
}

void ProgressDialog::QueueCancel(int step) {
    TheSeam().cancels.push_back(step);
}

QStringList ProgressDialog::AskedLabels() {
    return TheSeam().asked;
}

int ProgressDialog::StepCount() {
    return TheSeam().steps;
}

void ProgressDialog::ResetSeam() {
    Seam& seam = TheSeam();
    seam.cancels.clear();
    seam.asked.clear();
    seam.steps = 0;
}

} // namespace korvalen
