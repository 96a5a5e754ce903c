#include "cli/ParallelSink.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <type_traits>

#include <pthread.h>

namespace veyra::cli {

// A batch holds its messages packed: the scalars of each message, its writes
// as plain records and every text (title, detail, raw, elements, string
// values) one after the other in one buffer. The decode thread only appends
// to storage that keeps its capacity from batch to batch, so handing a message
// over costs no allocation and touches memory in order; each formatting
// thread unpacks a message into its own decoded form and writes, which stay
// in its cache, and formats that.
namespace {

struct TextSpan {
    size_t m_Offset = 0;
    size_t m_Size = 0;
};

// Every member is set when a write is packed.
struct PackedWrite {
    ZynAttrId m_Id;
    ZynAttrIndex m_Index;
    int32_t m_Status;
    int32_t m_Stamp;
    int16_t m_Type;
    bool m_StreamLevel;
    bool m_Cleared;
    decltype(ZynRetVal::m_Value) m_Value;
    TextSpan m_Text;
};

// A growing array of plain records that keeps its storage when emptied;
// Append gives room for n more, not initialised (the caller fills them).
template <class T>
class PodArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    T* Append(size_t n) {
        if (n > m_Capacity - m_Size) Grow(m_Size + n);
        T* p = m_Data.get() + m_Size;
        m_Size += n;
        return p;
    }
    void clear() { m_Size = 0; }
    size_t size() const { return m_Size; }
    T* data() { return m_Data.get(); }
    const T* data() const { return m_Data.get(); }
    const T& operator[](size_t i) const { return m_Data[i]; }

private:
    void Grow(size_t need) {
        const size_t capacity = std::max({need, m_Capacity * 2, size_t(64)});
        auto data = std::make_unique_for_overwrite<T[]>(capacity);
        if (m_Size > 0) std::memcpy(data.get(), m_Data.get(), m_Size * sizeof(T));
        m_Data = std::move(data);
        m_Capacity = capacity;
    }
    std::unique_ptr<T[]> m_Data;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};

}  // namespace

// One thing to format: a stream's begin or end line (its summary in the
// batch's list), or a message.
struct ParallelFormattingSink::Item {
    enum Kind { kBegin, kMessage, kEnd } m_Kind = kMessage;
    size_t m_Stream = 0;  // the summary of a begin or end line
    DecodedMessage m_Msg;  // its pointers are set when it is formatted
    bool m_HasExp = false;
    int32_t m_MsgClass = 0;
    TextSpan m_Title, m_Detail, m_Raw;
    // Deferred fields of the detail: runs in m_Runs, fields in m_Fields, their texts.
    size_t m_FirstRun = 0, m_Runs = 0, m_FirstField = 0;
    TextSpan m_FieldTexts;
    size_t m_FirstElem = 0, m_Elems = 0;    // in m_ElemTexts
    size_t m_FirstWrite = 0, m_Writes = 0;  // in m_Writes and m_Names
    bool m_HasWrites = false;
};

// Items and their formatted text; batches go round between the decode
// thread, the formatting threads and the writer, keeping their storage.
struct ParallelFormattingSink::Batch {
    std::vector<Item> m_Items;
    size_t m_Used = 0;
    std::vector<StreamSummary> m_Streams;
    std::string m_Texts;  // the texts of the messages, one after the other
    std::vector<std::pair<TextSpan, TextSpan>> m_ElemTexts;
    std::vector<CZynDeferredRun> m_Runs;
    std::vector<CZynDeferredField> m_Fields;
    PodArray<PackedWrite> m_Writes;
    PodArray<const AttrNames::Entry*> m_Names;
    std::string m_Text;  // the formatted output
    uint64_t m_Seq = 0;  // its place in the output

    void Reset() {
        m_Used = 0;
        m_Streams.clear();
        m_Texts.clear();
        m_ElemTexts.clear();
        m_Runs.clear();
        m_Fields.clear();
        m_Writes.clear();
        m_Names.clear();
    }
    TextSpan Keep(const std::string& text) {
        TextSpan t{m_Texts.size(), text.size()};
        m_Texts += text;
        return t;
    }
    void Assign(std::string& out, TextSpan t) const { out.assign(m_Texts, t.m_Offset, t.m_Size); }
    std::string_view View(TextSpan t) const { return std::string_view(m_Texts).substr(t.m_Offset, t.m_Size); }
};

// The batches between the threads, under one lock (a batch is handed over a
// few thousand times a second, so the lock is seldom contended). Waiting
// threads sleep: a formatting thread that spins for work takes a core from
// the decode thread, which is the one that bounds the run.
struct ParallelFormattingSink::Queues {
    std::mutex m_Lock;
    std::condition_variable m_WorkReady;  // a batch to format, or the end
    std::condition_variable m_FreeReady;  // a batch back for the decode thread
    std::deque<Batch*> m_Work;            // full, in load order
    std::vector<Batch*> m_Free;
    std::vector<Batch*> m_Done;  // formatted, waiting for their turn: slot m_Seq % size
    uint64_t m_NextSeq = 0;      // of the next batch handed over
    uint64_t m_NextOut = 0;      // of the next batch to write
    bool m_Writing = false;      // a thread is writing batches in order
    bool m_Stop = false;         // no batch comes any more
};

// A formatting thread's own decoded form and writes, refilled for each message.
struct ParallelFormattingSink::Unpacked {
    CZynExpandedMessage m_Exp;
    std::vector<AttributeWrite> m_Writes;
};

int DefaultFormattingThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 256u));
}

ParallelFormattingSink::ParallelFormattingSink(OutBuffer& out, AttrNames& names, const IMessageFormatter& formatter,
                                               int threads)
    : m_Out(out), m_Names(names), m_Formatter(formatter), m_Queues(std::make_unique<Queues>()) {
    threads = std::max(threads, 1);
    // Twice as many batches as formatting threads, and a few more for the
    // decode thread and the writer, at most kMaxBatches: the bound of the
    // memory in flight.
    const size_t batches = std::min<size_t>(static_cast<size_t>(threads) * 2 + 2, kMaxBatches);
    for (size_t i = 0; i < batches; ++i) {
        m_Batches.push_back(std::make_unique<Batch>());
        m_Queues->m_Free.push_back(m_Batches.back().get());
    }
    m_Queues->m_Done.assign(batches, nullptr);
    // One batch is being filled, so no more threads than the others can
    // ever format at once.
    const size_t workers = std::min(static_cast<size_t>(threads), batches - 1);
    for (size_t i = 0; i < workers; ++i) m_Workers.emplace_back([this] { RunWorker(); });
}

ParallelFormattingSink::~ParallelFormattingSink() { Finish(); }

// A formatting thread: takes the oldest full batch, formats it, and writes
// every formatted batch whose turn has come (the one thread that finds its
// batch next writes it and the ones after it that are done).
void ParallelFormattingSink::RunWorker() {
    pthread_setname_np(pthread_self(), "veyra-format");  // told apart in profiles and debuggers
    Queues& q = *m_Queues;
    Unpacked unpacked;
    for (;;) {
        Batch* b = nullptr;
        {
            std::unique_lock<std::mutex> lock(q.m_Lock);
            q.m_WorkReady.wait(lock, [&] { return !q.m_Work.empty() || q.m_Stop; });
            if (q.m_Work.empty()) return;
            b = q.m_Work.front();
            q.m_Work.pop_front();
        }
        b->m_Text.clear();
        for (size_t i = 0; i < b->m_Used; ++i) FormatItem(*b, b->m_Items[i], unpacked);

        std::unique_lock<std::mutex> lock(q.m_Lock);
        q.m_Done[b->m_Seq % q.m_Done.size()] = b;
        if (q.m_Writing) continue;
        q.m_Writing = true;
        for (;;) {
            Batch*& slot = q.m_Done[q.m_NextOut % q.m_Done.size()];
            Batch* next = slot;
            if (!next || next->m_Seq != q.m_NextOut) break;
            slot = nullptr;
            lock.unlock();
            m_Out.WriteBlock(next->m_Text);
            next->Reset();
            lock.lock();
            ++q.m_NextOut;
            q.m_Free.push_back(next);
            q.m_FreeReady.notify_one();
        }
        q.m_Writing = false;
    }
}

ParallelFormattingSink::Item& ParallelFormattingSink::NextItem() {
    if (!m_Current) {
        Queues& q = *m_Queues;
        std::unique_lock<std::mutex> lock(q.m_Lock);
        q.m_FreeReady.wait(lock, [&] { return !q.m_Free.empty(); });
        m_Current = q.m_Free.back();
        q.m_Free.pop_back();
    }
    Batch& b = *m_Current;
    if (b.m_Used == b.m_Items.size()) b.m_Items.emplace_back();
    return b.m_Items[b.m_Used++];
}

void ParallelFormattingSink::HandOver() {
    if (!m_Current) return;
    Queues& q = *m_Queues;
    {
        std::lock_guard<std::mutex> lock(q.m_Lock);
        m_Current->m_Seq = q.m_NextSeq++;
        q.m_Work.push_back(m_Current);
    }
    m_Current = nullptr;
    q.m_WorkReady.notify_one();
}

void ParallelFormattingSink::OnStreamBegin(const StreamSummary& s) {
    Item& it = NextItem();
    it.m_Kind = Item::kBegin;
    it.m_Stream = m_Current->m_Streams.size();
    m_Current->m_Streams.push_back(s);
}

void ParallelFormattingSink::OnStreamEnd(const StreamSummary& s) {
    Item& it = NextItem();
    it.m_Kind = Item::kEnd;
    it.m_Stream = m_Current->m_Streams.size();
    m_Current->m_Streams.push_back(s);
}

void ParallelFormattingSink::OnMessage(const DecodedMessage& msg) {
    Item& it = NextItem();
    Batch& b = *m_Current;
    it.m_Kind = Item::kMessage;
    it.m_Msg = msg;
    it.m_Msg.m_Expanded = nullptr;
    it.m_Msg.m_Writes = nullptr;
    it.m_Msg.m_Raw = nullptr;  // the formatters never read the raw message
    it.m_HasExp = msg.m_Expanded != nullptr;
    if (msg.m_Expanded) {
        const CZynExpandedMessage& src = *msg.m_Expanded;
        it.m_MsgClass = src.m_MsgClass;
        it.m_Title = b.Keep(src.m_Title);
        it.m_Detail = b.Keep(src.m_Detail);
        it.m_Runs = src.m_DeferredRuns.size();
        if (it.m_Runs > 0) {
            it.m_FirstRun = b.m_Runs.size();
            b.m_Runs.insert(b.m_Runs.end(), src.m_DeferredRuns.begin(), src.m_DeferredRuns.end());
            it.m_FirstField = b.m_Fields.size();
            b.m_Fields.insert(b.m_Fields.end(), src.m_DeferredFields.begin(), src.m_DeferredFields.end());
            it.m_FieldTexts = b.Keep(src.m_DeferredTexts);
        }
        it.m_Raw = b.Keep(src.m_Raw);
        it.m_FirstElem = b.m_ElemTexts.size();
        it.m_Elems = src.m_Elems.size();
        for (const auto& [label, value] : src.m_Elems) {
            const TextSpan l = b.Keep(label);
            b.m_ElemTexts.emplace_back(l, b.Keep(value));
        }
    }
    it.m_HasWrites = msg.m_Writes != nullptr;
    it.m_FirstWrite = b.m_Writes.size();
    it.m_Writes = 0;
    if (msg.m_Writes) {
        it.m_Writes = msg.m_Writes->size();
        PackedWrite* p = b.m_Writes.Append(it.m_Writes);
        const AttrNames::Entry** names = b.m_Names.Append(it.m_Writes);
        for (const AttributeWrite& w : *msg.m_Writes) {
            p->m_Id = w.m_Id;
            p->m_Index = w.m_Index;
            p->m_Status = w.m_Value.m_Status;
            p->m_Stamp = w.m_Value.m_Stamp;
            p->m_Type = w.m_Value.m_Type;
            p->m_StreamLevel = w.m_StreamLevel;
            p->m_Cleared = w.m_Cleared;
            p->m_Value = w.m_Value.m_Value;
            p->m_Text = w.m_Value.m_Text.empty() ? TextSpan{} : b.Keep(w.m_Value.m_Text);
            ++p;
            *names++ = &m_Names.Get(w.m_Id);
        }
    }
    if (b.m_Used >= kBatchMessages || b.m_Texts.size() >= kBatchBytes) HandOver();
}

void ParallelFormattingSink::FormatItem(Batch& b, Item& it, Unpacked& u) const {
    if (it.m_Kind == Item::kBegin) {
        m_Formatter.StreamBegin(b.m_Text, b.m_Streams[it.m_Stream]);
        return;
    }
    if (it.m_Kind == Item::kEnd) {
        m_Formatter.StreamEnd(b.m_Text, b.m_Streams[it.m_Stream]);
        return;
    }
    DecodedMessage& msg = it.m_Msg;
    if (it.m_HasExp) {
        CZynExpandedMessage& exp = u.m_Exp;
        exp.m_MsgClass = it.m_MsgClass;
        b.Assign(exp.m_Title, it.m_Title);
        if (it.m_Runs > 0) {
            exp.m_Detail.clear();
            CZynExpandedMessage::RenderDetail(exp.m_Detail, b.View(it.m_Detail),
                                              {b.m_Runs.data() + it.m_FirstRun, it.m_Runs},
                                              b.m_Fields.data() + it.m_FirstField, b.View(it.m_FieldTexts));
        } else {
            b.Assign(exp.m_Detail, it.m_Detail);
        }
        b.Assign(exp.m_Raw, it.m_Raw);
        exp.m_Elems.resize(it.m_Elems);
        for (size_t e = 0; e < it.m_Elems; ++e) {
            const auto& [label, value] = b.m_ElemTexts[it.m_FirstElem + e];
            b.Assign(exp.m_Elems[e].first, label);
            b.Assign(exp.m_Elems[e].second, value);
        }
        msg.m_Expanded = &exp;
    }
    if (it.m_HasWrites) {
        u.m_Writes.resize(it.m_Writes);
        for (size_t n = 0; n < it.m_Writes; ++n) {
            const PackedWrite& p = b.m_Writes[it.m_FirstWrite + n];
            AttributeWrite& w = u.m_Writes[n];
            w.m_Id = p.m_Id;
            w.m_Index = p.m_Index;
            w.m_StreamLevel = p.m_StreamLevel;
            w.m_Cleared = p.m_Cleared;
            w.m_Value.m_Status = p.m_Status;
            w.m_Value.m_Stamp = p.m_Stamp;
            w.m_Value.m_Type = p.m_Type;
            w.m_Value.m_Value = p.m_Value;
            b.Assign(w.m_Value.m_Text, p.m_Text);
        }
        msg.m_Writes = &u.m_Writes;
    }
    m_Formatter.Message(b.m_Text, msg, b.m_Names.data() + it.m_FirstWrite);
    msg.m_Expanded = nullptr;
    msg.m_Writes = nullptr;
}

void ParallelFormattingSink::Finish() {
    if (m_Finished) return;
    m_Finished = true;
    HandOver();
    {
        std::lock_guard<std::mutex> lock(m_Queues->m_Lock);
        m_Queues->m_Stop = true;
    }
    m_Queues->m_WorkReady.notify_all();
    for (std::thread& t : m_Workers) t.join();
}

}  // namespace veyra::cli
