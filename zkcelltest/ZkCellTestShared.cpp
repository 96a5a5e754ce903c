#include "zkcelltest/ZkCellTestShared.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "IZynSchemaAccessor.h"
#include "zkcelltest/ZkCellTestLayouts.h"
#include "zyUtils.h"

ZysRetc InitThenProcessFile(CDataFile& dataFile, const char* path, const char* options) {
    ZysRetc r = dataFile.DataFileInit(path, options);
    if (r != ZYS_OK) return r;
    return dataFile.ProcessFile(true);
}

bool SegmentBitsRemain(int32_t bitPosition, const CZynFrameSegment*, const CZynGenericHsMessage& msg) {
    return static_cast<int64_t>(msg.GetMsgLen()) * 8 > static_cast<int64_t>(bitPosition);
}

// ---- DXC layouts: binding and field positions ----

ZynAttrId ZkBindAttribute(const char* name) {
    IZynSchemaAccessor2* schema = GetSchemaDefsDynamic();
    if (!schema || !name || !*name) return 0;
    const CZynSchemaEntry* e = schema->FindEntry(name);
    if (e && !e->m_Dynamic) return e->m_Id;
    // Not in the host's table: the schema reports the name once; the field is only shown.
    schema->GetAttributeId(name);
    return 0;
}

int32_t ZkRepeatUnlimited(int32_t, const CZynFrameSegment*, const CZynGenericHsMessage&) { return 0; }

namespace {

size_t LineLength(const CZynGenericHsMessage& msg) {
    return std::min<size_t>(strnlen(msg.GetText(), msg.GetMsgLen()), INT32_MAX / 8);
}

}  // namespace

bool ZkFieldBitPos(const CZynGenericHsMessage& msg, int n, int32_t& bitPos) {
    if (n < 0) return false;
    const char* text = msg.GetText();
    const size_t len = LineLength(msg);
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
        const void* comma = std::memchr(text + at, ',', len - at);
        if (!comma) return false;
        at = static_cast<size_t>(static_cast<const char*>(comma) - text) + 1;
    }
    bitPos = static_cast<int32_t>(at * 8);
    return true;
}

namespace {

// The commas of text[from, to): sixteen characters at a time where SSE2 is
// there (each byte of a sum counts the commas of its column, summed before
// it could overflow), then eight at a time, a mask of the bytes that are
// commas (exact), counted.
int CountCommas(const char* text, size_t from, size_t to) {
    size_t i = from;
    int n = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    while (i + 16 <= to) {
        __m128i sums = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= to; ++k, i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(chunk, comma));  // a hit is -1
        }
        const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
        n += _mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_srli_si128(total, 8));
    }
#endif
    constexpr uint64_t kOnes = 0x0101010101010101ULL, kLow7 = 0x7F7F7F7F7F7F7F7FULL, kComma = kOnes * ',';
    for (; i + 8 <= to; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, 8);
        const uint64_t x = word ^ kComma;
        const uint64_t hits = ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;  // 1 in each comma's byte
        n += static_cast<int>((hits * kOnes) >> 56);
    }
    for (; i < to; ++i) n += text[i] == ',';
    return n;
}

}  // namespace

int ZkFieldNumberAt(const CZynGenericHsMessage& msg, int32_t bitPos) {
    if (bitPos <= 0) return 0;
    const size_t end = std::min<size_t>(static_cast<size_t>(bitPos) / 8, LineLength(msg));
    return CountCommas(msg.GetText(), 0, end);
}

namespace {

// The thread's work object is made on its first use; the pointer to it needs
// no guard, so that a callback reaches the object through one look-up.
thread_local ZkEntryWork* t_Work = nullptr;

ZkEntryWork& MakeWork() {
    thread_local ZkEntryWork work;
    t_Work = &work;
    return work;
}

}  // namespace

ZkEntryWork& ZkWork() {
    if (ZkEntryWork* work = t_Work) return *work;
    return MakeWork();
}

int ZkFieldNumberAt(ZkEntryWork& work, const CZynGenericHsMessage& msg, int32_t bitPos) {
    const char* text = msg.GetText();
    if (work.lineText != text || work.lineMsgLen != msg.GetMsgLen()) return ZkFieldNumberAt(msg, bitPos);
    if (bitPos <= 0) return 0;
    // The entries of a list come in line order: counted on from the last one.
    const size_t end = std::min<size_t>(static_cast<size_t>(bitPos) / 8, work.lineLen);
    if (end < work.countedTo) {
        work.countedTo = 0;
        work.countedFields = 0;
    }
    work.countedFields += CountCommas(text, work.countedTo, end);
    work.countedTo = end;
    return work.countedFields;
}

ZkLineScope::ZkLineScope(const CZynGenericHsMessage& msg, size_t lineLength)
    : m_Work(ZkWork()),
      m_Text(m_Work.lineText),
      m_MsgLen(m_Work.lineMsgLen),
      m_Len(m_Work.lineLen),
      m_CountedTo(m_Work.countedTo),
      m_CountedFields(m_Work.countedFields) {
    m_Work.lineText = msg.GetText();
    m_Work.lineMsgLen = msg.GetMsgLen();
    m_Work.lineLen = std::min<size_t>(lineLength, INT32_MAX / 8);
    m_Work.countedTo = 0;
    m_Work.countedFields = 0;
    m_Work.groupFields = nullptr;
}

ZkLineScope::~ZkLineScope() {
    m_Work.lineText = m_Text;
    m_Work.lineMsgLen = m_MsgLen;
    m_Work.lineLen = m_Len;
    m_Work.countedTo = m_CountedTo;
    m_Work.countedFields = m_CountedFields;
    m_Work.groupFields = nullptr;
}

std::string ZkLineField(const CZynGenericHsMessage& msg, int n) {
    int32_t pos = 0;
    if (!ZkFieldBitPos(msg, n, pos)) return std::string();
    const char* text = msg.GetText();
    const size_t len = LineLength(msg);
    const size_t at = static_cast<size_t>(pos) / 8;
    const void* comma = std::memchr(text + at, ',', len - at);
    const size_t stop = comma ? static_cast<size_t>(static_cast<const char*>(comma) - text) : len;
    return std::string(text + at, stop - at);
}

int ZkLineFieldCount(const CZynGenericHsMessage& msg) {
    const char* text = msg.GetText();
    const size_t len = LineLength(msg);
    return static_cast<int>(std::count(text, text + len, ',')) + 1;
}

ZkLineFields::ZkLineFields(const CZynGenericHsMessage& msg) {
    const char* text = msg.GetText();
    m_Text = text;
    const size_t n = LineLength(msg);
    m_Spans.reserve(static_cast<size_t>(CountCommas(text, 0, n)) + 1);
    size_t begin = 0;
    for (size_t i = 0; i < n; ++i)
        if (text[i] == ',') {
            m_Spans.emplace_back(static_cast<uint32_t>(begin), static_cast<uint32_t>(i));
            begin = i + 1;
        }
    m_Spans.emplace_back(static_cast<uint32_t>(begin), static_cast<uint32_t>(n));
}

std::string ZkLineFields::Text(int n) const {
    if (n < 0 || n >= Count()) return std::string();
    return std::string(m_Text + m_Spans[n].first, m_Spans[n].second - m_Spans[n].first);
}

int32_t ZkLineFields::Atoi(int n) const {
    if (n >= 0 && n < Count()) {
        // A sign and up to nine digits, the whole field: its value as strtol reads it.
        const char* p = m_Text + m_Spans[n].first;
        const char* const e = m_Text + m_Spans[n].second;
        const bool negative = p < e && *p == '-';
        if (p < e && (*p == '-' || *p == '+')) ++p;
        if (p < e && e - p <= 9) {
            int32_t v = 0;
            for (; p < e && static_cast<unsigned>(*p - '0') <= 9; ++p) v = v * 10 + (*p - '0');
            if (p == e) return negative ? -v : v;
        }
    }
    return zyAtoi(Text(n));
}

double ZkLineFields::Atof(int n) const {
    if (n >= 0 && n < Count()) {
        // A plain decimal that is the whole field and reads exactly: the value strtod gives.
        const char* b = m_Text + m_Spans[n].first;
        const char* const e = m_Text + m_Spans[n].second;
        const ZyPlainDecimal d = zyReadPlainDecimal(b, e);
        if (d.m_End == e && d.Exact()) return d.Value();
    }
    return zyAtof(Text(n));
}

int64_t ZkLineFields::Int64(int n) const {
    const std::string t = Text(n);
    errno = 0;
    const long long v = std::strtoll(t.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : static_cast<int64_t>(v);
}

int32_t ZkLineFields::Strtol(int n, int base) const {
    const std::string t = Text(n);
    const long long v = std::strtoll(t.c_str(), nullptr, base);
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

int32_t ZkMessageEndBits(const CZynGenericHsMessage& msg) {
    return static_cast<int32_t>(std::min<size_t>(msg.GetMsgLen(), INT32_MAX / 8) * 8);
}

std::vector<uint8_t> ZkHexDumpFrame(const CZynGenericHsMessage& msg, int32_t bitOffset) {
    const size_t len = static_cast<size_t>(ZkMessageEndBits(msg)) / 8;
    const size_t from = bitOffset < 0 ? len : std::min(len, static_cast<size_t>(bitOffset) / 8);
    const size_t c = len - from;
    const char* dump = msg.GetText() + from;
    const size_t k = c / 3 + 1;
    std::vector<uint8_t> frame(k, 0);
    // The length octet cannot state more than 255: it says 255 and the
    // frame keeps every byte.
    frame[0] = static_cast<uint8_t>(std::min<size_t>(k, 255));
    for (size_t j = 1; j < k; ++j) {
        const size_t at = 3 * (j - 1);
        if (at + 1 >= c) break;
        const int hi = zyHexChar(dump[at]), lo = zyHexChar(dump[at + 1]);
        if (hi >= 0 && lo >= 0) frame[j] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return frame;
}
