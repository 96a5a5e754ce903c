// Field access on one comma-separated line of the ZK CellTest text logs, as
// the readers need it on every line: the field offsets are found once, the
// fields are views into the line, and numbers are read the way the C
// library's atoi and atof read them, never past the field.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zkcelltest {

// Offsets of the first fields of a line. Field n (from 0) runs from just after
// the n-th comma to just before the next comma or the end of the line, as
// zyCStringGetFieldIterate cuts it.
class ZkLineFields {
public:
    static constexpr int kMaxFields = 32;

    ZkLineFields() = default;
    // Finds the offsets of at most the first upTo fields (at most kMaxFields).
    ZkLineFields(std::string_view line, int upTo) { Split(line, upTo); }

    void Split(std::string_view line, int upTo) {
        m_Line = line;
        m_Count = 0;
        if (upTo > kMaxFields) upTo = kMaxFields;
        if (upTo <= 0) return;
        const char* p = line.data();
        const size_t size = line.size();
        uint32_t begin = 0;
        int n = 0;  // fields found (kept here, not in m_Count, while the offsets are stored)
        // Ends a field at the comma at offset at; true when upTo fields are found.
        auto cut = [&](uint32_t at) {
            m_Begin[n] = begin;
            m_End[n] = at;
            begin = at + 1;
            return ++n == upTo;
        };
        size_t i = 0;
#if defined(__SSE2__)
        // Sixteen characters at a time: a mask of the bytes that are commas,
        // then each comma in order.
        const __m128i commas = _mm_set1_epi8(',');
        for (; i + 16 <= size; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            uint32_t hits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, commas)));
            for (; hits; hits &= hits - 1)
                if (cut(static_cast<uint32_t>(i) + static_cast<uint32_t>(__builtin_ctz(hits)))) {
                    m_Count = n;
                    return;
                }
        }
#endif
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Eight characters at a time: a mask of the bytes that are commas
        // (exact, no false hits), then each comma in order.
        constexpr uint64_t kOnes = 0x0101010101010101ULL, kLow7 = 0x7F7F7F7F7F7F7F7FULL;
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            const uint64_t x = word ^ (kOnes * ',');
            uint64_t hits = ~(((x & kLow7) + kLow7) | x | kLow7);
            for (; hits; hits &= hits - 1)
                if (cut(static_cast<uint32_t>(i) + static_cast<uint32_t>(__builtin_ctzll(hits) >> 3))) {
                    m_Count = n;
                    return;
                }
        }
#endif
        for (; i < size; ++i)
            if (p[i] == ',' && cut(static_cast<uint32_t>(i))) {
                m_Count = n;
                return;
            }
        m_Begin[n] = begin;
        m_End[n] = static_cast<uint32_t>(size);
        m_Count = n + 1;
    }

    // True when the line has field n (an empty one too) within the fields split.
    bool Has(int n) const { return n >= 0 && n < m_Count; }
    // Field n, or an empty view when the line has no such field.
    std::string_view Get(int n) const {
        if (!Has(n)) return {};
        return m_Line.substr(m_Begin[n], m_End[n] - m_Begin[n]);
    }
    int Count() const { return m_Count; }

private:
    std::string_view m_Line;
    int m_Count = 0;
    uint32_t m_Begin[kMaxFields] = {};
    uint32_t m_End[kMaxFields] = {};
};

inline bool ZkIsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atoi: leading blanks, an optional sign and the leading digits; 0 without
// digits. Values beyond the 32-bit range are held at its ends.
inline int32_t ZkAtoi(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && ZkIsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > 2147483648LL) v = 2147483648LL;  // held: further digits change nothing
    }
    if (negative) v = -v;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// atof on a field. Plain decimals of up to 15 significant digits and no
// exponent are converted here, exactly as strtod converts them (an exact
// integer divided by an exact power of ten rounds once); every other text goes
// to strtod, copied so that the conversion stops at the field's end.
inline double ZkAtof(std::string_view text) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (text.empty()) return 0.0;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && ZkIsSpace(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Leading zeros (before the point and, with no other digit before, after
    // it) are not significant; the digits after the first other one are all
    // counted, and more than 15 of them go to strtod.
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;  // significant digits, digits after the point
    const size_t first = i;
    auto isDigit = [](char c) { return static_cast<unsigned char>(c - '0') <= 9; };
    while (i < n && text[i] == '0') ++i;
    size_t from = i;
    for (; i < n && isDigit(text[i]); ++i) mantissa = mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
    digits = static_cast<int>(i - from);
    bool any = i > first;
    if (i < n && text[i] == '.') {
        const size_t point = ++i;
        if (digits == 0)
            while (i < n && text[i] == '0') ++i;
        from = i;
        for (; i < n && isDigit(text[i]); ++i) mantissa = mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
        digits += static_cast<int>(i - from);
        fraction = static_cast<int>(i - point);
        any = any || i > point;
    }
    const char stop = i < n ? text[i] : '\0';
    const bool plain = digits <= 15 && fraction <= 22 && stop != 'e' && stop != 'E' && stop != 'x' && stop != 'X' &&
                       !(stop >= '0' && stop <= '9');
    if (any && plain) {
        const double v = static_cast<double>(mantissa) / kPow10[fraction];
        return negative ? -v : v;
    }
    char small[64];
    if (text.size() < sizeof(small)) {
        std::memcpy(small, text.data(), text.size());
        small[text.size()] = '\0';
        return std::strtod(small, nullptr);
    }
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

inline bool ZkStartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The record code: the text before the first comma; false when the line has no comma.
inline bool ZkRecordCode(std::string_view line, std::string_view& code) {
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos) return false;
    code = line.substr(0, comma);
    return true;
}

// A record code of at most four characters packed into one word (first
// character highest), 0 for an empty or longer code or one holding a NUL.
constexpr uint32_t ZkPackCode(std::string_view code) {
    if (code.empty() || code.size() > 4) return 0;
    uint32_t v = 0;
    for (char c : code) {
        if (c == '\0') return 0;
        v = (v << 8) | static_cast<unsigned char>(c);
    }
    return v;
}

}  // namespace zkcelltest
