#include "document/RecoveryWriter.h"

#include <chrono>
#include <filesystem>

#include "document/Recovery.h"
#include "files/FileIo.h"
#include "files/TableFile.h"

namespace korvalen {

RecoveryWriter::RecoveryWriter(std::string path, ResultFn onResult)
    : path_(std::move(path)), onResult_(std::move(onResult)), thread_([this] { Run(); }) {}

RecoveryWriter::~RecoveryWriter() {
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
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(job);
    }
    wake_.notify_one();
}

void RecoveryWriter::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

void RecoveryWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stop_; });
        if (!pending_) {
            return;
        }
        Job job = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();
        std::string error;
        try {
            if (job.remove) {
                std::error_code ignored;
                std::filesystem::remove(path_, ignored);
            } else {
                std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
                RecoveryCopy copy;
                copy.fileName = std::move(job.fileName);
                copy.kind = job.kind;
                copy.writtenAt = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
                copy.table = FormatTableFile(job.teams.data(), static_cast<int>(job.teams.size()));
                WriteFileAtomically(path_, FormatRecoveryFile(copy));
            }
        } catch (const std::exception& e) {
            error = e.what();
            if (error.empty()) {
                error = "?";
            }
        }
        if (onResult_) {
            onResult_(error);
        }
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

} // namespace korvalen
