// Formatting off the decode thread: the decoded messages go in batches to a
// pool of formatting threads, and one writer puts the formatted batches out in
// load order, so the output is byte for byte what one thread would write.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/Output.h"

namespace veyra::cli {

class ParallelFormattingSink : public IOutputSink {
public:
    // threads: formatting threads (at least 1, and no more than can format at
    // once: one fewer than the batches in flight); the decode thread only copies
    // each message into a batch.
    ParallelFormattingSink(OutBuffer& out, AttrNames& names, const IMessageFormatter& formatter, int threads);
    ~ParallelFormattingSink() override;
    ParallelFormattingSink(const ParallelFormattingSink&) = delete;
    ParallelFormattingSink& operator=(const ParallelFormattingSink&) = delete;

    void OnStreamBegin(const StreamSummary& s) override;
    void OnMessage(const DecodedMessage& msg) override;
    void OnStreamEnd(const StreamSummary& s) override;
    // Formats and writes everything handed over so far and stops the pool;
    // the output is complete when it returns.
    void Finish();

    // Messages a batch holds at most, and its formatted text at which it is
    // handed over early (the memory in flight stays bounded either way).
    static constexpr size_t kBatchMessages = 256;
    static constexpr size_t kBatchBytes = size_t(1) << 20;
    // Batches in flight at most, whatever the threads: the decode thread
    // bounds the run, so a few formatting at once keep up with it, and few
    // batches keep their storage in the caches.
    static constexpr size_t kMaxBatches = 8;

private:
    struct Item;
    struct Batch;
    struct Queues;
    struct Unpacked;
    Item& NextItem();
    // Unpacks one item into a formatting thread's storage and formats it.
    void FormatItem(Batch& b, Item& it, Unpacked& u) const;
    void HandOver();
    void RunWorker();

    OutBuffer& m_Out;
    AttrNames& m_Names;
    const IMessageFormatter& m_Formatter;
    std::unique_ptr<Queues> m_Queues;
    std::vector<std::unique_ptr<Batch>> m_Batches;  // every batch, owned here
    Batch* m_Current = nullptr;                     // filled by the decode thread
    std::vector<std::thread> m_Workers;
    bool m_Finished = false;
};

// The number of formatting threads when none is asked for: the cores there are.
int DefaultFormattingThreads();

}  // namespace veyra::cli
