#include "zyUtils.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

ZysRetc zyCStringGetLine(CZynFile& file, std::string& line, size_t maxChars) { return file.ReadLine(line, maxChars); }

ZysRetc zyCStringGetLine(const std::string& text, size_t& pos, std::string& line, size_t maxChars) {
    line.clear();
    if (pos >= text.size()) {
        pos = text.size();
        return ZYS_END_OR_LENGTH;
    }
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    line.assign(text, pos, std::min(end - pos, maxChars));
    pos = end;
    if (pos < text.size()) {
        // One line end: "\r\n", "\n" or a lone "\r".
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        ++pos;
    }
    return ZYS_OK;
}

bool zyCStringGetFieldIterate(const std::string& line, int n, char sep, std::string& field) {
    field.clear();
    if (n < 0) return false;
    size_t begin = 0;
    for (int i = 0; i < n; ++i) {
        const size_t next = line.find(sep, begin);
        if (next == std::string::npos) return false;
        begin = next + 1;
    }
    size_t end = line.find(sep, begin);
    if (end == std::string::npos) end = line.size();
    field.assign(line, begin, end - begin);
    return true;
}

namespace {

const char kUpperHex[] = "0123456789ABCDEF";
const char kLowerHex[] = "0123456789abcdef";

}  // namespace

size_t zyHexByteStr(char* buffer, size_t bufSize, const uint8_t* bytes, size_t count) {
    if (!buffer || bufSize == 0) return 0;
    if (!bytes) count = 0;
    const size_t room = bufSize - 1;  // characters that fit before the NUL
    size_t out = 0;
    for (size_t i = 0; i < count && out < room; ++i) {
        const char group[3] = {kUpperHex[bytes[i] >> 4], kUpperHex[bytes[i] & 0x0F], ' '};
        for (size_t k = 0; k < 3 && out < room; ++k) buffer[out++] = group[k];
    }
    buffer[out] = '\0';
    return out;
}

std::string zyHexByteStrFromArray(const uint8_t* bytes, size_t count, bool upper, const char* separator) {
    std::string out;
    if (!bytes || count == 0) return out;
    const char* digits = upper ? kUpperHex : kLowerHex;
    const size_t sepLen = separator ? std::strlen(separator) : 0;
    out.reserve(count * (2 + sepLen));
    for (size_t i = 0; i < count; ++i) {
        if (i && sepLen) out.append(separator, sepLen);
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

int zyHexChar(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char* zystrncpy(char* dest, const char* src, size_t destSize) {
    if (!dest || destSize == 0) return dest;
    size_t n = 0;
    if (src)
        while (n + 1 < destSize && src[n] != '\0') ++n;
    if (n) std::memmove(dest, src, n);
    dest[n] = '\0';
    return dest;
}

char* zystrncat(char* dest, const char* src, size_t destSize) {
    if (!dest || destSize == 0 || !src) return dest;
    const void* nul = std::memchr(dest, '\0', destSize);
    if (!nul) return dest;  // not a text within its buffer: left as it is
    size_t len = static_cast<size_t>(static_cast<const char*>(nul) - dest);
    for (size_t i = 0; len + 1 < destSize && src[i] != '\0'; ++i) dest[len++] = src[i];
    dest[len] = '\0';
    return dest;
}

char* zytoupper(char* text) {
    if (!text) return text;
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    return text;
}

std::string zytoupper(const std::string& text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

char* zyFixedChars(char* p, double v, int precision) {
    static constexpr double kScale[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    static constexpr uint32_t kIntScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    // The digits of 0 to 99, two each.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    if (precision < 0 || precision > 6 || !(std::fabs(v) < 1e9)) return nullptr;
    const double y = std::fabs(v) * kScale[precision];
    const auto whole = static_cast<uint64_t>(y + 0.5);
    if (!(std::fabs(y - static_cast<double>(whole)) < 0.25)) return nullptr;
    if (std::signbit(v)) *p++ = '-';
    const uint64_t units = whole / kIntScale[precision];
    if (units < 10) {
        *p++ = static_cast<char>('0' + units);
    } else if (units < 100) {
        std::memcpy(p, kPairs + 2 * units, 2);
        p += 2;
    } else {
        p = std::to_chars(p, p + 16, units).ptr;
    }
    if (precision == 0) return p;
    *p++ = '.';
    // The decimals two at a time from the last.
    uint64_t frac = whole % kIntScale[precision];
    int n = precision;
    for (; n >= 2; n -= 2, frac /= 100) std::memcpy(p + n - 2, kPairs + 2 * (frac % 100), 2);
    if (n == 1) *p = static_cast<char>('0' + frac % 10);
    return p + precision;
}

int32_t zyAtoi(const std::string& text) {
    // c_str() ends at the text's NUL, so strtoll cannot read past it.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

double zyAtof(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

