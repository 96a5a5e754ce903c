// Tagged values, times, the tokeniser, the zy* text helpers and the raw message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "CZynExpandedMessage.h"
#include "CZynGenericHsMessage.h"
#include "CZynMilliSecAbsTime.h"
#include "CZynString.h"
#include "ZynRetVal.h"
#include "zyUtils.h"

namespace {

// ---- ZynRetVal ----

struct ConversionCase {
    const char* name;
    ZynRetVal value;
    double asDouble;
    int64_t asInt64;
    uint64_t asUInt64;
    const char* asString;
};

TEST(ZynRetVal, ConvertsEveryTypeToEveryPlainType) {
    const ConversionCase cases[] = {
        {"double", ZynRetVal::FromDouble(-12.5), -12.5, -12, static_cast<uint64_t>(-12), "-12.5"},
        {"double tenth", ZynRetVal::FromDouble(0.1), 0.1, 0, 0, "0.1"},
        {"double large", ZynRetVal::FromDouble(1e20), 1e20, INT64_MAX, UINT64_MAX, "1e+20"},
        {"double NaN", ZynRetVal::FromDouble(std::nan("")), std::nan(""), 0, 0, "nan"},
        {"float", ZynRetVal::FromFloat(0.1f), static_cast<double>(0.1f), 0, 0, "0.1"},
        {"int64", ZynRetVal::FromInt64(INT64_MIN), static_cast<double>(INT64_MIN), INT64_MIN,
         static_cast<uint64_t>(INT64_MIN), "-9223372036854775808"},
        {"uint64", ZynRetVal::FromUInt64(UINT64_MAX), static_cast<double>(UINT64_MAX), -1, UINT64_MAX,
         "18446744073709551615"},
        {"uint32", ZynRetVal::FromUInt32(4000000000u), 4e9, 4000000000, 4000000000, "4000000000"},
        {"int32", ZynRetVal::FromInt32(-7), -7, -7, static_cast<uint64_t>(-7), "-7"},
        {"uint16", ZynRetVal::FromUInt16(65535), 65535, 65535, 65535, "65535"},
        {"int16", ZynRetVal::FromInt16(-110), -110, -110, static_cast<uint64_t>(-110), "-110"},
        {"uint8", ZynRetVal::FromUInt8(255), 255, 255, 255, "255"},
        {"int8", ZynRetVal::FromInt8(-128), -128, -128, static_cast<uint64_t>(-128), "-128"},
        {"bool", ZynRetVal::FromBool(true), 1, 1, 1, "1"},
        {"bool false", ZynRetVal::FromBool(false), 0, 0, 0, "0"},
        {"text number", ZynRetVal::FromString("12.75 dB"), 12.75, 12, 12, "12.75 dB"},
        {"text", ZynRetVal::FromString("cell"), 0, 0, 0, "cell"},
        {"text negative", ZynRetVal::FromString(" -3"), -3, -3, static_cast<uint64_t>(-3), " -3"},
        {"not held", ZynRetVal(), 0, 0, 0, ""},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::isnan(c.asDouble))
            EXPECT_TRUE(std::isnan(c.value.AsDouble()));
        else
            EXPECT_DOUBLE_EQ(c.value.AsDouble(), c.asDouble);
        EXPECT_EQ(c.value.AsInt64(), c.asInt64);
        EXPECT_EQ(c.value.AsUInt64(), c.asUInt64);
        EXPECT_EQ(c.value.AsString(), c.asString);
        EXPECT_EQ(c.value.AsBool(), c.asInt64 != 0);
    }
}

TEST(ZynRetVal, DoublesOutsideTheIntegerRangeAreClamped) {
    EXPECT_EQ(ZynRetVal::FromDouble(-1e300).AsInt64(), INT64_MIN);
    EXPECT_EQ(ZynRetVal::FromDouble(1e300).AsUInt64(), UINT64_MAX);
    EXPECT_EQ(ZynRetVal::FromDouble(-std::numeric_limits<double>::infinity()).AsInt64(), INT64_MIN);
    EXPECT_EQ(ZynRetVal::FromDouble(3.99).AsInt(), 3);
    EXPECT_EQ(ZynRetVal::FromDouble(-3.99).AsInt(), -3);
}

TEST(ZynRetVal, HeldValuesCarryTheirTypeAndResetClearsThem) {
    ZynRetVal v = ZynRetVal::FromInt16(5);
    EXPECT_TRUE(v.IsHeld());
    EXPECT_EQ(v.m_Type, ZYN_VT_INT16);
    EXPECT_TRUE(v.IsInteger());
    EXPECT_TRUE(ZynRetVal::FromBool(true).IsInteger());
    EXPECT_FALSE(ZynRetVal::FromDouble(1).IsInteger());
    EXPECT_FALSE(ZynRetVal::FromString("1").IsNumeric());
    v.m_Stamp = 9;
    v.Reset();
    EXPECT_FALSE(v.IsHeld());
    EXPECT_EQ(v.m_Status, ZYS_VALUE_NOT_HELD);
    EXPECT_EQ(v.m_Stamp, -1);
    EXPECT_EQ(v.AsString(), "");
}

TEST(ZynRetVal, EqualityComparesStatusTypeAndValue) {
    EXPECT_EQ(ZynRetVal::FromInt32(3), ZynRetVal::FromInt32(3));
    EXPECT_FALSE(ZynRetVal::FromInt32(3) == ZynRetVal::FromInt32(4));
    EXPECT_FALSE(ZynRetVal::FromInt32(3) == ZynRetVal::FromInt16(3));  // same number, other type
    EXPECT_EQ(ZynRetVal::FromString("a"), ZynRetVal::FromString("a"));
    EXPECT_FALSE(ZynRetVal::FromString("a") == ZynRetVal::FromString("b"));
    EXPECT_FALSE(ZynRetVal::FromBool(false) == ZynRetVal());
    EXPECT_EQ(ZynRetVal(), ZynRetVal());
    ZynRetVal stamped = ZynRetVal::FromDouble(2.5);
    stamped.m_Stamp = 12;  // the stamp says who wrote it, not what it is
    EXPECT_EQ(stamped, ZynRetVal::FromDouble(2.5));
}

// ---- times ----

TEST(AbsTime, DaysFromCivilAndBackAgreeOverTheWholeRange) {
    EXPECT_EQ(CZynMilliSecAbsTime::DaysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(CZynMilliSecAbsTime::DaysFromCivil(1969, 12, 31), -1);
    EXPECT_EQ(CZynMilliSecAbsTime::DaysFromCivil(2000, 3, 1), 11017);
    EXPECT_EQ(CZynMilliSecAbsTime::DaysFromCivil(2024, 2, 29) + 1, CZynMilliSecAbsTime::DaysFromCivil(2024, 3, 1));
    EXPECT_EQ(CZynMilliSecAbsTime::DaysFromCivil(2023, 2, 28) + 1, CZynMilliSecAbsTime::DaysFromCivil(2023, 3, 1));
    // Every day from year 1 to 9999: the fields of day n + 1 follow those of day n.
    const int64_t first = CZynMilliSecAbsTime::DaysFromCivil(1, 1, 1);
    const int64_t last = CZynMilliSecAbsTime::DaysFromCivil(9999, 12, 31);
    int py = 0, pm = 12, pd = 31;
    for (int64_t d = first; d <= last; ++d) {
        int y, m, dd, h, mi, s, ms;
        CZynMilliSecAbsTime::FromMs(d * 86400000).GetFields(y, m, dd, h, mi, s, ms);
        const bool nextDay = (y == py && m == pm && dd == pd + 1) || (y == py && m == pm + 1 && dd == 1) ||
                             (y == py + 1 && m == 1 && dd == 1 && pm == 12);
        ASSERT_TRUE(nextDay) << "day " << d << " is " << y << "-" << m << "-" << dd;
        ASSERT_TRUE(CZynMilliSecAbsTime::IsValidDate(y, m, dd));
        ASSERT_EQ(CZynMilliSecAbsTime::DaysFromCivil(y, m, dd), d);
        py = y;
        pm = m;
        pd = dd;
    }
    EXPECT_EQ(py, 9999);
}

TEST(AbsTime, SetFromStringAcceptsTheKnownFormsAndRejectsBadDates) {
    struct Case {
        const char* text;
        const char* expect;  // GetAbsDateTimeStr, or null when the text is refused
    };
    const Case cases[] = {
        {"2024-02-29 23:59:59.999", "2024-02-29 23:59:59.999"},
        {"2024/12/31 00:00:00", "2024-12-31 00:00:00.000"},
        {"31/12/1999 12:34:56.7", "1999-12-31 12:34:56.700"},
        {"29.02.2000 01:02:03.04", "2000-02-29 01:02:03.040"},
        {"05/03/2026 10:00:00", "2026-03-05 10:00:00.000"},  // day first
        {"2026-03-01", "2026-03-01 00:00:00.000"},
        {"1.2.2003", "2003-02-01 00:00:00.000"},
        {"  2026-03-01 10:00:00  ", "2026-03-01 10:00:00.000"},
        {"2026-03-01 10:00:00.123456", "2026-03-01 10:00:00.123"},  // finer digits are dropped
        {"2023-02-29", nullptr},                                   // no leap year
        {"1900-02-29 00:00:00", nullptr},                          // century, not a leap year
        {"2024-13-01", nullptr},
        {"2024-00-10", nullptr},
        {"31/04/2024", nullptr},
        {"2024-01-00", nullptr},
        {"2024-01-01 24:00:00", nullptr},
        {"2024-01-01 23:60:00", nullptr},
        {"2024-01-01 23:59:60", nullptr},
        {"2024-01-01 10:00", nullptr},
        {"2024-01-01 10:00:00.", nullptr},
        {"2024-01-01 10:00:00 x", nullptr},
        {"2024-01-0110:00:00", nullptr},
        {"2024.01.01", nullptr},  // year first only with '-' or '/'
        {"01-02-2024", nullptr},  // day first only with '/' or '.'
        {"2024-01/01", nullptr},
        {"20240101", nullptr},
        {"", nullptr},
        {"yesterday", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CZynMilliSecAbsTime t = CZynMilliSecAbsTime::FromMs(42);
        const bool ok = t.SetFromString(c.text);
        EXPECT_EQ(ok, c.expect != nullptr);
        if (c.expect) {
            EXPECT_EQ(t.GetAbsDateTimeStr(), c.expect);
            EXPECT_TRUE(t.IsValid());
        } else {
            EXPECT_EQ(t.GetMs(), 42);  // unchanged
        }
    }
}

TEST(AbsTime, FieldsTextsAndArithmetic) {
    const CZynMilliSecAbsTime t(2026, 3, 1, 9, 5, 7, 8);
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(t.GetAbsDateStr(), "01/03/2026");
    EXPECT_EQ(t.GetAbsDateStr("%d-%m-%Y"), "01-03-2026");
    EXPECT_EQ(t.GetAbsDateStr("%y%m%d %% %q"), "260301 % %q");
    EXPECT_EQ(t.GetAbsTimeStr(), "09:05:07.008");
    EXPECT_EQ((t + 86400000 - 8).GetAbsDateTimeStr(), "2026-03-02 09:05:07.000");
    EXPECT_EQ((t + 86400000) - t, 86400000);
    EXPECT_EQ(t.GetSeconds(), t.GetMs() / 1000);

    // Before 1970: fields and seconds round down.
    const CZynMilliSecAbsTime before = CZynMilliSecAbsTime::FromMs(-1);
    EXPECT_EQ(before.GetAbsDateTimeStr(), "1969-12-31 23:59:59.999");
    EXPECT_EQ(before.GetSeconds(), -1);

    EXPECT_FALSE(CZynMilliSecAbsTime(2023, 2, 29, 0, 0, 0).IsValid());
    EXPECT_FALSE(CZynMilliSecAbsTime(2024, 1, 1, 0, 0, 0, 1000).IsValid());
    EXPECT_FALSE(CZynMilliSecAbsTime().IsValid());
    EXPECT_EQ(CZynMilliSecAbsTime::FromTimeT(1700000000, false).GetMs(), 1700000000000);
    EXPECT_EQ(CZynMilliSecAbsTime::FromTimeT(0, false).GetAbsDateTimeStr(), "1970-01-01 00:00:00.000");
    EXPECT_TRUE(CZynMilliSecAbsTime::FromTimeT(1700000000, true).IsValid());
}

// ---- CZynString ----

TEST(CZynString, TokensSkipRunsOfSeparators) {
    struct Case {
        const char* text;
        const char* separators;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {",,a,,b,,", ",", {"a", "b"}},
        {"10:00:01 5;x", " :;", {"10", "00", "01", "5", "x"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"no separator here", ",", {"no separator here"}},
        {"whole", "", {"whole"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CZynString s(c.text);
        s.StartTokenising(c.separators);
        std::vector<std::string> got;
        std::string tok;
        while (s.GetNextToken(tok)) got.push_back(tok);
        EXPECT_EQ(got, c.tokens);
        EXPECT_FALSE(s.GetNextToken(tok));  // stays at the end
        // Starting again gives the same tokens.
        s.StartTokenising(c.separators);
        if (!c.tokens.empty()) {
            ASSERT_TRUE(s.GetNextToken(tok));
            EXPECT_EQ(tok, c.tokens[0]);
        }
    }
}

// ---- zy* helpers ----

TEST(ZyUtils, FieldIterateCountsFieldsFromZero) {
    struct Case {
        const char* line;
        int n;
        bool ok;
        const char* field;
    };
    const Case cases[] = {
        {"PG,1,,3", 0, true, "PG"}, {"PG,1,,3", 1, true, "1"}, {"PG,1,,3", 2, true, ""},
        {"PG,1,,3", 3, true, "3"},  {"PG,1,,3", 4, false, ""}, {"PG,1,,3,", 4, true, ""},
        {"", 0, true, ""},          {"", 1, false, ""},        {"x", -1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " #" + std::to_string(c.n));
        std::string field = "old";
        EXPECT_EQ(zyCStringGetFieldIterate(c.line, c.n, ',', field), c.ok);
        EXPECT_EQ(field, c.field);
    }
    std::string f;
    EXPECT_TRUE(zyCStringGetFieldIterate("a;b", 1, ';', f));
    EXPECT_EQ(f, "b");
}

TEST(ZyUtils, HexCharKnowsEveryDigitAndNothingElse) {
    for (int c = -128; c < 128; ++c) {
        const char ch = static_cast<char>(c);
        int expect = -1;
        if (ch >= '0' && ch <= '9') expect = ch - '0';
        if (ch >= 'a' && ch <= 'f') expect = ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') expect = ch - 'A' + 10;
        EXPECT_EQ(zyHexChar(ch), expect) << c;
    }
}

TEST(ZyUtils, HexByteStrCutsAtTheBufferAndNeverWritesPastIt) {
    const uint8_t bytes[] = {0x01, 0xAB, 0xFF};
    const std::string full = "01 AB FF ";
    for (size_t size = 0; size <= 12; ++size) {
        SCOPED_TRACE(size);
        char buf[16];
        std::memset(buf, '#', sizeof buf);
        const size_t n = zyHexByteStr(buf, size, bytes, sizeof bytes);
        const size_t expect = size == 0 ? 0 : std::min(full.size(), size - 1);
        EXPECT_EQ(n, expect);
        if (size > 0) {
            EXPECT_EQ(std::string(buf), full.substr(0, expect));
        }
        for (size_t i = size; i < sizeof buf; ++i) EXPECT_EQ(buf[i], '#') << "written at " << i;
    }
    char buf[4] = "xy";
    EXPECT_EQ(zyHexByteStr(buf, sizeof buf, nullptr, 5), 0u);
    EXPECT_STREQ(buf, "");

    EXPECT_EQ(zyHexByteStrFromArray(bytes, 3), "01 AB FF");
    EXPECT_EQ(zyHexByteStrFromArray(bytes, 3, false, ""), "01abff");
    EXPECT_EQ(zyHexByteStrFromArray(bytes, 3, true, ":"), "01:AB:FF");
    EXPECT_EQ(zyHexByteStrFromArray(bytes, 0), "");
    EXPECT_EQ(zyHexByteStrFromArray(bytes, 1, true, nullptr), "01");
}

TEST(ZyUtils, BoundedCopiesKeepToTheirBuffer) {
    struct Case {
        const char* dest;  // text in the buffer before (for zystrncat)
        const char* src;
        size_t size;
        const char* copy;  // zystrncpy result
        const char* cat;   // zystrncat result
    };
    const Case cases[] = {
        {"", "hello", 8, "hello", "hello"},  {"ab", "hello", 6, "hello", "abhel"}, {"ab", "hello", 3, "he", "ab"},
        {"ab", "hello", 1, "", "ab"},        {"", "", 4, "", ""},                  {"abc", "x", 5, "x", "abcx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dest) + "+" + c.src + " in " + std::to_string(c.size));
        char buf[16];
        std::memset(buf, '#', sizeof buf);
        zystrncpy(buf, c.src, c.size);
        EXPECT_STREQ(buf, c.copy);
        for (size_t i = c.size; i < sizeof buf; ++i) ASSERT_EQ(buf[i], '#');

        std::memset(buf, '#', sizeof buf);
        std::strcpy(buf, c.dest);
        if (std::strlen(c.dest) < c.size) {
            zystrncat(buf, c.src, c.size);
            EXPECT_STREQ(buf, c.cat);
        }
        for (size_t i = std::max(c.size, std::strlen(c.dest) + 1); i < sizeof buf; ++i) ASSERT_EQ(buf[i], '#');
    }
    char zero[2] = {'#', '#'};
    zystrncpy(zero, "abc", 0);
    EXPECT_EQ(zero[0], '#');
    char noNul[3] = {'a', 'b', 'c'};
    zystrncat(noNul, "d", sizeof noNul);  // no text within the buffer: left alone
    EXPECT_EQ(std::string(noNul, 3), "abc");
}

TEST(ZyUtils, AtoiReadsAsTheCLibraryDoes) {
    const char* texts[] = {"42", "  42abc", "-7", "+3", "abc", "", "0x10", " \t\n12", "12 34", "-0", "2147483647",
                           "-2147483648", "007", "1e5", "--5", "+-5"};
    for (const char* t : texts) EXPECT_EQ(zyAtoi(t), std::atoi(t)) << '"' << t << '"';
    // Out of range is held at the limits (atoi itself is undefined there).
    EXPECT_EQ(zyAtoi("99999999999"), INT32_MAX);
    EXPECT_EQ(zyAtoi("-99999999999"), INT32_MIN);
    // A NUL ends the text as it ends a C text.
    EXPECT_EQ(zyAtoi(std::string("12\0" "34", 5)), 12);
    const char* reals[] = {"1.5", " -2.25e2x", "abc", "", ".5"};
    for (const char* t : reals) EXPECT_DOUBLE_EQ(zyAtof(t), std::atof(t)) << '"' << t << '"';
}

// A fixed-point text made where its rounding is certain is printf's, at every
// precision; a value of no more decimals than the precision (what the logs
// hold) is always written.
TEST(ZyUtils, FixedCharsAgreeWithPrintfWhereTheyWrite) {
    struct Value {
        double v;
        int decimals;  // of its shortest decimal text; 99: not such a value
    };
    std::vector<Value> values = {{0.0, 0},       {-0.0, 0},       {1.0, 0},        {-70.0, 0},
                                 {0.5, 1},       {-0.5, 1},       {0.125, 3},      {99.5, 1},
                                 {100.25, 2},    {-31.5, 1},      {48.1, 1},       {123456.789, 3},
                                 {999999999.0, 0}, {1e9, 99},     {-1e9, 99},      {0.0000004, 99},
                                 {0.0000005, 99}, {0.0000015, 99}, {2.5, 1},       {1e300, 99},
                                 {std::numeric_limits<double>::infinity(), 99},    {std::nan(""), 99}};
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 5000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const int decimals = static_cast<int>(x % 8);
        const double v = static_cast<double>(static_cast<int64_t>(x % 2000000001) - 1000000000) /
                         std::pow(10.0, static_cast<double>(decimals));
        values.push_back({v, decimals});
    }
    for (int precision = 0; precision <= 6; ++precision) {
        for (const Value& value : values) {
            char buf[32];
            char* end = zyFixedChars(buf, value.v, precision);
            if (value.decimals <= precision) {
                EXPECT_NE(end, nullptr) << value.v << " at precision " << precision;
            }
            if (!end) continue;
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", precision, value.v);
            EXPECT_EQ(std::string(buf, end), expected) << value.v << " at precision " << precision;
        }
    }
    char buf[32];
    EXPECT_EQ(zyFixedChars(buf, 1.0, 7), nullptr);
    EXPECT_EQ(zyFixedChars(buf, 1.0, -1), nullptr);
    EXPECT_EQ(zyFixedChars(buf, 1e9, 6), nullptr);
    EXPECT_EQ(zyFixedChars(buf, std::nan(""), 2), nullptr);
}

TEST(ZyUtils, ToUpperChangesOnlyAsciiLetters) {
    char text[] = "abz-AZ_09\xe9";
    EXPECT_EQ(zytoupper(text), text);
    EXPECT_STREQ(text, "ABZ-AZ_09\xe9");
    EXPECT_EQ(zytoupper(std::string("mixed Case 1")), "MIXED CASE 1");
    EXPECT_EQ(zytoupper(static_cast<char*>(nullptr)), nullptr);
}

TEST(ZyUtils, LinesOfATextInMemory) {
    struct Case {
        std::string text;
        size_t maxChars;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\nb\r\nc\rd", 100, {"a", "b", "c", "d"}},
        {"a\n\n\r\n\rb\n", 100, {"a", "", "", "", "b"}},
        {"abcdef\nxy", 3, {"abc", "xy"}},
        {"", 10, {}},
        {"\r\n", 10, {""}},
        {std::string("a\0b\nc", 5), 10, {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        std::vector<std::string> got;
        size_t pos = 0;
        std::string line;
        while (zyCStringGetLine(c.text, pos, line, c.maxChars) == ZYS_OK) got.push_back(line);
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(pos, c.text.size());
        EXPECT_EQ(zyCStringGetLine(c.text, pos, line, c.maxChars), ZYS_END_OR_LENGTH);
    }
}

// ---- texts ----

TEST(Texts, FormatHandlesLongTextsInTwoPasses) {
    const std::string long1(1000, 'x');
    EXPECT_EQ(zyFormat("%s|%d", long1.c_str(), 7), long1 + "|7");
    std::string out = "pre:";
    zyAppendF(out, "%" PRId64 " %.2f %s", static_cast<int64_t>(-5000000000), 2.5, "ok");
    EXPECT_EQ(out, "pre:-5000000000 2.50 ok");
    for (size_t n : {254u, 255u, 256u, 257u}) {  // around the first pass's buffer
        const std::string s(n, 'y');
        EXPECT_EQ(zyFormat("%s", s.c_str()), s) << n;
    }
    EXPECT_EQ(zyFormat("%s", ""), "");

    CZynExpandedMessage exp;
    exp.AppendTitle("Title %d", 1);
    exp.AppendDetail("Line %s%s", "a", exp.LineEnd());
    exp.m_Indent = "  ";
    exp.m_IndentedLineEnd = "\r\n  ";
    exp.AppendDetail("Nested%s", exp.LineEnd());
    exp.AppendRaw("%02X", 0xAB);
    EXPECT_EQ(exp.m_Title, "Title 1");
    EXPECT_EQ(exp.m_Detail, "Line a\r\nNested\r\n  ");
    EXPECT_EQ(exp.m_Raw, "AB");
    exp.m_WantDetail = false;
    exp.m_MsgClass = 5;
    exp.AddElem("k", "v");
    exp.Clear();
    EXPECT_TRUE(exp.m_Title.empty() && exp.m_Detail.empty() && exp.m_Raw.empty() && exp.m_Elems.empty());
    EXPECT_EQ(exp.m_MsgClass, ZYN_MSGCLASS_OTHER);
    EXPECT_FALSE(exp.m_WantDetail);  // the wanted flags stay
    EXPECT_STREQ(exp.LineEnd(), "\r\n");
    // Elements after a Clear are the new ones only, whatever the old ones held.
    exp.AddElem("a long label of the first message", "a value longer than any small string");
    exp.AddElem("second", "2");
    exp.Clear();
    exp.AddElem("x", "");
    using Elems = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Elems(exp.m_Elems), (Elems{{"x", ""}}));
    exp.m_Elems.resize(2);
    EXPECT_EQ(Elems(exp.m_Elems), (Elems{{"x", ""}, {"", ""}}));
}

TEST(GenericHsMessage, ContentIsAlwaysFollowedByANul) {
    CZynGenericHsMessage m;
    EXPECT_EQ(m.GetMsgLen(), 0u);
    EXPECT_STREQ(m.GetText(), "");
    m.SetContent(std::string("PG,1,2"));
    EXPECT_EQ(m.GetMsgLen(), 6u);
    EXPECT_STREQ(m.GetText(), "PG,1,2");
    EXPECT_EQ(m.GetTextString(), "PG,1,2");
    uint8_t* buf = m.AllocMsgBuf(3);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[3], 0);  // the NUL after the last byte
    buf[0] = 'a';
    buf[1] = 0;
    buf[2] = 'c';
    EXPECT_EQ(m.GetTextString(), std::string("a\0c", 3));
    m.SetContent(nullptr, 10);
    EXPECT_EQ(m.GetMsgLen(), 0u);
    m.SetContent("xyz", 3);
    m.m_MsgNumber = 4;
    m.SetMsgDir(ZYN_DIR_UPLINK);
    m.m_PosX = 1.0;
    m.Clear();
    EXPECT_EQ(m.GetMsgLen(), 0u);
    EXPECT_STREQ(m.GetText(), "");
    EXPECT_EQ(m.m_MsgNumber, 0);
    EXPECT_EQ(m.GetMsgDir(), ZYN_DIR_UNKNOWN);
    EXPECT_EQ(m.m_PosX, ZYN_NO_POSITION);
    m.Clear(true);
    EXPECT_STREQ(m.GetText(), "");
}

// The buffer keeps the storage of a longer message: a shorter one set after
// it (or after a Clear) still ends at its own length with a NUL, and a
// buffer allocated after it is zeroed.
TEST(GenericHsMessage, ShorterContentAfterALongerOne) {
    CZynGenericHsMessage m;
    m.SetContent(std::string(300, 'x'));
    m.SetTextLine("MK,1,2");
    EXPECT_EQ(m.GetMsgLen(), 7u);  // the line and its NUL
    EXPECT_EQ(m.GetTextString(), std::string("MK,1,2\0", 7));
    EXPECT_EQ(m.GetBuf()[7], 0);
    m.SetTextLine("");
    EXPECT_EQ(m.GetTextString(), std::string("\0", 1));
    m.SetContent(std::string(200, 'y'));
    m.Clear();
    EXPECT_STREQ(m.GetText(), "");
    m.SetContent("ab", 2);
    EXPECT_STREQ(m.GetText(), "ab");
    m.SetContent(std::string(100, 'z'));
    const uint8_t* buf = m.AllocMsgBuf(50);
    for (size_t i = 0; i <= 50; ++i) EXPECT_EQ(buf[i], 0) << i;
    // Copies hold the message and its NUL, whatever the storage held before.
    m.SetContent(std::string(400, 'w'));
    m.SetContent("cd", 2);
    const CZynGenericHsMessage copy = m;
    EXPECT_EQ(copy.GetTextString(), "cd");
    EXPECT_EQ(copy.GetBuf()[2], 0);
    CZynGenericHsMessage assigned;
    assigned.SetContent(std::string(30, 'v'));
    assigned = copy;
    EXPECT_STREQ(assigned.GetText(), "cd");
    EXPECT_EQ(assigned.GetMsgLen(), 2u);
}

}  // namespace

namespace {

std::string RefFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string RefFormat(const char* fmt, ...) {
    char buf[512];
    va_list a;
    va_start(a, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, a);
    va_end(a);
    return buf;
}

// The text helpers format integers and texts themselves; every flag, width
// and length they take must give what the C library gives.
TEST(Texts, FormattingAgreesWithTheCLibrary) {
    const long long values[] = {0, 1, -1, 9, 10, -10, 255, 256, 65535, 65536, -32768, -128, 127,
                                INT_MAX, INT_MIN, LLONG_MAX, LLONG_MIN, 0xdeadbeefLL, 123456789};
    const char* const flags[] = {"", "-", "0", "-0"};
    const char* const widths[] = {"", "1", "3", "10", "28"};
    const char* const lengths[] = {"", "h", "hh", "l", "ll", "z"};
    const char conversions[] = "diuxX";
    for (const char* frame : {"a%%%s%s%s%cb", "%%%s%s%s%c"})  // with text around, alone
        for (const char* fl : flags)
            for (const char* w : widths)
                for (const char* len : lengths)
                    for (int c = 0; c < 5; ++c)
                        for (long long v : values) {
                            char f[32];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
                            std::snprintf(f, sizeof f, frame, fl, w, len, conversions[c]);
#pragma GCC diagnostic pop
                            std::string got, want;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
                            if (!std::strcmp(len, "l")) {
                                got = zyFormat(f, static_cast<long>(v));
                                want = RefFormat(f, static_cast<long>(v));
                            } else if (!std::strcmp(len, "ll")) {
                                got = zyFormat(f, v);
                                want = RefFormat(f, v);
                            } else if (!std::strcmp(len, "z")) {
                                got = zyFormat(f, static_cast<size_t>(v));
                                want = RefFormat(f, static_cast<size_t>(v));
                            } else {
                                got = zyFormat(f, static_cast<int>(v));
                                want = RefFormat(f, static_cast<int>(v));
                            }
#pragma GCC diagnostic pop
                            ASSERT_EQ(got, want) << f << " with " << v;
                        }
    EXPECT_EQ(zyFormat("%s|%5s|%-5s|%c%3c|%%", "hi", "ab", "cd", 'A', 'B'),
              RefFormat("%s|%5s|%-5s|%c%3c|%%", "hi", "ab", "cd", 'A', 'B'));
    EXPECT_EQ(zyFormat("%.2f %+d %*d % d", 1.005, 3, 4, 5, 6), RefFormat("%.2f %+d %*d % d", 1.005, 3, 4, 5, 6));
    // "%f": values parsed from log text, halves, values near the rounding
    // points, tiny and huge ones, negative zero, infinities and NaN.
    const double reals[] = {0.0, -0.0, 1.0, -1.0, 0.1, -6.5, -75.5, 0.5e-6, 1.5e-6, 2.5e-6, 0.0000005,
                            0.1234565, 0.12345650000000001, -31.0, 123456789.123456, 1e9, 1e15, -1e-9,
                            3.14159265358979, 1.0 / 3.0, 2.0 / 3.0, HUGE_VAL, -HUGE_VAL, NAN, 4.35, 0.000001};
    for (double v : reals) EXPECT_EQ(zyFormat("x%fy", v), RefFormat("x%fy", v)) << v;
    for (int i = -200000; i <= 200000; i += 7) {
        const double v = i / 1000.0 + i * 1e-7;
        ASSERT_EQ(zyFormat("%f", v), RefFormat("%f", v)) << v;
    }
    // "%.Nf" with every precision the helper formats itself, and beyond it.
    for (const char* f : {"x%.0fy", "x%.1fy", "x%.2fy", "x%.3fy", "x%.6fy", "x%.7fy", "x%.10fy", "x%.fy"})
        for (double v : reals) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            EXPECT_EQ(zyFormat(f, v), RefFormat(f, v)) << f << " with " << v;
#pragma GCC diagnostic pop
        }
    for (int i = -200000; i <= 200000; i += 7) {
        const double v = i / 1000.0 + i * 1e-7, w = i / 100.0 + 0.05;
        ASSERT_EQ(zyFormat("%.1f|%.0f|%.2f%%", v, w, w), RefFormat("%.1f|%.0f|%.2f%%", v, w, w)) << v << " " << w;
    }
    // A text argument that points into the text being appended to, also
    // when what comes before it makes the text grow past its storage.
    std::string out = "abcdef";
    zyAppendF(out, "|%s|%d", out.c_str() + 2, 9);
    EXPECT_EQ(out, "abcdef|cdef|9");
    std::string grown = "0123456789";
    grown.shrink_to_fit();
    const std::string wide(600, 'w');
    zyAppendF(grown, "%s%s|%d", wide.c_str(), grown.c_str() + 5, 1);
    EXPECT_EQ(grown, "0123456789" + wide + "56789|1");
    std::string viaLibrary = "0123456789";
    zyAppendF(viaLibrary, "%s%s|%+d", wide.c_str(), viaLibrary.c_str() + 5, 1);  // '+' goes through vsnprintf
    EXPECT_EQ(viaLibrary, "0123456789" + wide + "56789|+1");
}

}  // namespace
