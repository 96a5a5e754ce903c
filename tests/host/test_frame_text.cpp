// The text frame interpreter: fields and separators, value conversion, the
// final position of a line, repeats, groups, callbacks and attribute writes.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <random>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "CZynExpandedMessage.h"
#include "CZynFormatGroupManager.h"
#include "CZynFrameSegmentText.h"
#include "CZynGenericHsMessage.h"
#include "framework/DataState.h"
#include "zkcelltest/ZkCellTestShared.h"

namespace {

// The shared condition of the record tables serves the text tables as they are.
static_assert(std::is_same_v<decltype(&SegmentBitsRemain), ZynSegmentConditionFn>);

// The three ids have to differ, because the attribute tests read each one back on its own to tell
// which field wrote it.
constexpr ZynAttrId kAttrA = 92001;
constexpr ZynAttrId kAttrB = 92002;
constexpr ZynAttrId kAttrC = 92003;

// A record line as the readers hand it: the text and its NUL, which the length counts.
CZynGenericHsMessage Line(const std::string& text) {
    // The NUL is pushed into the string and the size passed explicitly, so the message length
    // counts it: "1,2" becomes four bytes, and a field that ends the line is expected to report
    // bit 32, not 24.
    CZynGenericHsMessage m;
    std::string withNul = text;
    withNul.push_back('\0');
    m.SetContent(withNul.data(), withNul.size());
    return m;
}

// Positions are in bits throughout, and the end includes the NUL that Line adds: "NB,x,0" is seven
// bytes, so its end is 56.
int32_t EndOf(const CZynGenericHsMessage& m) { return static_cast<int32_t>(8 * m.GetMsgLen()); }

// The comparison is strict, so a position equal to the length in bits counts as the end. The
// length is widened to 64 bits before the multiplication so that the product cannot overflow.
bool Remain(int32_t bit, const CZynFrameSegment*, const CZynGenericHsMessage& msg) {
    return static_cast<int64_t>(msg.GetMsgLen()) * 8 > bit;
}
// A count of 0 does not mean zero repeats here: paired with Remain in the repeat test, the entries
// go on until the condition fails at the end of the line.
int32_t NoCount(int32_t, const CZynFrameSegment*, const CZynGenericHsMessage&) { return 0; }

// The arguments are ordered by how often the tests set them, not as the row stores them, so the
// braces must follow the member order of MsgFieldText. The code argument is where a format group
// id goes.
MsgFieldText F(int32_t type, const char* label, ZynAttrId attr = 0, const char* sep = ",", int32_t code = 0) {
    return MsgFieldText{sep, type, 0, label, code, 0, attr, 0};
}

TEST(FrameTextFields, SeparatorsEmptyAndTextInNumericFields) {
    // Each row names the separator that ends its own field, so "Semi" runs through the comma in
    // "x1,y" and stops at the semicolon, after which the next row uses a comma again.
    const MsgFieldText rows[] = {
        F(ZYN_TT_TEXT, "Code"),       F(ZYN_TT_INT, "Empty"),     F(ZYN_TT_INT, "Seven"),
        F(ZYN_TT_TEXT, "Semi", 0, ";"), F(ZYN_TT_INT, "Nine"),    F(ZYN_TT_INT, "Text"),
        F(ZYN_TT_REAL, "Real"),
    };
    const CZynGenericHsMessage m = Line("MK,,7,x1,y;9,n/a,3.5");
    CZynFrameSegmentText seg;
    const int32_t end = seg.unpack(m, rows, 7, 0, nullptr);
    EXPECT_EQ(end, EndOf(m));  // the last field ended the line
    EXPECT_FALSE(Remain(end, &seg, m));
    struct Expect {
        bool held;
        int16_t type;
        std::string text;
        int32_t pos;  // bit position at which the field began
    };
    // The positions are byte offsets times 8. "MK," takes three bytes, so the empty field begins
    // at 24; its separator is one byte, so "7" begins at 32; "x1,y" begins at byte 6, which is 48,
    // and the 9 after the semicolon at byte 11, which is 88.
    const Expect expect[] = {
        {true, ZYN_VT_STRING, "MK", 0},    {false, ZYN_VT_INT32, "", 24},    {true, ZYN_VT_INT32, "7", 32},
        {true, ZYN_VT_STRING, "x1,y", 48}, {true, ZYN_VT_INT32, "9", 88},    {true, ZYN_VT_STRING, "n/a", 104},
        {true, ZYN_VT_DOUBLE, "3.5", 136},
    };
    ASSERT_EQ(seg.GetNumValues(), 7);
    for (int32_t i = 0; i < 7; ++i) {
        const ZynRetVal& v = seg.GetValue(i);
        EXPECT_EQ(v.IsHeld(), expect[i].held) << i;
        // An empty field still takes a value slot and a bit position; it is just not held, so its
        // type and text are not compared.
        if (expect[i].held) {
            EXPECT_EQ(v.m_Type, expect[i].type) << i;
            EXPECT_EQ(v.AsString(), expect[i].text) << i;
        }
        EXPECT_EQ(seg.GetBitPos(i), expect[i].pos) << i;
    }
}

TEST(FrameTextFields, ConversionByType) {
    struct Case {
        std::string text;
        int32_t type;
        bool held;
        int16_t vt;
        std::string shown;
    };
    // An integer gets the narrowest type that fits: 99999999999 is beyond 32 bits and becomes
    // INT64, while twenty nines are beyond 64 bits and stay text. Text that is not a number as a
    // whole ("12abc", or "1.5" for an integer) is kept as written instead of being cut or dropped.
    // An unknown type such as 99 is treated as text. Only the empty string gives a value that is
    // not held; two blanks in a real field are held as text.
    const Case cases[] = {
        {"", ZYN_TT_INT, false, ZYN_VT_INT32, ""},
        {" 12 ", ZYN_TT_INT, true, ZYN_VT_INT32, "12"},
        {"-60", ZYN_TT_INT, true, ZYN_VT_INT32, "-60"},
        {"+3", ZYN_TT_UINT, true, ZYN_VT_INT32, "3"},
        {"99999999999", ZYN_TT_UINT, true, ZYN_VT_INT64, "99999999999"},
        {"12abc", ZYN_TT_INT, true, ZYN_VT_STRING, "12abc"},
        {"1.5", ZYN_TT_INT, true, ZYN_VT_STRING, "1.5"},
        {"99999999999999999999", ZYN_TT_INT, true, ZYN_VT_STRING, "99999999999999999999"},
        {"-0.25", ZYN_TT_REAL, true, ZYN_VT_DOUBLE, "-0.25"},
        {"1e3", ZYN_TT_REAL, true, ZYN_VT_DOUBLE, "1000"},
        {"nan", ZYN_TT_REAL, true, ZYN_VT_STRING, "nan"},
        {"  ", ZYN_TT_REAL, true, ZYN_VT_STRING, "  "},
        {" as written ", ZYN_TT_TEXT, true, ZYN_VT_STRING, " as written "},
        {"5", ZYN_TT_STATE, true, ZYN_VT_INT32, "5"},
        {"17", ZYN_TT_CARRIER, true, ZYN_VT_INT32, "17"},
        {"17", 99, true, ZYN_VT_STRING, "17"},
    };
    for (const Case& c : cases) {
        const ZynRetVal v = CZynFrameSegmentText::ConvertField(c.text, c.type);
        EXPECT_EQ(v.IsHeld(), c.held) << "'" << c.text << "' type " << c.type;
        // The type and text columns of the empty row are there only to fill the table; a value
        // that is not held has nothing to compare.
        if (!c.held) continue;
        EXPECT_EQ(v.m_Type, c.vt) << "'" << c.text << "' type " << c.type;
        EXPECT_EQ(v.AsString(), c.shown) << "'" << c.text << "' type " << c.type;
    }
}

// A field read inside a line (where numbers are read as the field is found)
// holds what its text alone converts to, and the next field starts after
// its separator, whatever ends it.
TEST(FrameTextFields, FieldsInALineConvertAsTheirTextAlone) {
    // The fixed texts sit on the edges of the conversion: lone signs and points, both sides of the
    // 32-bit limits (2147483647 and 2147483648, and their negatives), digit strings around the
    // 64-bit limit, and decimals with very many places.
    std::vector<std::string> texts = {"", "0", "-0", "+0", "007", "12", "-60", "+3", "-", "+", ".", "-.", ".5",
                                      "5.", "-0.25", "1.2.3", "1e3", "12abc", " 12", "12 ", "1 2", "0x10",
                                      "2147483647", "2147483648", "-2147483648", "-2147483649",
                                      "999999999999999999", "9999999999999999999", "99999999999999999999",
                                      "123456789012345", "1234567890123456", "0.000000000000000000001",
                                      "0.0000000000000000000001", "48.100000", "-31.5", "nan", "\t7"};
    // The seed is fixed, and mt19937_64 is defined exactly by the standard, so each run makes the
    // same texts and a failure can be repeated.
    std::mt19937_64 random(18);
    for (int i = 0; i < 2000; ++i) {
        std::string t;
        if (random() % 4 == 0) t += '-';
        const int digits = 1 + static_cast<int>(random() % 20);
        for (int d = 0; d < digits; ++d) t += static_cast<char>('0' + random() % 10);
        // The point is placed by counting back 0 to digits characters from the end, so it can
        // stand before the first digit or after the last but never before the sign: for "-123" the
        // insert position is 4 down to 1.
        if (random() % 2 == 0) t.insert(t.size() - static_cast<size_t>(random() % (digits + 1)), ".");
        texts.push_back(t);
    }
    for (int32_t type : {ZYN_TT_STATE, ZYN_TT_INT, ZYN_TT_UINT, ZYN_TT_CARRIER, ZYN_TT_REAL, ZYN_TT_TEXT}) {
        for (const std::string& text : texts) {
            // The four tails are a separator, the plain end of the line, a line break that ends
            // the line early, and a character that separates nothing here.
            for (const char* tail : {",next", "", "\r\nnext", ";next"}) {
                // Not a separator: ";next" belongs to the field.
                const ZynRetVal alone =
                    CZynFrameSegmentText::ConvertField(tail[0] == ';' ? text + tail : text, type);
                SCOPED_TRACE("'" + text + "' then '" + tail + "', type " + std::to_string(type));
                const MsgFieldText rows[] = {F(type, "A"), F(ZYN_TT_TEXT, "B")};
                const CZynGenericHsMessage m = Line(text + tail);
                CZynFrameSegmentText seg;
                seg.unpack(m, rows, 2, 0, nullptr);
                const ZynRetVal& v = seg.GetValue(0);
                ASSERT_EQ(v.IsHeld(), alone.IsHeld());
                if (!v.IsHeld()) continue;  // an empty field
                EXPECT_EQ(v.m_Type, alone.m_Type);
                EXPECT_TRUE(v == alone) << v.AsString() << " against " << alone.AsString();
                // Only the comma leads on to a second field. After the line break the line is
                // over, so B is empty although "next" follows in the buffer.
                EXPECT_EQ(seg.GetValue(1).AsString(), std::string(tail) == ",next" ? "next" : "");
                // The detail text is built too, so that a value made while reading is also shown.
                // The five characters are the line break, "A", the colon and the blank.
                EXPECT_EQ(seg.createCString().substr(0, 5), "\r\nA: ");
            }
        }
    }
}

// A real field shows as std::to_chars writes its double (the shortest form,
// fixed or scientific): the text is made from the digits read, so every
// shape of decimal is checked against the library, a sweep of random ones too.
TEST(FrameTextFields, RealFieldsShowTheirShortestForm) {
    // The empty label leaves just the line break and the value. The message is a temporary that is
    // gone once unpack returns, so the segment must itself hold what createCString shows.
    auto shown = [](const std::string& text) {
        const MsgFieldText rows[] = {F(ZYN_TT_REAL, "")};
        CZynFrameSegmentText seg;
        seg.unpack(Line(text), rows, 1, 0, nullptr);
        return seg.createCString();
    };
    // The reference is the nearest double from strtod written by to_chars without a format, which
    // is the shortest text that reads back as the same double. That needs far fewer than 64
    // characters, so the result's error code is not looked at.
    auto library = [](const std::string& text) {
        char buf[64];
        return "\r\n" + std::string(buf, std::to_chars(buf, buf + sizeof buf, std::strtod(text.c_str(), nullptr)).ptr);
    };
    struct Case {
        std::string text, shown;
    };
    // The shorter of fixed and scientific wins, and fixed wins a tie: "1e+06" beats the seven
    // characters of "1000000", "1e-04" beats "0.0001", but "0.001" and "1e-03" are both five long,
    // so the fixed form stays. Negative zero keeps its sign.
    const Case cases[] = {
        {"48.100000", "48.1"},  {"500", "500"},         {"1000000", "1e+06"},    {"0.0001", "1e-04"},
        {"0.001", "0.001"},     {"-75.5", "-75.5"},     {"-0.0", "-0"},          {"0", "0"},
        {"007.50", "7.5"},      {" 2.50 ", "2.5"},      {".5", "0.5"},           {"5.", "5"},
        {"+12", "12"},          {"123456789012345", "123456789012345"},   {"1234567890123456", "1234567890123456"},
        {"0.0000000000000000000001", "1e-22"},         {"120000", "120000"},    {"1e3", "1000"},
    };
    for (const Case& c : cases) {
        // The text is checked against the written expectation and then against the library, so a
        // wrong entry in the table shows up as well as a wrong conversion.
        EXPECT_EQ(shown(c.text), "\r\n" + c.shown) << c.text;
        EXPECT_EQ(shown(c.text), library(c.text)) << c.text;
    }
    std::mt19937_64 random(18);
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        // The point can lie up to seven places past the last digit. With digits 3 and point 1 the
        // text is like "1.23"; with point 3 it has no point; with point 5 two zeros are added, as
        // in "12300". A point of 0 gives ".123".
        const int digits = 1 + static_cast<int>(random() % 15), point = static_cast<int>(random() % (digits + 8));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        for (int z = digits; z < point; ++z) text += '0';  // whole numbers ending in zeros
        // ASSERT stops the sweep at the first mismatch, which keeps a general error from printing
        // thousands of lines.
        ASSERT_EQ(shown(text), library(text)) << text;
    }
}

// A label or an indent too long for the line buffer still gives the whole
// line; a segment read again keeps only the values of its last unpack.
TEST(FrameTextFields, LongLabelsAndReusedSegments) {
    // The row takes a pointer from this string, so the string has to outlive every use of the
    // rows, the createCString calls included.
    const std::string label(300, 'L');
    const MsgFieldText rows[] = {F(ZYN_TT_TEXT, "First"), F(ZYN_TT_REAL, label.c_str()), F(ZYN_TT_TEXT, "Third")};
    CZynFrameSegmentText seg;
    seg.unpack(Line("a long text value,1.25,c"), rows, 3, 0, nullptr);
    EXPECT_EQ(seg.createCString(), "\r\nFirst: a long text value\r\n" + label + ": 1.25\r\nThird: c");
    CZynExpandedMessage exp;
    exp.m_Indent = std::string(200, ' ');
    exp.m_IndentedLineEnd = "\n";
    // The range names the first and the last field, both included, so 2, 2 shows the third field
    // alone. The line end and the indent come from the expanded message in place of the default
    // line break.
    EXPECT_EQ(seg.createCString(exp, 2, 2), "\n" + exp.m_Indent + "Third: c");
    // Texts longer than the line buffer: a row of many fields, a long value, a very long label.
    const std::string longValue(5000, 'v'), longLabel(5000, 'L');
    std::vector<MsgFieldText> many(300, F(ZYN_TT_INT, "Field"));
    many.push_back(F(ZYN_TT_TEXT, "Long"));
    many.push_back(F(ZYN_TT_REAL, longLabel.c_str()));
    std::string line, want;
    // The expected text grows beside the line, one field at a time, so any piece lost or doubled
    // where a buffer fills up makes the two differ.
    for (int i = 0; i < 300; ++i) {
        line += std::to_string(i * 1000) + ",";
        want += "\r\nField: " + std::to_string(i * 1000);
    }
    line += longValue + ",0.5";
    want += "\r\nLong: " + longValue + "\r\n" + longLabel + ": 0.5";
    CZynFrameSegmentText wide;
    wide.unpack(Line(line), many.data(), static_cast<int32_t>(many.size()), 0, nullptr);
    EXPECT_EQ(wide.createCString(), want);
    // The same segment is unpacked again with one row. Index 1 held 1.25 before; it now lies past
    // the last value and must read as not held, not as the old number.
    seg.unpack(Line("x"), rows, 1, 0, nullptr);
    EXPECT_EQ(seg.GetNumValues(), 1);
    EXPECT_EQ(seg.GetValues().size(), 1u);
    EXPECT_EQ(seg.GetValue(0).AsString(), "x");
    EXPECT_FALSE(seg.GetValue(1).IsHeld());
    EXPECT_TRUE(seg.GetOctets(0).empty());
    EXPECT_EQ(seg.createCString(), "\r\nFirst: x");
}

TEST(FrameTextFields, FinalPositionAndShortLines) {
    const MsgFieldText two[] = {F(ZYN_TT_INT, "A"), F(ZYN_TT_INT, "B")};
    struct Case {
        const char* name;
        std::string line;
        bool withNul;
        int32_t start;
        bool truncated;
        int32_t end;  // -1: 8 x length
        std::string a, b;
    };
    // In "1,2,3" two fields end after the second separator, byte 4, so the end is 32 and bits
    // remain. In "1,2," only the NUL follows that separator, so the end is the whole line, 40, and
    // a repeat would not start again on nothing. A line break ends the line the same way.
    // Truncated means that a row found no field at all, as with "1" and two rows; start 40 skips
    // the five bytes of "CODE,".
    const Case cases[] = {
        {"fields beyond the layout", "1,2,3", true, 0, false, 32, "1", "2"},
        {"exact line", "1,2", true, 0, false, -1, "1", "2"},
        {"no NUL counted", "1,2", false, 0, false, -1, "1", "2"},
        {"trailing separator", "1,2,", true, 0, false, -1, "1", "2"},
        {"line ends at a line break", "1,2\r\n", true, 0, false, -1, "1", "2"},
        {"one field short", "1", true, 0, true, -1, "1", "-"},
        {"empty line", "", true, 0, true, -1, "-", "-"},
        {"start past the end", "1,2", true, 800, true, -1, "-", "-"},
        {"start mid-line", "CODE,4,5", true, 40, false, -1, "4", "5"},
    };
    for (const Case& c : cases) {
        CZynGenericHsMessage m;
        if (c.withNul) m = Line(c.line);
        else m.SetContent(c.line);
        // An exactly sized copy: a read past the line's end is an AddressSanitizer fault.
        const size_t n = m.GetMsgLen();
        // At least one byte is allocated even for a length of zero, so the pointer can be handed
        // to unpack in that case too.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[n ? n : 1]);
        if (n) std::memcpy(exact.get(), m.GetBuf(), n);
        CZynFrameSegmentText seg;
        const int32_t end = seg.unpack(exact.get(), n, two, 2, c.start, nullptr);
        EXPECT_EQ(end, c.end < 0 ? EndOf(m) : c.end) << c.name;
        EXPECT_EQ(seg.IsTruncated(), c.truncated) << c.name;
        // Bits remain only in the case that states an explicit end; in the others the -1 stands
        // for the full length.
        EXPECT_EQ(Remain(end, &seg, m), c.end >= 0) << c.name;
        ASSERT_EQ(seg.GetNumValues(), 2) << c.name;
        EXPECT_EQ(seg.GetValue(0).IsHeld() ? seg.GetValue(0).AsString() : "-", c.a) << c.name;
        EXPECT_EQ(seg.GetValue(1).IsHeld() ? seg.GetValue(1).AsString() : "-", c.b) << c.name;
    }
    // Every cut of a line, each in an exactly sized buffer.
    const std::string full = "AB,12,-3.5,xyz;77,";
    const MsgFieldText rows[] = {F(ZYN_TT_TEXT, "T"), F(ZYN_TT_INT, "I"), F(ZYN_TT_REAL, "R"),
                                 F(ZYN_TT_TEXT, "S", 0, ";"), F(ZYN_TT_INT, "J")};
    // The cuts run from the empty buffer to the full text and carry no NUL, so unpack has to stop
    // by the length alone, also in the middle of a number or right after a separator.
    for (size_t n = 0; n <= full.size(); ++n) {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[n ? n : 1]);
        std::memcpy(exact.get(), full.data(), n);
        CZynFrameSegmentText seg;
        const int32_t end = seg.unpack(exact.get(), n, rows, 5, 0, nullptr);
        EXPECT_LE(end, static_cast<int32_t>(8 * n)) << n;
        // The number of values follows the rows, not the line: even at length 0 there are five
        // slots, so callers may index by row.
        EXPECT_EQ(seg.GetNumValues(), 5) << n;
    }
}

TEST(FrameTextFields, DetailTextAndRanges) {
    CZynFormatGroupManager* mgr = GetFormatGroupManager();
    // The manager returns the id of the new group, which the rows below pass as their code. Values
    // without an entry in the group are shown as plain numbers.
    const int32_t group = mgr->fgAddNewFormatGroup(0, "Frame text test modes", "1=Idle^2=Dedicated");
    const MsgFieldText rows[] = {
        F(ZYN_TT_SKIP, "Reserved"),  F(ZYN_TT_TEXT, "Date"), F(ZYN_TT_INT, ""),  // the value alone
        F(ZYN_TT_INT, nullptr),      F(ZYN_TT_INT, "Empty"), F(ZYN_TT_INT, "\nMode", 0, ",", group),
        F(ZYN_TT_INT, "Mode", 0, ",", group),
    };
    const CZynGenericHsMessage m = Line("r,2024-01-02,5,6,,2,3");
    CZynFrameSegmentText seg;
    seg.unpack(m, rows, 7, 0, nullptr);
    // Of the seven fields four are shown. The skipped one, the one with a null label (6) and the
    // empty one give no line; the empty label gives just "5"; the newline that starts "\nMode"
    // adds no blank line; 2 is found in the group as "Dedicated" while 3 is not and stays "3".
    EXPECT_EQ(seg.createCString(), "\r\nDate: 2024-01-02\r\n5\r\nMode: Dedicated\r\nMode: 3");
    // Fields 2 to 5 are the bare 5, the null label, the empty field and the first Mode, so two
    // lines come out.
    EXPECT_EQ(seg.createCString(2, 5), "\r\n5\r\nMode: Dedicated");
    CZynExpandedMessage exp;
    exp.m_Indent = "  ";
    exp.m_IndentedLineEnd = "\n";
    EXPECT_EQ(seg.createCString(exp, 0, 2), "\n  Date: 2024-01-02\n  5");
    seg.Destroy();
    EXPECT_EQ(seg.GetNumValues(), 0);
    EXPECT_EQ(seg.createCString(), "");
}

TEST(FrameTextFields, AttributeWritesAndPopulateResultsArray) {
    const MsgFieldText rows[] = {F(ZYN_TT_INT, "A", kAttrA), F(ZYN_TT_INT, "B", kAttrB), F(ZYN_TT_TEXT, "", kAttrC),
                                 F(ZYN_TT_SKIP, "", kAttrC)};
    const CZynGenericHsMessage m = Line("4,,x,skipped");
    struct Case {
        const char* name;
        bool readOnly;
        bool noState;
        bool noWrites;
        size_t writes;
    };
    const Case cases[] = {
        {"writable", false, false, false, 2},  // A and C; the empty B and the passed-over field write nothing
        {"read-only", true, false, false, 0},
        {"no data state", false, true, false, 0},
        {"writes turned off", false, false, true, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh data state, so the count of writes starts from zero and no value
        // is left over from the case before.
        veyra::DataState ds;
        ds.SetReadOnly(c.readOnly);
        CZynFrameSegmentText seg;
        // The returned position is the same in all four cases: whether attributes can be written
        // must not change how the line is read.
        EXPECT_EQ(seg.unpack(m, rows, 4, 0, c.noState ? nullptr : &ds, 3, c.noWrites), EndOf(m)) << c.name;
        EXPECT_EQ(ds.GetWrites().size(), c.writes) << c.name;
        if (c.writes) {
            ZynRetVal v;
            ASSERT_EQ(ds.GetValue(v, kAttrA, 3, ZYN_TIME_CURRENT), ZYS_OK);
            EXPECT_EQ(v.AsInt(), 4);
            ASSERT_EQ(ds.GetValue(v, kAttrC, 3, ZYN_TIME_CURRENT), ZYS_OK);
            EXPECT_EQ(v.AsString(), "x");
            // The empty B must read back as an error, not as a zero, because no value was ever
            // stored for it.
            EXPECT_NE(ds.GetValue(v, kAttrB, 3, ZYN_TIME_CURRENT), ZYS_OK);
        }
    }
    // The vector starts with nine entries to show that the call brings it to the number of fields,
    // here 4, and does not just fill the front.
    std::vector<ZynRetVal> values(9);
    EXPECT_EQ(CZynFrameTextMsg::PopulateResultsArray(m, 4, 0, rows, values), EndOf(m));
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].AsInt(), 4);
    EXPECT_FALSE(values[1].IsHeld());
    EXPECT_EQ(values[2].AsString(), "x");
    // A skipped field writes no attribute, yet its text is still handed out here, so the array
    // indexes stay in step with the rows.
    EXPECT_EQ(values[3].AsString(), "skipped");
}

// ---------------------------------------------------------------------------
// Segment tables

const MsgFieldText g_Head[] = {F(ZYN_TT_TEXT, "Kind"), F(ZYN_TT_INT, "N", kAttrA)};
const MsgFieldText g_Entry[] = {F(ZYN_TT_INT, "Ch"), F(ZYN_TT_INT, "Level")};

// What the callbacks saw. They are plain functions without a context argument of their own, so the
// record is a global, and TextRun resets it before each run.
struct Seen {
    int32_t calls = 0;
    std::vector<int32_t> offsets;
    std::vector<std::string> channels;
    // Starts at 1 so that the later check for 0 proves the interpreter passed a 0, and not merely
    // that nothing was stored.
    uint32_t unused = 1;
    const CZynFrameSegmentTextStruct* row = nullptr;
    IZynDataState* ds = nullptr;
};
Seen g_Seen;

// One entry per call, written under its channel: the callbacks' own pattern.
int32_t EntryCallback(int32_t bitOffset, const CZynFrameSegmentTextStruct& row, uint32_t unused,
                      const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice*,
                      IZydCellRefs_Search*) {
    ++g_Seen.calls;
    g_Seen.offsets.push_back(bitOffset);
    g_Seen.unused = unused;
    g_Seen.row = &row;
    g_Seen.ds = ds;
    CZynFrameSegmentText seg;
    // The position after the entry becomes the return value, and the interpreter goes on from
    // there; this is what moves the repeat along.
    const int32_t after = seg.unpack(msg, row.Fields, row.FieldCount, bitOffset, ds, 0, false);
    std::vector<ZynRetVal> values;
    CZynFrameTextMsg::PopulateResultsArray(msg, row.FieldCount, bitOffset, row.Fields, values);
    g_Seen.channels.push_back(values[0].AsString());
    // The channel is the index and the level the value, so "10,-60" stores -60 in kAttrB at index
    // 10. Both must be held: a half entry such as "11" at the end of a line would otherwise store
    // a level that was never sent.
    if (ds && values[0].IsHeld() && values[1].IsHeld()) ds->SetIntValue(kAttrB, values[1].AsInt(), values[0].AsInt());
    if (exp.m_WantDetail) exp.m_Detail += "[" + values[0].AsString() + "]";
    return after;
}
// Returns the position it was given, the case in which a repeat without a guard would never end.
int32_t Stays(int32_t bitOffset, const CZynFrameSegmentTextStruct&, uint32_t, const CZynGenericHsMessage&,
              IZynDataState*, CZynExpandedMessage&, CZynDecodeDevice*, IZydCellRefs_Search*) {
    ++g_Seen.calls;
    return bitOffset;
}
// Returns a position before the start of the line, which must be neither read from nor passed on
// to the caller.
int32_t Backwards(int32_t, const CZynFrameSegmentTextStruct&, uint32_t, const CZynGenericHsMessage&, IZynDataState*,
                  CZynExpandedMessage&, CZynDecodeDevice*, IZydCellRefs_Search*) {
    ++g_Seen.calls;
    return -400;
}

// One run of the interpreter with its results. The data state and the expanded message are
// members, so the tests can look at them after the frame, which lives only inside the constructor,
// is gone.
struct TextRun {
    veyra::DataState ds;
    CZynExpandedMessage exp;
    bool ok = false;
    int32_t end = 0;
    TextRun(const CZynGenericHsMessage& m, const CZynFrameSegmentTextStruct* segs, int32_t count, int32_t start,
            bool quiet = false, bool defer = false, const std::string& indent = "") {
        g_Seen = Seen();
        exp.m_DeferDetail = defer;
        exp.m_Indent = indent;
        CZynFrameTextMsg frame(&ds, exp, nullptr, nullptr, quiet);
        // Deferring takes two consents: the host's flag in the expanded message and this call by
        // the owner of the frame. With either one absent the text is made at once.
        if (defer) frame.AllowDeferredText();
        // Process takes the position by reference: it goes in as the start and comes back as the
        // place where reading stopped.
        end = start;
        ok = frame.Process(m, segs, count, end, nullptr);
    }
    std::string Value(ZynAttrId id, ZynAttrIndex index = 0) const {
        ZynRetVal v;
        // A dash stands for "no value stored", so a missing attribute cannot be mistaken for an
        // empty text.
        if (ds.GetValue(v, id, index, ZYN_TIME_CURRENT) != ZYS_OK) return "-";
        return v.AsString();
    }
};

TEST(FrameTextProcess, RepeatedEntriesUpToTheEndOfTheLine) {
    CZynFrameSegmentTextStruct segs[3] = {};
    segs[0].Fields = g_Head;
    segs[0].FieldCount = 2;
    // This row has no fields; its condition and count govern the entry row after it. The condition
    // is asked again before each entry, which is what ends the repeat at the end of the line.
    segs[1].ConditionFn = Remain;
    segs[1].RepeatCountFn = NoCount;
    segs[2].Fields = g_Entry;
    segs[2].FieldCount = 2;
    segs[2].DecodeFn = EntryCallback;
    segs[2].IeiFields = g_Head;  // carried by the tables, not used by the interpreter
    struct Case {
        const char* name;
        std::string line;
        std::vector<std::string> channels;
        std::string detail;
    };
    // Reading starts at bit 24, after "NB,". The 3 in the first line is shown as N but does not
    // drive the repeat; the end of the line does. After "NB,x,0" nothing remains, so the callback
    // is never called, and a trailing separator does not bring one extra call with an empty entry.
    const Case cases[] = {
        {"three entries", "NB,x,3,10,-60,11,-70,12,-80", {"10", "11", "12"}, "Kind: x\r\nN: 3[10][11][12]"},
        {"no entries", "NB,x,0", {}, "Kind: x\r\nN: 0"},
        {"trailing separator", "NB,x,1,10,-60,", {"10"}, "Kind: x\r\nN: 1[10]"},
        // A last, half entry is handed over once; its missing level writes nothing.
        {"half entry", "NB,x,2,10,-60,11", {"10", "11"}, "Kind: x\r\nN: 2[10][11]"},
    };
    for (const Case& c : cases) {
        const CZynGenericHsMessage m = Line(c.line);
        TextRun r(m, segs, 3, 24);
        EXPECT_EQ(r.end, EndOf(m)) << c.name;
        EXPECT_EQ(g_Seen.channels, c.channels) << c.name;
        EXPECT_EQ(r.exp.m_Detail, c.detail) << c.name;
        EXPECT_EQ(r.Value(kAttrB, 10), c.channels.empty() ? "-" : "-60") << c.name;
        EXPECT_EQ(r.Value(kAttrB, 11), c.channels.size() == 3 ? "-70" : "-") << c.name;
        if (!c.channels.empty()) {
            // In "NB,x,3,10,-60" the text ",10," is found at byte 6, so the first entry is
            // expected one byte later, at bit 56.
            EXPECT_EQ(g_Seen.offsets.front(), static_cast<int32_t>(8 * c.line.find(",10,") + 8)) << c.name;
            EXPECT_EQ(g_Seen.row, &segs[2]) << c.name;
            EXPECT_EQ(g_Seen.unused, 0u) << c.name;
            EXPECT_EQ(g_Seen.ds, &r.ds) << c.name;
        }
    }
    // A callback that does not move on (or moves back) ends the repeat.
    for (ZynFrameTextDecodeFn fn : {Stays, Backwards}) {
        segs[2].DecodeFn = fn;
        const CZynGenericHsMessage m = Line("NB,x,3,10,-60");
        TextRun r(m, segs, 3, 24);
        EXPECT_EQ(g_Seen.calls, 1);
        // The end stays where the refused entry began, after the seven bytes of "NB,x,3,", and the
        // callback has run exactly once.
        EXPECT_EQ(r.end, 8 * 7);
    }
}

TEST(FrameTextProcess, OptionGroupsWriteOneIndexEach) {
    const MsgFieldText triplet[] = {F(ZYN_TT_INT, "Ch", kAttrA), F(ZYN_TT_INT, "RSSI", kAttrB),
                                    F(ZYN_TT_INT, "DCC", kAttrC)};
    CZynFrameSegmentTextStruct segs[1] = {};
    segs[0].Fields = triplet;
    segs[0].FieldCount = 3;
    // The three fields are read three times in a row, and the group number, counted from 0,
    // becomes the index of the attribute writes.
    segs[0].Option = 3;
    {
        const CZynGenericHsMessage m = Line("1,-50,0,2,-60,1,3,-70,2");
        TextRun r(m, segs, 1, 0);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.end, EndOf(m));
        for (int g = 0; g < 3; ++g) {
            // Group g holds g+1, -50-10g and g, so group 1 is "2,-60,1". Each value depends on its
            // group, so a write under the wrong index shows up.
            EXPECT_EQ(r.Value(kAttrA, g), std::to_string(g + 1));
            EXPECT_EQ(r.Value(kAttrB, g), std::to_string(-50 - 10 * g));
            EXPECT_EQ(r.Value(kAttrC, g), std::to_string(g));
        }
    }
    {
        // A line that ends inside the second group: what was there is kept.
        const CZynGenericHsMessage m = Line("1,-50,0,2");
        TextRun r(m, segs, 1, 0);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.end, EndOf(m));
        EXPECT_EQ(r.Value(kAttrA, 1), "2");
        EXPECT_EQ(r.Value(kAttrB, 1), "-");
        EXPECT_EQ(r.Value(kAttrA, 2), "-");
    }
}

TEST(FrameTextProcess, PlainRowsWriteAndShowAndQuietBuildsNoText) {
    const MsgFieldText body[] = {F(ZYN_TT_INT, "Marker Number", kAttrC)};
    CZynFrameSegmentTextStruct segs[2] = {};
    segs[0].Fields = g_Head;
    segs[0].FieldCount = 2;
    segs[1].Fields = body;
    segs[1].FieldCount = 1;
    const CZynGenericHsMessage m = Line("MK,h,1,7");
    {
        // The second row starts where the first ended: "h" and 1 belong to the head, 7 to the
        // body. The detail begins without a line break because nothing stands before it.
        TextRun r(m, segs, 2, 24);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.end, EndOf(m));
        EXPECT_EQ(r.Value(kAttrA), "1");
        EXPECT_EQ(r.Value(kAttrC), "7");
        EXPECT_EQ(r.exp.m_Detail, "Kind: h\r\nN: 1\r\nMarker Number: 7");
    }
    {
        // A quiet run must still write attributes; only the text is left out.
        TextRun r(m, segs, 2, 24, true);
        EXPECT_EQ(r.Value(kAttrC), "7");
        EXPECT_EQ(r.exp.m_Detail, "");
    }
    {
        // A line shorter than its layout: Process says so and keeps what it read.
        const CZynGenericHsMessage shortLine = Line("MK,h,1");
        TextRun r(shortLine, segs, 2, 24);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.end, EndOf(shortLine));
        EXPECT_EQ(r.Value(kAttrA), "1");
        EXPECT_EQ(r.Value(kAttrC), "-");
        EXPECT_EQ(r.exp.m_Detail, "Kind: h\r\nN: 1");
    }
}

// ---------------------------------------------------------------------------
// Deferred text: the text of shown fields made later, on the thread that shows
// the message, must be the text the interpreter makes at once.

// Appends a literal text and makes the detail resolve when it is read.
int32_t LiteralThenRead(int32_t bitOffset, const CZynFrameSegmentTextStruct& row, uint32_t,
                        const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice*,
                        IZydCellRefs_Search*) {
    CZynFrameSegmentText seg;
    const int32_t after = seg.unpack(msg, row.Fields, row.FieldCount, bitOffset, ds, 0, false);
    // The field's own text picks what the callback does, so a test case steers it through the
    // line: "ask" and "nl" query the detail, "read" resolves it in place, and anything else just
    // adds a literal.
    const std::string what = seg.GetValue(0).AsString();
    if (what == "ask" || what == "nl") {
        // Asked without resolving: what the detail holds so far, deferred fields included.
        exp.m_Detail += exp.DetailEmpty() ? "(empty)" : exp.DetailEndsLine() ? "(line ended)" : "(in a line)";
        if (what == "nl") exp.m_Detail += "\r\n";
        return after;
    }
    exp.m_Detail += " <" + what + ">";
    if (what == "read") {
        // Once resolved, the detail is one plain string with the deferred fields ahead of the
        // literal just added, so it has to end with ">". Fields put after the literal would change
        // the last character.
        exp.ResolveDetail();
        exp.m_Detail += exp.m_Detail.empty() || exp.m_Detail.back() != '>' ? " (?)" : " (ends with >)";
    }
    return after;
}

TEST(FrameTextDeferred, ResolvedDetailIsTheTextMadeAtOnce) {
    CZynFormatGroupManager* mgr = GetFormatGroupManager();
    const int32_t group = mgr->fgAddNewFormatGroup(0, "Frame text deferred modes", "1=Idle^2=Dedicated");
    const MsgFieldText head[] = {F(ZYN_TT_TEXT, "\nKind"), F(ZYN_TT_REAL, "Lat"), F(ZYN_TT_INT, ""),
                                 F(ZYN_TT_SKIP, "Skipped"), F(ZYN_TT_INT, nullptr, kAttrA)};
    const MsgFieldText grouped[] = {F(ZYN_TT_INT, "Mode", 0, ",", group)};
    const MsgFieldText entry[] = {F(ZYN_TT_TEXT, "Entry")};
    const MsgFieldText tail[] = {F(ZYN_TT_REAL, "Level"), F(ZYN_TT_TEXT, "Name", 0, "")};
    // Rows: head; a grouped field (made at once); an entry callback; the tail
    // read as two groups.
    CZynFrameSegmentTextStruct segs[4] = {};
    segs[0].Fields = head;
    segs[0].FieldCount = 5;
    segs[1].Fields = grouped;
    segs[1].FieldCount = 1;
    segs[2].Fields = entry;
    segs[2].FieldCount = 1;
    segs[2].DecodeFn = LiteralThenRead;
    segs[3].Fields = tail;
    segs[3].FieldCount = 2;
    struct Case {
        const char* name;
        int32_t rows;  // of segs, from the first (or only the last: -1)
        std::string line;
    };
    const Case cases[] = {
        {"head", 1, "k,48.100000,-7,x,12"},
        {"head, empty fields", 1, ",,,,"},
        {"huge and odd reals", 1, "k,1e300,123456789012345678901,x,1"},
        {"grouped field between", 2, "k,0.5,3,x,4,2"},
        {"literal after the head", 3, "k,1.25,3,x,4,1,lit"},
        {"detail read inside", 3, "k,1.25,3,x,4,1,read"},
        {"everything", 4, "k,-0.000001,3,x,4,9,lit,-60.5,name with spaces"},
        {"only a literal first", -1, "read,5,tail"},
        {"asked after fields", 3, "k,1.25,3,x,4,1,ask"},
        {"asked first", -1, "ask,5,tail"},
        {"asked after a line end", -1, "nl,5,tail"},
        {"truncated", 4, "k,1.5,3"},
    };
    for (const Case& c : cases) {
        // Each case is run without and with an indent, because indented text takes other line
        // ends, and the comparison has to hold for both.
        for (const std::string& indent : {std::string(), std::string("  ")}) {
            SCOPED_TRACE(std::string(c.name) + (indent.empty() ? "" : ", indented"));
            const CZynGenericHsMessage m = Line(c.line);
            // A row count of -1 picks the last two rows, the callback and the tail, so that a
            // literal comes before any field and the detail starts out empty.
            const CZynFrameSegmentTextStruct* rows = c.rows < 0 ? segs + 2 : segs;
            const int32_t count = c.rows < 0 ? 2 : c.rows;
            // The same line is interpreted twice, at once and deferred. Result, end position and
            // attributes must match as well as the text, since deferring may only change when the
            // text is made.
            TextRun now(m, rows, count, 0, false, false, indent);
            TextRun later(m, rows, count, 0, false, true, indent);
            EXPECT_EQ(later.ok, now.ok);
            EXPECT_EQ(later.end, now.end);
            EXPECT_EQ(later.Value(kAttrA), now.Value(kAttrA));
            EXPECT_TRUE(now.exp.m_DeferredRuns.empty());
            // Runs are expected only where they can still exist: a head of empty fields shows
            // nothing, and a case with "read" has already resolved them inside the callback.
            if (indent.empty() && c.rows > 0 && c.line[0] != ',' && c.line.find("read") == std::string::npos) {
                EXPECT_FALSE(later.exp.m_DeferredRuns.empty()) << "the head's text is deferred";
            }
            std::string rendered;
            // Rendering into a separate string has to come before ResolveDetail, which empties the
            // runs and fields that it works from. Both ways must give the same text.
            CZynExpandedMessage::RenderDetail(rendered, later.exp.m_Detail, later.exp.m_DeferredRuns,
                                              later.exp.m_DeferredFields.data(), later.exp.m_DeferredTexts);
            later.exp.ResolveDetail();
            EXPECT_EQ(later.exp.m_Detail, now.exp.m_Detail);
            EXPECT_EQ(rendered, now.exp.m_Detail);
            EXPECT_TRUE(later.exp.m_DeferredRuns.empty());
            EXPECT_TRUE(later.exp.m_DeferredFields.empty());
        }
    }
    // Without the caller's leave, or with a host that does not defer, the text is made at once.
    const CZynGenericHsMessage m = Line("k,1.5,3,x,4");
    {
        veyra::DataState ds;
        CZynExpandedMessage exp;
        exp.m_DeferDetail = true;
        CZynFrameTextMsg frame(&ds, exp, nullptr, nullptr);
        int32_t pos = 0;
        // The host's flag is set but the frame was not given leave, so no run is recorded. The
        // skipped field and the one with the null label add nothing, which leaves three lines.
        frame.Process(m, segs, 1, pos);
        EXPECT_TRUE(exp.m_DeferredRuns.empty());
        EXPECT_EQ(exp.m_Detail, "Kind: k\r\nLat: 1.5\r\n3");
    }
    {
        TextRun r(m, segs, 1, 0, false, true);
        ASSERT_EQ(r.exp.m_DeferredRuns.size(), 1u);
        // The literal detail is empty while one run waits, so code that asks whether there is any
        // text must call DetailEmpty, which counts the runs, and not look at m_Detail.
        EXPECT_TRUE(r.exp.m_Detail.empty());
        EXPECT_FALSE(r.exp.DetailEmpty());
        r.exp.Clear();
        EXPECT_TRUE(r.exp.DetailEmpty());
        EXPECT_TRUE(r.exp.m_DeferredFields.empty() && r.exp.m_DeferredTexts.empty());
        EXPECT_TRUE(r.exp.m_DeferDetail) << "Clear keeps what the host asked for";
    }
}

TEST(FrameTextDeferred, RenderingKeepsToTheGivenParts) {
    // Runs past the literal text go at its end; a text value outside the
    // deferred texts shows as nothing.
    CZynDeferredField fields[2] = {};
    fields[0].m_Label = "A";
    fields[0].m_Kind = CZynDeferredField::kInteger;
    fields[0].m_Integer = -5;
    fields[1].m_Label = "";
    fields[1].m_Kind = CZynDeferredField::kText;
    fields[1].m_Text = {2, 100};
    // The first run goes after one character of the literal text, the second at 99, past its end.
    // The last number of a run is added to a field's text offset: 1 + 2 = 3 points at "d" in
    // "abcd", and the length of 100 is cut to the one character left.
    const CZynDeferredRun runs[] = {{1, 0, 1, 0}, {99, 1, 1, 1}};
    std::string out = "keep:";
    CZynExpandedMessage::RenderDetail(out, "xy", runs, fields, "abcd");
    // Rendering appends to what the string holds. The "x" comes first, then field A, then the rest
    // of the literal, "y", and the second run at the end.
    EXPECT_EQ(out, "keep:x\r\nA: -5y\r\nd");
    fields[1].m_Text.m_Offset = 50;
    out.clear();
    CZynExpandedMessage::RenderDetail(out, "", runs, fields, "abcd");
    // With no literal text both runs fall at position 0, in order. The very first line gets no
    // line break, and the value whose offset is now past the texts still gets its break but no
    // characters.
    EXPECT_EQ(out, "A: -5\r\n");
}

}  // namespace
