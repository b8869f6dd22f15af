#include "tables/OpenTable.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "files/FileIo.h"
#include "files/LineReader.h"
#include "files/TableFile.h"
#include "grid/Workers.h"
#include "tables/CrossTable.h"

namespace korvalen {

namespace {

// The table file parsed into records on a thread of its own. Its progress is only read by the
// thread that opens: a window's progress is not to be touched from another thread.
class SideParse : private Progress {
public:
    explicit SideParse(std::string_view bytes) : bytes_(bytes) {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            Run(); // without a thread to spare, the parse comes first, as it would alone
        }
    }

    ~SideParse() {
        Stop();
        Join();
    }

    SideParse(const SideParse&) = delete;
    SideParse& operator=(const SideParse&) = delete;

    /// How much of the parse is done, of Progress::Scale.
    std::uint64_t Done() const { return done_.load(std::memory_order_relaxed); }

    /// Asks the parse to stop at its next line.
    void Stop() { stop_.store(true, std::memory_order_relaxed); }

    /// Waits for the parse; gives the records or rethrows what the parse threw.
    std::vector<kom> Wait() {
        Join();
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        return std::move(records_);
    }

    /// Stops the parse and gives what it threw (null when it had finished without error).
    std::exception_ptr FailureAfterStop() {
        Stop();
        Join();
        return failure_;
    }

private:
    bool Step(std::uint64_t done) override {
        done_.store(done, std::memory_order_relaxed);
        return !stop_.load(std::memory_order_relaxed);
    }

    void Run() {
        try {
            records_ = ParseTableFile(bytes_, ProgressStage(this, 0, Progress::Scale));
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    void Join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    const std::string_view bytes_;
    std::vector<kom> records_;
    std::exception_ptr failure_;
    std::atomic<std::uint64_t> done_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

bool IsCancelled(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The caller's progress over both halves of an Open: the parse is the first 300 of Scale, the rows
// the rest, each counted as far as it has come.
class OpenProgress : public Progress {
public:
    OpenProgress(Progress& outer, const SideParse& parse) : outer_(outer), parse_(parse) {}

    bool Step(std::uint64_t rowsDone) override {
        rows_ = rowsDone;
        return Report();
    }

    bool Report() {
        constexpr std::uint64_t ParseShare = 300;
        const std::uint64_t done = ParseShare * parse_.Done() / Scale + (Scale - ParseShare) * rows_ / Scale;
        return outer_.Step(done);
    }

private:
    Progress& outer_;
    const SideParse& parse_;
    std::uint64_t rows_ = 0;
};

// Files from this size on are opened on several threads.
constexpr std::uint64_t RouseBytes = std::uint64_t{1} << 20;

// A big file is split into lines in pieces at once, about one per processor thread, none under
// half a megabyte.
int PiecesToSplit(std::size_t bytes) {
    constexpr std::size_t PieceBytes = std::size_t{1} << 19;
    return static_cast<int>(
        std::min<std::size_t>(bytes / PieceBytes + 1, static_cast<std::size_t>(WorkersForRows(MaxTeams))));
}

// The rows leave a processor thread to the parse, which would otherwise wait its turn behind
// them and could end last.
int RowWorkersBesideParse(int rows) {
    const int workers = WorkersForRows(rows);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return workers > 1 && workers >= cores ? workers - 1 : workers;
}

} // namespace

NameIndex OpenTable(TeamStore& store, StringGrid& SG, const std::string& fileName, Progress* progress,
                    int workers) {
    // The helper threads wake while the file is read, rather than when the first rows are due.
    const std::string bytes = ReadFileBytes(fileName, [](std::uint64_t size) {
        if (size >= RouseBytes) {
            RouseWorkers(std::chrono::milliseconds(20));
        }
    });
    SideParse parse(bytes);
    std::optional<OpenProgress> combined;
    if (progress) {
        combined.emplace(*progress, parse);
    }
    // The rows are built from the lines the parse reads; more of them than the store holds is the
    // parse's error to tell.
    std::deque<std::string> copies;
    const std::vector<std::string_view> lines =
        LineViewsInPieces(bytes, MaxTeams + 1, copies, PiecesToSplit(bytes.size()),
                          [](int count, const std::function<void(int)>& split) {
                              ParallelFor(count, count, 1, [&split](int, int begin, int end) {
                                  for (int i = begin; i < end; ++i) {
                                      split(i);
                                  }
                              });
                          });
    const bool fits = lines.size() <= static_cast<std::size_t>(MaxTeams);
    const int n = fits ? static_cast<int>(lines.size()) : 0;

    // The store is replaced only by a file read whole, so a failed Open leaves the tournament as it
    // was and a later Save cannot write an empty table over it: it is touched only once everything
    // else has succeeded. SG's contents are set aside, so that a failure or a stop puts them back.
    StringGrid::UpdateScope scope(SG);
    StringGrid::Contents former = SG.TakeContents();
    std::vector<kom> records;
    NameIndex index;
    try {
        if (fits) {
            // The names alone first, for the index; each row cuts its own line whole.
            std::vector<std::string_view> names(lines.size());
            ParallelFor(n, WorkersForRows(n), 256, [&](int, int begin, int end) {
                for (int p = begin; p < end; ++p) {
                    names[static_cast<std::size_t>(p)] =
                        CutTableLine(lines[static_cast<std::size_t>(p)], 2).nazv;
                }
            });
            index = NameIndex(names);
            ResetTable(SG);
            RebuildCrossTable(
                n, [&lines](int pos) { return CutTableLine(lines[static_cast<std::size_t>(pos)]); }, SG,
                index, ProgressStage(combined ? &*combined : nullptr, 0, Progress::Scale),
                workers > 0 ? workers : RowWorkersBesideParse(n));
        }
        // The rows take longer than the parse nearly always, so the wait is short and not
        // reported on: the bar hears again once the records are in.
        records = parse.Wait();
        if (combined && !combined->Report()) {
            throw Cancelled();
        }
        if (records.size() != lines.size()) {
            throw std::logic_error("the table's rows and records were read from different lines");
        }
        SG.FitColumns();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        const std::exception_ptr parseFailure = parse.FailureAfterStop();
        SG.SwapContents(former);
        // The parse's own failure is the one reading the file alone meets first; a Cancelled of
        // the parse only echoes the stop asked for here.
        std::rethrow_exception(parseFailure && !IsCancelled(parseFailure) ? parseFailure : failure);
    }
    // The former teams go into `records`, to be dropped with them; each text is exchanged in place,
    // a third of the moves of exchanging whole records.
    ParallelFor(n, WorkersForRows(n), 256, [&](int, int begin, int end) {
        for (int i = begin; i < end; ++i) {
            kom& slot = store.Teams[static_cast<std::size_t>(i)];
            kom& record = records[static_cast<std::size_t>(i)];
            for (auto field : {&kom::nomer, &kom::nazv, &kom::igry, &kom::zab, &kom::prop, &kom::ochki}) {
                (slot.*field).swap(record.*field);
            }
        }
    });
    store.TeamCount = n;
    return index;
}

} // namespace korvalen
