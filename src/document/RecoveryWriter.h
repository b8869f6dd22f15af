#pragma once
// A thread of its own that writes the recovery copy, so that the window never waits on the disk.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "document/Tournament.h"
#include "model/TeamStore.h"

namespace korvalen {

/// Writes recovery copies on a thread of its own, so that the window never waits on the disk. Only
/// the latest job counts: a job not yet started is replaced by the next one.
class RecoveryWriter {
public:
    /// Called on the writer's thread after each job: empty on success, else the error's message.
    using ResultFn = std::function<void(const std::string& error)>;

    RecoveryWriter(std::string path, ResultFn onResult);
    /// Finishes the job in hand and the one waiting.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    /// Writes the copy of these teams (formatted on the writer's thread); returns at once.
    void Post(std::vector<kom> teams, std::string fileName, FileKind kind);
    /// Removes the copy; returns at once.
    void Remove();
    /// Waits until every job posted so far is done.
    void Flush();

    const std::string& Path() const { return path_; }

private:
    struct Job {
        bool remove = false;
        std::vector<kom> teams;
        std::string fileName;
        FileKind kind = FileKind::None;
    };
    void Run();
    void Put(Job job);

    std::string path_;
    ResultFn onResult_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Job> pending_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace korvalen
