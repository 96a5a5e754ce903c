// Text-line, field, hexadecimal and string helpers of the host.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "CZynFile.h"
#include "ZynTypes.h"

// Next text line of a file (without its line end), at most maxChars
// characters. ZYS_OK when a line was read; ZYS_END_OR_LENGTH at the end.
ZysRetc zyCStringGetLine(CZynFile& file, std::string& line, size_t maxChars);
// Next line of a text held in memory, from pos (moved past the line end).
ZysRetc zyCStringGetLine(const std::string& text, size_t& pos, std::string& line, size_t maxChars);

// Field n (from 0) of a line split at sep; true when the line has that field
// (an empty field too).
bool zyCStringGetFieldIterate(const std::string& line, int n, char sep, std::string& field);

// Bytes as hexadecimal, "%02X " each, into a buffer of bufSize characters
// (always NUL-terminated, cut when it does not fit). Gives the characters written.
size_t zyHexByteStr(char* buffer, size_t bufSize, const uint8_t* bytes, size_t count);
// Same into a text ("XX XX ..."); upper case when upper, separator between bytes.
std::string zyHexByteStrFromArray(const uint8_t* bytes, size_t count, bool upper = true, const char* separator = " ");
// Value of a hexadecimal digit, or -1.
int zyHexChar(char c);

// Bounded copies: never write more than destSize characters, NUL included.
char* zystrncpy(char* dest, const char* src, size_t destSize);
char* zystrncat(char* dest, const char* src, size_t destSize);
// Upper case of an ASCII text, in place; gives it back.
char* zytoupper(char* text);
std::string zytoupper(const std::string& text);

// A plain decimal read from [b, e): an optional sign, digits, an optional
// point and more digits; reading stops at the first other character.
struct ZyPlainDecimal {
    uint64_t m_Mantissa = 0;  // the digits as an integer (the point left out)
    int m_Significant = 0;    // digits from the first that is not 0
    int m_Fraction = 0;       // digits after the point
    bool m_Negative = false;
    bool m_AnyDigit = false;
    const char* m_End = nullptr;  // the first character not read
    // At most 15 significant digits and 22 after the point: the mantissa and
    // the power of ten are exact doubles, so Value() is the correctly
    // rounded value of the text, the one strtod gives.
    bool Exact() const { return m_AnyDigit && m_Significant <= 15 && m_Fraction <= 22; }
    double Value() const;  // only when Exact()
};
ZyPlainDecimal zyReadPlainDecimal(const char* b, const char* e);

// Inline: the readers call them for every number of a line.
inline ZyPlainDecimal zyReadPlainDecimal(const char* b, const char* e) {
    ZyPlainDecimal d;
    const char* p = b;
    if (p < e && (*p == '-' || *p == '+')) d.m_Negative = *p++ == '-';
    // The digits go into the mantissa (it wraps past 19 digits, where the
    // value is not exact anyway); the zeros before the first other digit,
    // across the point, are not significant.
    uint64_t m = 0;
    const char* const whole = p;
    for (; p < e && static_cast<unsigned>(*p - '0') <= 9; ++p) m = m * 10 + static_cast<uint64_t>(*p - '0');
    const size_t wholeDigits = static_cast<size_t>(p - whole);
    size_t leading = 0;
    while (leading < wholeDigits && whole[leading] == '0') ++leading;
    size_t fraction = 0;
    if (p < e && *p == '.') {
        const char* const part = ++p;
        for (; p < e && static_cast<unsigned>(*p - '0') <= 9; ++p) m = m * 10 + static_cast<uint64_t>(*p - '0');
        fraction = static_cast<size_t>(p - part);
        if (leading == wholeDigits) {
            size_t z = 0;
            while (z < fraction && part[z] == '0') ++z;
            leading += z;
        }
    }
    const size_t digits = wholeDigits + fraction;
    d.m_Mantissa = m;
    d.m_Significant = static_cast<int>(std::min<size_t>(digits - leading, INT_MAX));
    d.m_Fraction = static_cast<int>(std::min<size_t>(fraction, INT_MAX));
    d.m_AnyDigit = digits > 0;
    d.m_End = p;
    return d;
}

inline double ZyPlainDecimal::Value() const {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double v = static_cast<double>(m_Mantissa) / kPow10[m_Fraction];
    return m_Negative ? -v : v;
}

// "%.Nf" of v (N = precision, 0 to 6) at p, as printf writes it, when its
// rounding to N decimals is certain: |v| below 10^9 and v times 10^N within
// 0.25 of a whole number (the product's own rounding error is far smaller),
// so that whole number is the correctly rounded result. Gives the end, or
// null (nothing written) otherwise. p has room for 20 characters.
char* zyFixedChars(char* p, double v, int precision);

// atoi/atof as the C library reads them (never reading past the text).
int32_t zyAtoi(const std::string& text);
double zyAtof(const std::string& text);
