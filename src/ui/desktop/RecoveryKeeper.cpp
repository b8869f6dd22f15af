#include "ui/desktop/RecoveryKeeper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include "document/Recovery.h"
#include "document/Tournament.h"
#include "model/Errors.h"
#include "ui/dialogs/ApplicationTitle.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/application/System.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/dialogs/Text.h"

namespace korvalen {

namespace {

// Without a thread of its own the copy is written by the window: gathered over a longer while, so
// that entering games one after the other does not wait on the disk for each.
constexpr int WindowThreadDelayMs = 2000;

} // namespace

RecoveryKeeper::RecoveryKeeper(Tournament& tournament, const QString& folder, int delayMs,
                               const RecoveryWriter::ThreadStarter& startThread)
    : tournament_(tournament) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::Copy);
    writer_ = std::make_unique<RecoveryWriter>(
        FileSystemName(folder),
        [this](const std::string& error) {
            QMetaObject::invokeMethod(
                this, [this, error] { Result(error); }, Qt::QueuedConnection);
        },
        startThread);
    timer_.setInterval(writer_->Threaded() ? delayMs : std::max(delayMs, WindowThreadDelayMs));
    if (!writer_->Threaded()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit ThreadFailed(QStringLiteral("Не удалось запустить поток для копии восстановления: "
                                                 "копия пишется в окне программы."));
            },
            Qt::QueuedConnection);
    }
    subscription_ = tournament_.Subscribe([this](TournamentChange) { Changed(); });
}

RecoveryKeeper::~RecoveryKeeper() {
    tournament_.Unsubscribe(subscription_);
    if (tournament_.IsModified()) {
        Copy();
    } else {
        writer_->Remove();
    }
    // The writer finishes its last job before it goes.
    writer_.reset();
}

QString RecoveryKeeper::DefaultFolder() {
    return StateFolder();
}

QString RecoveryKeeper::CopyPath() const {
    return FromFileSystemName(writer_->Folder().CopyPath());
}

void RecoveryKeeper::Changed() {
    if (tournament_.IsModified()) {
        if (!timer_.isActive()) {
            timer_.start();
        }
        return;
    }
    timer_.stop();
    writer_->Remove();
}

void RecoveryKeeper::Copy() {
    timer_.stop();
    const TeamStore& store = tournament_.Store();
    writer_->Post(std::vector<kom>(store.Teams.begin(), store.Teams.begin() + store.TeamCount),
                  tournament_.FileName(), tournament_.Kind());
}

void RecoveryKeeper::Flush() {
    if (timer_.isActive()) {
        Copy();
    }
    writer_->Flush();
    QCoreApplication::sendPostedEvents(this);
}

void RecoveryKeeper::Result(const std::string& error) {
    if (error.empty()) {
        if (failed_) {
            failed_ = false;
            emit WriteRecovered();
        }
        return;
    }
    if (!failed_) {
        failed_ = true;
        emit WriteFailed(
            QStringLiteral(
                "Копия для восстановления не записана (%1). Сохраните таблицу, чтобы не потерять игры.")
                .arg(ToQString(error)));
    }
}

void RecoveryKeeper::Offer(QWidget* parent) {
    RecoveryFolder& folder = writer_->Folder();
    std::vector<LeftCopy> left = folder.FindLeftCopies();
    std::string error;
    // Damaged copies first: each is said once (offered at every start it would only be in the way).
    for (LeftCopy& found : left) {
        if (!found.copy) {
            if (error.empty()) {
                error = found.error;
            }
            if (found.damaged) {
                folder.Discard(found);
            }
        }
    }
    for (LeftCopy& found : left) {
        if (!found.copy) {
            continue;
        }
        const RecoveryCopy& copy = *found.copy;
        const QString when =
            QDateTime::fromSecsSinceEpoch(copy.writtenAt).toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        const QString name =
            copy.fileName.empty()
                ? QString()
                : QStringLiteral("«%1» ").arg(QDir::toNativeSeparators(FromFileSystemName(copy.fileName)));
        const QString text =
            QStringLiteral("Найдена несохранённая таблица %1от %2. Восстановить?").arg(name, when);
        if (QuestionBox::Ask(parent, ApplicationTitle(), text, QuestionBox::Buttons::YesNo) ==
            QuestionBox::Answer::Yes) {
            tournament_.Restore(copy.table, copy.fileName, copy.kind);
            // The restore passes through an unchanged table, whose removal of this program's copy is
            // on its way to the writer: done after the adoption, it would remove the adopted copy,
            // and the restored games would be on no disk until the next copy.
            writer_->Flush();
            // The copy stays on disk as it is until this program writes it anew.
            folder.Adopt(std::move(found));
            break;
        }
        folder.Discard(found);
    }
    if (!error.empty()) {
        throw AppError(error);
    }
}

} // namespace korvalen
