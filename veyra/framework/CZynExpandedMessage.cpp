#include "CZynExpandedMessage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <charconv>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

const char* const ConstCRLFStr = "\r\n";

namespace {

// The conversions the fast path formats itself: flags '-' and '0', a width of
// digits, the lengths hh, h, l, ll, z, and d i u x X c s %, and f alone with
// a precision of at most 6 digits. Anything else (another precision, '*',
// other floating point, wide texts, ...) goes through vsnprintf.
struct FmtSpec {
    bool left = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // f only
    int length = 0;  // 0 none, 1 h, 2 hh, 3 l, 4 ll, 5 z
    char conv = 0;
};

// Reads one conversion after its '%'; returns the character after it, or
// nullptr when the fast path does not handle it.
const char* ParseSpec(const char* p, FmtSpec& s) {
    for (;; ++p) {
        if (*p == '-')
            s.left = true;
        else if (*p == '0')
            s.zero = true;
        else
            break;
    }
    while (*p >= '0' && *p <= '9') {
        if (s.width > 100000) return nullptr;
        s.width = s.width * 10 + (*p - '0');
        ++p;
    }
    if (*p == '.') {
        ++p;
        if (*p < '0' || *p > '6') return nullptr;
        s.precision = *p++ - '0';
        if (*p >= '0' && *p <= '9') return nullptr;
    }
    if (*p == 'h') {
        ++p;
        s.length = 1;
        if (*p == 'h') {
            ++p;
            s.length = 2;
        }
    } else if (*p == 'l') {
        ++p;
        s.length = 3;
        if (*p == 'l') {
            ++p;
            s.length = 4;
        }
    } else if (*p == 'z') {
        ++p;
        s.length = 5;
    }
    if (s.precision >= 0 && *p != 'f') return nullptr;
    switch (*p) {
        case 'd': case 'i': case 'u': case 'x': case 'X': break;
        case 'c': case 's':
            if (s.length != 0 || s.zero) return nullptr;
            break;
        case '%':
        case 'f':
            if (s.length != 0 || s.zero || s.left || s.width != 0) return nullptr;
            break;
        default: return nullptr;
    }
    s.conv = *p;
    return p + 1;
}

void AppendPadded(std::string& out, const char* text, size_t len, const FmtSpec& s) {
    const size_t width = static_cast<size_t>(s.width);
    if (len >= width) {
        out.append(text, len);
    } else if (s.left) {
        out.append(text, len);
        out.append(width - len, ' ');
    } else {
        out.append(width - len, ' ');
        out.append(text, len);
    }
}

void AppendInteger(std::string& out, const FmtSpec& s, bool negative, unsigned long long magnitude) {
    char hexDigits[24];
    const char* p;
    size_t digits;
    fmt::format_int decimal(magnitude);
    if (s.conv == 'x' || s.conv == 'X') {
        const char* end = s.conv == 'X' ? fmt::format_to(hexDigits, "{:X}", magnitude)
                                        : fmt::format_to(hexDigits, "{:x}", magnitude);
        p = hexDigits;
        digits = static_cast<size_t>(end - hexDigits);
    } else {
        p = decimal.data();
        digits = decimal.size();
    }
    const size_t len = digits + (negative ? 1 : 0);
    const size_t width = static_cast<size_t>(s.width);
    if (len >= width) {
        if (negative) out += '-';
        out.append(p, digits);
    } else if (s.left) {
        if (negative) out += '-';
        out.append(p, digits);
        out.append(width - len, ' ');
    } else if (s.zero) {
        if (negative) out += '-';
        out.append(width - len, '0');
        out.append(p, digits);
    } else {
        out.append(width - len, ' ');
        if (negative) out += '-';
        out.append(p, digits);
    }
}

// "%.Nf" (N = precision, 0 to 6) of a value when its rounding to N decimals
// is certain: the value times 10^N lies within 0.25 of a whole number (the
// product's own rounding error is far smaller for the magnitudes taken), so
// that whole number is the correctly rounded result. False, adding nothing,
// otherwise.
bool AppendFixed(std::string& out, double v, int precision) {
    static constexpr double kScale[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    static constexpr uint64_t kIntScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (!(std::fabs(v) < 1e9)) return false;
    const double y = v * kScale[precision];
    const double r = std::nearbyint(y);
    if (!(std::fabs(y - r) < 0.25)) return false;
    const uint64_t m = static_cast<uint64_t>(std::fabs(r));
    if (std::signbit(v)) out += '-';
    char buf[32];
    const auto e = std::to_chars(buf, buf + sizeof buf, m / kIntScale[precision]);
    out.append(buf, e.ptr);
    if (precision == 0) return true;
    out += '.';
    uint64_t frac = m % kIntScale[precision];
    char digits[6];
    for (int i = precision - 1; i >= 0; --i) digits[i] = static_cast<char>('0' + frac % 10), frac /= 10;
    out.append(digits, static_cast<size_t>(precision));
    return true;
}

// Formats into out as vsnprintf would; returns false, with out as it was,
// at the first conversion it does not handle.
bool FastFormat(std::string& out, const char* fmt, va_list args) {
    const size_t old = out.size();
    const char* p = fmt;
    while (*p) {
        const char* run = p;
        while (*p && *p != '%') ++p;
        if (p != run) out.append(run, p);
        if (!*p) break;
        FmtSpec s;
        p = ParseSpec(p + 1, s);
        if (!p) {
            out.resize(old);
            return false;
        }
        switch (s.conv) {
            case '%': out += '%'; break;
            case 'f':
                if (!AppendFixed(out, va_arg(args, double), s.precision < 0 ? 6 : s.precision)) {
                    out.resize(old);
                    return false;
                }
                break;
            case 'c': {
                const char c = static_cast<char>(static_cast<unsigned char>(va_arg(args, int)));
                AppendPadded(out, &c, 1, s);
                break;
            }
            case 's': {
                const char* text = va_arg(args, const char*);
                if (!text) text = "(null)";
                // A text inside out itself could move while out grows: that
                // case goes through vsnprintf, which writes elsewhere first.
                const auto at = reinterpret_cast<uintptr_t>(text);
                const auto begin = reinterpret_cast<uintptr_t>(out.data());
                if (at >= begin && at <= begin + out.capacity()) {
                    out.resize(old);
                    return false;
                }
                AppendPadded(out, text, std::strlen(text), s);
                break;
            }
            case 'd':
            case 'i': {
                long long v;
                switch (s.length) {
                    case 1: v = static_cast<short>(va_arg(args, int)); break;
                    case 2: v = static_cast<signed char>(va_arg(args, int)); break;
                    case 3: v = va_arg(args, long); break;
                    case 4: v = va_arg(args, long long); break;
                    case 5: v = static_cast<long long>(va_arg(args, ptrdiff_t)); break;
                    default: v = va_arg(args, int); break;
                }
                const bool negative = v < 0;
                const unsigned long long m =
                    negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
                AppendInteger(out, s, negative, m);
                break;
            }
            default: {  // u x X
                unsigned long long v;
                switch (s.length) {
                    case 1: v = static_cast<unsigned short>(va_arg(args, unsigned)); break;
                    case 2: v = static_cast<unsigned char>(va_arg(args, unsigned)); break;
                    case 3: v = va_arg(args, unsigned long); break;
                    case 4: v = va_arg(args, unsigned long long); break;
                    case 5: v = va_arg(args, size_t); break;
                    default: v = va_arg(args, unsigned); break;
                }
                AppendInteger(out, s, false, v);
                break;
            }
        }
    }
    return true;
}

}  // namespace


void zyAppendV(std::string& out, const char* fmt, va_list args) {
    if (!fmt) return;
    {
        // The fast path reads a copy of the arguments, so after a conversion
        // it does not handle, vsnprintf still starts from the first one.
        va_list copy;
        va_copy(copy, args);
        const bool done = FastFormat(out, fmt, copy);
        va_end(copy);
        if (done) return;
    }
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n <= 0) return;  // nothing to add, or an encoding error
    const size_t len = static_cast<size_t>(n);
    if (len < sizeof small) {
        out.append(small, len);
        return;
    }
    // Second pass straight into the text: the size is known now.
    const size_t old = out.size();
    out.resize(old + len + 1);
    va_copy(copy, args);
    const int m = std::vsnprintf(&out[old], len + 1, fmt, copy);
    va_end(copy);
    out.resize(m > 0 ? old + std::min(len, static_cast<size_t>(m)) : old);
}

void zyAppendF(std::string& out, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    zyAppendV(out, fmt, args);
    va_end(args);
}

std::string zyFormat(const char* fmt, ...) {
    std::string out;
    va_list args;
    va_start(args, fmt);
    zyAppendV(out, fmt, args);
    va_end(args);
    return out;
}

void CZynExpandedMessage::AppendTitle(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    zyAppendV(m_Title, fmt, args);
    va_end(args);
}

void CZynExpandedMessage::AppendDetail(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    zyAppendV(m_Detail, fmt, args);
    va_end(args);
}

void CZynExpandedMessage::AppendRaw(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    zyAppendV(m_Raw, fmt, args);
    va_end(args);
}

void CZynExpandedMessage::Clear() {
    m_Title.clear();
    m_Detail.clear();
    m_Raw.clear();
    m_MsgClass = ZYN_MSGCLASS_OTHER;
    m_Indent.clear();
    m_IndentedLineEnd = "\r\n";
    m_Elems.clear();
    m_PosX = ZYN_NO_POSITION;
    m_PosY = ZYN_NO_POSITION;
    m_PosQuality = 0;
}
