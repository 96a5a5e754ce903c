// Ericsson MTR/CTR ASCII traces: the rules that the reader and the decode
// device share, so that a line reads the same in both.
//
// A trace is a block of header lines ("key: value"), one line of TAB-separated
// column headings, then one TAB-separated line per event or measurement. Fields
// are counted as they stand: two TABs in a row enclose an empty field, so a
// field keeps its column whatever the fields before it hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZydEricssonAscii {

// Line kinds, written by the reader into each raw message's m_MsgCode.
enum : int32_t { kLineHeader = 1, kLineHeadings = 2, kLineData = 3 };

// Device types: MTR (subscriber) and CTR (cell) traces.
constexpr int16_t kDeviceTypeMtr = 156;
constexpr int16_t kDeviceTypeCtr = 170;

constexpr size_t kMaxLine = 8192;

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Calls f(column, field) for every TAB-separated field of the line, from
// column 0, empty fields included; stops early when f answers false.
template <class F>
void ForEachField(std::string_view line, F&& f) {
    // Fields are mostly a few characters or empty: a plain scan beats a
    // library search per field.
    const char* p = line.data();
    const char* const end = p + line.size();
    size_t column = 0;
    for (;;) {
        const char* q = p;
        while (q != end && *q != '\t') ++q;
        if (!f(column, std::string_view(p, static_cast<size_t>(q - p)))) return;
        if (q == end) return;
        p = q + 1;
        ++column;
    }
}

namespace detail {

// Bit i set: byte i of the 16 at p is a TAB.
#if defined(__SSE2__)
inline unsigned TabMask16(const char* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))));
}
#endif

// The first byte in [p, end) that is (Tab true) or is not (Tab false) a TAB; end when none is.
template <bool Tab>
inline const char* FindTabOrNot(const char* p, const char* const end) {
#if defined(__SSE2__)
    // 16 bytes at a time while 16 remain within the line.
    while (end - p >= 16) {
        const unsigned hits = Tab ? TabMask16(p) : (~TabMask16(p) & 0xFFFFu);
        if (hits) return p + __builtin_ctz(hits);
        p += 16;
    }
#endif
    while (p != end && (*p == '\t') != Tab) ++p;
    return p;
}

}  // namespace detail

// As ForEachField, but calls f only for the fields that are not empty: the
// rows of a trace are mostly empty fields, which are skipped in runs.
template <class F>
void ForEachNonEmptyField(std::string_view line, F&& f) {
    const char* p = line.data();
    const char* const end = p + line.size();
    size_t column = 0;
    for (;;) {
        // Every TAB from here on ends an empty field.
        const char* start = detail::FindTabOrNot<false>(p, end);
        column += static_cast<size_t>(start - p);
        if (start == end) return;  // the last field is empty
        const char* q = detail::FindTabOrNot<true>(start, end);
        if (!f(column, std::string_view(start, static_cast<size_t>(q - start)))) return;
        if (q == end) return;
        p = q + 1;
        ++column;
    }
}

// Field `column` of the line; false when the line has fewer fields.
inline bool FieldAt(std::string_view line, size_t column, std::string_view& field) {
    bool found = false;
    ForEachField(line, [&](size_t c, std::string_view f) {
        if (c < column) return true;
        field = f;
        found = true;
        return false;
    });
    return found;
}

// A header line: the trimmed line holds a ':' at index 1 or later; key = the
// text before the first ':', value = the text after it without leading blanks.
inline bool SplitHeaderLine(std::string_view line, std::string_view& key, std::string_view& value) {
    line = Trim(line);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    key = line.substr(0, colon);
    value = line.substr(colon + 1);
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    return true;
}

// The one rule for "Category": the value, trimmed, is "Cell" in any case.
inline bool IsCellCategory(std::string_view value) {
    value = Trim(value);
    if (value.size() != 4) return false;
    const char* cell = "cell";
    for (size_t i = 0; i < 4; ++i) {
        char c = value[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != cell[i]) return false;
    }
    return true;
}

// The leading decimal number of a text as atoi reads it (blanks, a sign,
// digits; 0 when there are none), saturated to the 32-bit range.
inline int32_t LeadingInt(std::string_view s) {
    // Most fields are a few digits alone: up to nine of them cannot overflow.
    uint32_t quick = 0;
    size_t digits = 0;
    while (digits < s.size() && digits < 9 && static_cast<unsigned char>(s[digits] - '0') < 10)
        quick = quick * 10 + static_cast<uint32_t>(s[digits++] - '0');
    if (digits > 0 && (digits == s.size() || static_cast<unsigned char>(s[digits] - '0') >= 10))
        return static_cast<int32_t>(quick);
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (v <= INT32_MAX) v = v * 10 + (s[i] - '0');
    if (negative) v = -v;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A "Time" field: exactly eight characters, hh:mm:ss; the time within the day
// in ms from the leading numbers at characters 0, 3 and 6.
inline bool ParseTimeOfDay(std::string_view field, int64_t& msWithinDay) {
    if (field.size() != 8) return false;
    const int64_t h = LeadingInt(field), m = LeadingInt(field.substr(3)), s = LeadingInt(field.substr(6));
    msWithinDay = (h * 3600 + m * 60 + s) * 1000;
    return true;
}

}  // namespace ZydEricssonAscii
