#include "CZynExpandedMessage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <charconv>
#include <cmath>
#include <cstring>

#include "zyUtils.h"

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

// Text gathered apart from the output and added to it in one piece when the
// whole format is done: one append of the output per format, not one per
// literal run and conversion, and the output stays as it was while the
// arguments are read (a text argument may point into it) and when a
// conversion is not handled here.
class Staged {
public:
    Staged() = default;
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;

    void Put(const char* p, size_t n) {
        if (char* q = Take(n)) std::memcpy(q, p, n);
        else m_Spill.append(p, n);
    }
    void Put(char c) {
        if (m_N == kSize) Spill();
        m_Buf[m_N++] = c;
    }
    void Fill(size_t n, char c) {
        if (char* q = Take(n)) std::memset(q, c, n);
        else m_Spill.append(n, c);
    }
    // Room for n (at most kSize) characters written in place, then Used(n).
    char* Room(size_t n) {
        if (n > kSize - m_N) Spill();
        return m_Buf + m_N;
    }
    void Used(size_t n) { m_N += n; }
    // Room for n characters taken in the buffer; null, with the buffer
    // spilled, for more than it holds (they go to the spill directly).
    char* Take(size_t n) {
        if (n > kSize - m_N) {
            Spill();
            if (n > kSize) return nullptr;
        }
        char* q = m_Buf + m_N;
        m_N += n;
        return q;
    }
    static constexpr size_t kSize = 256;

    void AppendTo(std::string& out) const {
        if (!m_Spill.empty()) out += m_Spill;
        out.append(m_Buf, m_N);
    }

private:
    void Spill() {
        m_Spill.append(m_Buf, m_N);
        m_N = 0;
    }
    size_t m_N = 0;
    std::string m_Spill;  // what no longer fitted in the buffer, before it
    char m_Buf[kSize];
};

void AppendPadded(Staged& out, const char* text, size_t len, const FmtSpec& s) {
    const size_t width = static_cast<size_t>(s.width);
    if (len >= width) {
        out.Put(text, len);
    } else if (s.left) {
        out.Put(text, len);
        out.Fill(width - len, ' ');
    } else {
        out.Fill(width - len, ' ');
        out.Put(text, len);
    }
}

// The digits of a value in base 10 or 16, written backwards from end;
// returns where they begin.
char* WriteDigits(char* end, unsigned long long v, char conv) {
    char* p = end;
    if (conv == 'x' || conv == 'X') {
        const char* digits = conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        do {
            *--p = digits[v & 0xF];
            v >>= 4;
        } while (v);
        return p;
    }
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    while (v >= 100) {
        const unsigned pair = static_cast<unsigned>(v % 100);
        v /= 100;
        p -= 2;
        p[0] = kPairs[2 * pair];
        p[1] = kPairs[2 * pair + 1];
    }
    if (v >= 10) {
        p -= 2;
        p[0] = kPairs[2 * v];
        p[1] = kPairs[2 * v + 1];
    } else {
        *--p = static_cast<char>('0' + v);
    }
    return p;
}

void AppendInteger(Staged& out, const FmtSpec& s, bool negative, unsigned long long magnitude) {
    char digitsBuf[24];
    char* const end = digitsBuf + sizeof digitsBuf;
    char* const p = WriteDigits(end, magnitude, s.conv);
    const size_t digits = static_cast<size_t>(end - p);
    const size_t len = digits + (negative ? 1 : 0);
    const size_t width = static_cast<size_t>(s.width);
    if (len >= width) {
        // The common case: sign and digits in place, in one piece.
        char* room = out.Room(sizeof digitsBuf + 1);
        if (negative) *room++ = '-';
        std::memcpy(room, p, digits);
        out.Used(len);
    } else if (s.left) {
        if (negative) out.Put('-');
        out.Put(p, digits);
        out.Fill(width - len, ' ');
    } else if (s.zero) {
        if (negative) out.Put('-');
        out.Fill(width - len, '0');
        out.Put(p, digits);
    } else {
        out.Fill(width - len, ' ');
        if (negative) out.Put('-');
        out.Put(p, digits);
    }
}

// "%.Nf" (N = precision, 0 to 6) of a value when its rounding is certain
// (zyFixedChars); false, adding nothing, otherwise.
bool AppendFixed(Staged& out, double v, int precision) {
    char* const room = out.Room(20);
    char* const end = zyFixedChars(room, v, precision);
    if (!end) return false;
    out.Used(static_cast<size_t>(end - room));
    return true;
}

// Formats into out as vsnprintf would; returns false, with out as it was,
// at the first conversion it does not handle.
bool FastFormat(std::string& out, const char* fmt, va_list args) {
    Staged staged;
    // The integer conversions: the argument of the conversion's length.
    auto appendSigned = [&](const FmtSpec& s) {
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
        AppendInteger(staged, s, negative,
                      negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v));
    };
    auto appendUnsigned = [&](const FmtSpec& s) {
        unsigned long long v;
        switch (s.length) {
            case 1: v = static_cast<unsigned short>(va_arg(args, unsigned)); break;
            case 2: v = static_cast<unsigned char>(va_arg(args, unsigned)); break;
            case 3: v = va_arg(args, unsigned long); break;
            case 4: v = va_arg(args, unsigned long long); break;
            case 5: v = va_arg(args, size_t); break;
            default: v = va_arg(args, unsigned); break;
        }
        AppendInteger(staged, s, false, v);
    };
    // A format that is one integer conversion alone ("%d", "%" PRIu64, ...),
    // as a number is often shown: no literal runs to look for.
    if (fmt[0] == '%') {
        FmtSpec s;
        const char* after = ParseSpec(fmt + 1, s);
        if (after && *after == '\0' && std::strchr("diuxX", s.conv)) {
            if (s.conv == 'd' || s.conv == 'i') appendSigned(s);
            else appendUnsigned(s);
            staged.AppendTo(out);
            return true;
        }
    }
    // The literal runs between conversions are found by the library's
    // vectorised searches, not a character at a time.
    const char* p = fmt;
    const char* const end = fmt + std::strlen(fmt);
    while (p < end) {
        const char* next = static_cast<const char*>(std::memchr(p, '%', static_cast<size_t>(end - p)));
        if (!next) {
            staged.Put(p, static_cast<size_t>(end - p));
            break;
        }
        if (next != p) staged.Put(p, static_cast<size_t>(next - p));
        p = next;
        FmtSpec s;
        p = ParseSpec(p + 1, s);
        if (!p) return false;
        switch (s.conv) {
            case '%': staged.Put('%'); break;
            case 'f':
                if (!AppendFixed(staged, va_arg(args, double), s.precision < 0 ? 6 : s.precision)) return false;
                break;
            case 'c': {
                const char c = static_cast<char>(static_cast<unsigned char>(va_arg(args, int)));
                AppendPadded(staged, &c, 1, s);
                break;
            }
            case 's': {
                const char* text = va_arg(args, const char*);
                if (!text) text = "(null)";
                AppendPadded(staged, text, std::strlen(text), s);
                break;
            }
            case 'd':
            case 'i': appendSigned(s); break;
            default: appendUnsigned(s); break;  // u x X
        }
    }
    staged.AppendTo(out);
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
    // Second pass into a text of its own (an argument may point into out,
    // which could move if it grew first); the size is known now.
    std::string big(len + 1, '\0');
    va_copy(copy, args);
    const int m = std::vsnprintf(big.data(), len + 1, fmt, copy);
    va_end(copy);
    if (m > 0) out.append(big.data(), std::min(len, static_cast<size_t>(m)));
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
    m_DeferredRuns.clear();
    m_DeferredFields.clear();
    m_DeferredTexts.clear();
    m_Raw.clear();
    m_MsgClass = ZYN_MSGCLASS_OTHER;
    m_Indent.clear();
    m_IndentedLineEnd = "\r\n";
    m_Elems.clear();
    m_PosX = ZYN_NO_POSITION;
    m_PosY = ZYN_NO_POSITION;
    m_PosQuality = 0;
}
