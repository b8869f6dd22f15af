#pragma once
// A thread of its own that writes the recovery copy, so that the window never waits on the disk.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "document/RecoveryFolder.h"
#include "document/Tournament.h"
#include "model/TeamStore.h"

namespace korvalen {

/// Writes this program's recovery copy in its folder on a thread of its own, so that the window
/// never waits on the disk. Only the latest job counts: a job not yet started is replaced by the
/// next one. When the thread cannot be started, every job is done at once by its caller instead.
class RecoveryWriter {
public:
    /// Called after each job (on the writer's thread, or the caller's without one): empty on
    /// success, else the error's message.
    using ResultFn = std::function<void(const std::string& error)>;
    /// Starts a thread running its argument; throws std::system_error when it cannot, as
    /// std::thread does. Tests pass one that fails.
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    RecoveryWriter(std::string folder, ResultFn onResult, const ThreadStarter& startThread = {});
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

    /// False when the thread could not be started; ThreadError() then says why (the system's words).
    bool Threaded() const { return thread_.joinable(); }
    const std::string& ThreadError() const { return threadError_; }

    RecoveryFolder& Folder() { return folder_; }

private:
    struct Job {
        bool remove = false;
        std::vector<kom> teams;
        std::string fileName;
        FileKind kind = FileKind::None;
    };
    void Run();
    void Put(Job job);
    void Do(Job& job);

    RecoveryFolder folder_;
    ResultFn onResult_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Job> pending_;
    bool busy_ = false;
    bool stop_ = false;
    std::string threadError_;
    std::thread thread_;
};

} // namespace korvalen
