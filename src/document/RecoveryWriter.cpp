/*
 * Passes recovery copy jobs from the caller to one thread through a single slot, pending_. Put
 * overwrites the slot and wakes Run, which takes the job out and lets Do format and write it with
 * the mutex released. busy_ covers that time, so Flush waits for an empty slot and finished work
 * both. Without a thread, Put calls Do directly.
 */
#include "document/RecoveryWriter.h"

#include <chrono>
#include <system_error>

#include "document/Recovery.h"
#include "files/TableFile.h"

namespace korvalen {

RecoveryWriter::RecoveryWriter(std::string folder, ResultFn onResult, const ThreadStarter& startThread)
    : folder_(std::move(folder)), onResult_(std::move(onResult)) {
    try {
        // Started in the body, when every member exists, because Run may lock mutex_ and read
        // pending_ at once.
        thread_ = startThread ? startThread([this] { Run(); }) : std::thread([this] { Run(); });
    } catch (const std::system_error& e) {
        // Too many threads for the user's limit: the caller does the jobs itself.
        threadError_ = e.what();
        if (threadError_.empty()) {
            threadError_ = "?";
        }
    }
}

RecoveryWriter::~RecoveryWriter() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void RecoveryWriter::Post(std::vector<kom> teams, std::string fileName, FileKind kind) {
    Put(Job{false, std::move(teams), std::move(fileName), kind});
}

void RecoveryWriter::Remove() {
    Put(Job{true, {}, {}, FileKind::None});
}

void RecoveryWriter::Put(Job job) {
    if (!thread_.joinable()) {
        Do(job);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // A waiting Post followed by Remove leaves only the Remove to be done.
        pending_ = std::move(job);
    }
    wake_.notify_one();
}

void RecoveryWriter::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

void RecoveryWriter::Do(Job& job) {
    std::string error;
    try {
        if (job.remove) {
            folder_.Remove();
        } else {
            RecoveryCopy copy;
            copy.fileName = std::move(job.fileName);
            copy.kind = job.kind;
            copy.writtenAt = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            copy.table = FormatTableFile(job.teams.data(), static_cast<int>(job.teams.size()));
            folder_.Write(FormatRecoveryFile(copy));
        }
    } catch (const std::exception& e) {
        error = e.what();
        // An empty string means success to onResult_, so an error without words still needs some
        // text.
        if (error.empty()) {
            error = "?";
        }
    }
    if (onResult_) {
        onResult_(error);
    }
}

void RecoveryWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stop_; });
        // After stop_, a waiting job is still done first; the loop ends only when the slot is
        // empty.
        if (!pending_) {
            return;
        }
        Job job = std::move(*pending_);
        pending_.reset();
        // Set under the same lock that emptied the slot, so Flush cannot see the job as neither
        // waiting nor running.
        busy_ = true;
        lock.unlock();
        Do(job);
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

} // namespace korvalen
