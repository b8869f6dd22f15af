#include "ui/desktop/RecoveryKeeper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "document/Recovery.h"
#include "document/RecoveryWriter.h"
#include "document/Tournament.h"
#include "files/FileIo.h"
#include "model/Errors.h"
#include "ui/dialogs/ApplicationTitle.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/application/System.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/dialogs/Text.h"

namespace korvalen {

RecoveryKeeper::RecoveryKeeper(Tournament& tournament, const QString& path, int delayMs)
    : tournament_(tournament), path_(path) {
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::Copy);
    writer_ = std::make_unique<RecoveryWriter>(FileSystemName(path), [this](const std::string& error) {
        QMetaObject::invokeMethod(
            this, [this, error] { Result(error); }, Qt::QueuedConnection);
    });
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

QString RecoveryKeeper::DefaultPath() {
    return StateFolder() + QStringLiteral("/recovery");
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
    if (!QFileInfo::exists(path_)) {
        return;
    }
    const std::string bytes = ReadFileBytes(FileSystemName(path_));
    RecoveryCopy copy;
    try {
        copy = ParseRecoveryFile(bytes);
    } catch (const AppError&) {
        // A damaged copy is said once; offered at every start it would only be in the way.
        writer_->Remove();
        writer_->Flush();
        throw;
    }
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
        return;
    }
    writer_->Remove();
    writer_->Flush();
}

} // namespace korvalen
