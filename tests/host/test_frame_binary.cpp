// The binary frame interpreter: bit reads, value types, counted octets, the
// element gate, repeats, decode functions, truncation and attribute writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CZynExpandedMessage.h"
#include "CZynFormatGroupManager.h"
#include "CZynFrameSegment.h"
#include "CZynGenericHsMessage.h"
#include "framework/DataState.h"

namespace {

constexpr ZynAttrId kAttrA = 91001;
constexpr ZynAttrId kAttrB = 91002;
constexpr ZynAttrId kAttrC = 91003;
constexpr ZynAttrId kAttrHead = 91004;

CZynGenericHsMessage Msg(const std::vector<uint8_t>& bytes) {
    CZynGenericHsMessage m;
    m.SetContent(bytes.data(), bytes.size());
    return m;
}

// An exactly sized heap copy, so that a read past its end is an
// AddressSanitizer fault.
std::unique_ptr<uint8_t[]> Exact(const std::vector<uint8_t>& bytes, size_t n) {
    std::unique_ptr<uint8_t[]> p(new uint8_t[n ? n : 1]);
    if (n) std::memcpy(p.get(), bytes.data(), n);
    return p;
}

// Bit i of the bytes, most significant first: the reference the reads are
// compared against.
uint64_t RefBits(const std::vector<uint8_t>& bytes, int start, int width) {
    uint64_t v = 0;
    for (int i = start; i < start + width; ++i) v = (v << 1) | ((bytes[i / 8] >> (7 - i % 8)) & 1u);
    return v;
}

MsgField Num(int16_t bits, const char* label = "", ZynAttrId attr = 0, int32_t code = 0, int32_t display = 0,
             int32_t type = 2) {
    return MsgField{bits, type, 0, label, code, display, attr, 0};
}

TEST(FrameBinaryBits, FieldsStraddleBytesMostSignificantFirst) {
    const std::vector<uint8_t> bytes = {0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x0F};
    struct Case {
        std::vector<int16_t> widths;
        int start;
    };
    const Case cases[] = {
        {{4, 8, 12}, 0},           // nibble, a byte across a boundary, 12 bits across two
        {{3, 7, 14, 1, 7}, 0},     // odd widths
        {{1, 1, 1, 1, 1, 1, 1, 1}, 5},
        {{16, 16}, 4},             // 16-bit fields off the byte grid
        {{33, 31}, 3},             // across four and five bytes
        {{64}, 7},                 // the widest number, spread over nine bytes
        {{0, 5, 0}, 2},            // a width of 0 reads nothing
    };
    for (const Case& c : cases) {
        std::vector<MsgField> rows;
        for (int16_t w : c.widths) rows.push_back(Num(w, "x"));
        CZynFrameSegment seg;
        const int32_t end = seg.unpack(bytes.data(), bytes.size(), rows.data(), static_cast<int32_t>(rows.size()),
                                       c.start, nullptr);
        int pos = c.start;
        ASSERT_EQ(seg.GetNumValues(), static_cast<int32_t>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(seg.GetValue(static_cast<int32_t>(i)).AsUInt64(), RefBits(bytes, pos, c.widths[i]))
                << "row " << i << " from bit " << pos;
            EXPECT_EQ(seg.GetBitPos(static_cast<int32_t>(i)), pos);
            pos += c.widths[i];
        }
        EXPECT_EQ(end, pos);
        EXPECT_FALSE(seg.IsTruncated());
    }
}

TEST(FrameBinaryBits, ValueTypesFollowTheWidthAndWideFieldsAreOctetStrings) {
    const std::vector<uint8_t> bytes = {0x81, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
                                        0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12};
    struct Case {
        MsgField row;
        int start;
        int16_t type;
        std::string text;  // the value's text (hexadecimal for octet strings)
        std::string shown;
    };
    const Case cases[] = {
        {Num(8, "A"), 0, ZYN_VT_UINT8, "129", "A: 129"},
        {Num(9, "A", 0, 0, 0, 4), 0, ZYN_VT_UINT16, "258", "A: 258"},
        {Num(32, "A", 0, 0, 0, 4), 0, ZYN_VT_UINT32, "2164392708", "A: 2164392708"},
        {Num(64, "A", 0, 0, 0, 4), 0, ZYN_VT_UINT64, "9295995896645158664", "A: 9295995896645158664"},
        // Wider than 64 bits: an octet string; a number type shows it as one hexadecimal number.
        {Num(72, "A", 0, 0, 0, 4), 0, ZYN_VT_STRING, "810203040506070809", "A: 0x810203040506070809"},
        // 128 bits of fixed octets (Flags 0) off the byte grid: checked below.
        {MsgField{128, 0x4002, 0, "T", 0, 0, 0, 0}, 4, ZYN_VT_STRING, "", ""},
        {MsgField{16, 0x4009, 0, "S", 0, 0, 0, 0}, 8, ZYN_VT_STRING, "0203", "S: 0203"},
        {MsgField{24, 0x4002, 0, "L", 0, 0, 0, 0}, 8, ZYN_VT_STRING, "020304", "L: 02 03 04"},
        {Num(16, "H", 0, 0, 0, 0x8004), 8, ZYN_VT_UINT16, "515", "H: 0x203"},
        {Num(6, "RxLev", 0, 0, 0x68), 10, ZYN_VT_UINT8, "2", "RxLev: 2 (-108 dBm)"},
        {Num(8, "D", 0, 0, 0xA), 8, ZYN_VT_UINT8, "2", "D: 2"},
        {Num(8, "X", 0, 0, 16), 8, ZYN_VT_UINT8, "2", "X: 0x2"},
        {Num(16, "X", 0, 0, 16), 72, ZYN_VT_UINT16, "2571", "X: 0xA0B"},
        {Num(16, "H", 0, 0, 0, 0x8004), 72, ZYN_VT_UINT16, "2571", "H: 0xA0B"},
        {Num(8, "O", 0, 0, 8), 0, ZYN_VT_UINT8, "129", "O: 0201"},
        {Num(3, "B", 0, 0, 2), 0, ZYN_VT_UINT8, "4", "B: 0b100"},
    };
    for (const Case& c : cases) {
        CZynFrameSegment seg;
        seg.unpack(bytes.data(), bytes.size(), &c.row, 1, c.start, nullptr);
        ASSERT_EQ(seg.GetNumValues(), 1);
        const ZynRetVal& v = seg.GetValue(0);
        EXPECT_TRUE(v.IsHeld());
        EXPECT_EQ(v.m_Type, c.type) << c.row.Label << " " << c.row.BitWidth;
        if (c.shown.empty()) continue;  // the 128-bit row is checked below
        EXPECT_EQ(v.AsString(), c.text) << c.row.Label << " " << c.row.BitWidth;
        EXPECT_EQ(seg.createCString(), c.shown);
    }
    // 128 bits from bit 4: 16 octets taken on a nibble boundary.
    const MsgField wide{128, 0x4002, 0, "T", 0, 0, 0, 0};
    CZynFrameSegment seg;
    EXPECT_EQ(seg.unpack(bytes.data(), bytes.size(), &wide, 1, 4, nullptr), 132);
    const std::vector<uint8_t>& o = seg.GetOctets(0);
    ASSERT_EQ(o.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(o[i], static_cast<uint8_t>(RefBits(bytes, 4 + 8 * i, 8))) << i;
    EXPECT_EQ(seg.GetValue(0).AsString(), "102030405060708090A0B0C0D0E0F101");
}

TEST(FrameBinaryBits, OctetCountsComeFromThePreviousRow) {
    const MsgField counted[] = {
        Num(8, "EI"), Num(8, "Length"), MsgField{8, 0x4009, -1, "Body", 0, 0, 0, 0}, Num(8, "After")};
    const MsgField list[] = {Num(8, "Len"), MsgField{8, 0x4002, -1, "MC", 0, 0, 0, 0}};
    const MsgField first[] = {MsgField{8, 0x4009, -1, "Alone", 0, 0, 0, 0}, Num(8, "Next")};
    const MsgField len16[] = {Num(16, "", 0, 0, 0, 4), MsgField{8, 0x4009, -1, "L3 info", 0, 0, 0, 0}};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const MsgField* rows;
        int32_t count;
        int32_t end;
        std::string text;
    };
    const Case cases[] = {
        {"three octets", {0x05, 0x03, 0xAA, 0xBB, 0xCC, 0x77}, counted, 4, 48,
         "EI: 5, Length: 3, Body: AABBCC, After: 119"},
        {"no octets", {0x05, 0x00, 0x77}, counted, 4, 24, "EI: 5, Length: 0, Body: , After: 119"},
        {"octet list", {0x02, 0x11, 0x22}, list, 2, 24, "Len: 2, MC: 11 22"},
        {"counted row first: no octets", {0x09}, first, 2, 8, "Alone: , Next: 9"},
        {"16-bit count", {0x00, 0x02, 0xDE, 0xAD}, len16, 2, 32, "L3 info: DEAD"},
    };
    for (const Case& c : cases) {
        CZynFrameSegment seg;
        EXPECT_EQ(seg.unpack(c.bytes.data(), c.bytes.size(), c.rows, c.count, 0, nullptr), c.end) << c.name;
        EXPECT_EQ(seg.createCString(), c.text) << c.name;
        EXPECT_EQ(seg.GetNumValues(), c.count) << c.name;
    }
    // A count past the end (also a huge 16-bit one) is not read at all.
    for (const std::vector<uint8_t>& bytes :
         {std::vector<uint8_t>{0x05, 0x04, 0xAA, 0xBB, 0xCC}, std::vector<uint8_t>{0x05, 0xFF}}) {
        auto exact = Exact(bytes, bytes.size());
        CZynFrameSegment seg;
        EXPECT_EQ(seg.unpack(exact.get(), bytes.size(), counted, 4, 0, nullptr),
                  static_cast<int32_t>(8 * bytes.size()));
        EXPECT_TRUE(seg.IsTruncated());
        EXPECT_EQ(seg.GetNumValues(), 2);
        EXPECT_EQ(seg.createCString(), zyFormat("EI: 5, Length: %d", bytes[1]));
    }
}

TEST(FrameBinaryText, LabelsLinesIndentAndFormatGroups) {
    CZynFormatGroupManager* mgr = GetFormatGroupManager();
    const int32_t group = mgr->fgAddNewFormatGroup(0, "Frame test element names", "1=Channel Number^6=Channel Mode");
    ASSERT_NE(group, 0);
    const MsgField rows[] = {
        Num(8, "\nEI", 0, group), Num(5, "Channel"), Num(3, ""),  // an empty label hides the field
        Num(8, "\n\nEI", 0, group),                                // two line breaks
        Num(8, nullptr),                                           // a null label too
        MsgField{8, 0, 0, "\nHeading", 0, 0, 0, 0},                // read over: the label alone
        Num(8, "Code", 0, -30000),                                 // a placeholder code shows the number
    };
    const std::vector<uint8_t> bytes = {0x01, 0x0A, 0x07, 0x00, 0x55, 0x06};
    CZynFrameSegment seg;
    EXPECT_EQ(seg.unpack(bytes.data(), bytes.size(), rows, 7, 0, nullptr), 48);
    EXPECT_EQ(seg.createCString(), "\r\nEI: Channel Number, Channel: 1\r\n\r\nEI: 7\r\nHeading, Code: 6");
    EXPECT_EQ(seg.createCString(1, 3), "Channel: 1\r\n\r\nEI: 7");

    CZynExpandedMessage exp;
    exp.m_Indent = "    ";
    exp.m_IndentedLineEnd = "\n";
    EXPECT_EQ(seg.createCString(exp), "\n    EI: Channel Number, Channel: 1\n\n    EI: 7\n    Heading, Code: 6");
}

// ---------------------------------------------------------------------------
// Segment tables

// An element of the tests' own layout: identifier, length, content octets.
const MsgField g_ElemA[] = {Num(8, "\nEI"), Num(8, "Len"), MsgField{8, 0x4009, -1, "A", 0, 0, kAttrA, 0}};
const MsgField g_ElemB[] = {Num(8, "\nEI"), Num(8, "B", kAttrB)};
const MsgField g_ElemC[] = {Num(8, "\nEI"), Num(8, "C", kAttrC)};
const MsgField g_Head[] = {Num(8, "Type", kAttrHead), Num(8, "")};

int32_t CountFromByte(int32_t bit, const CZynFrameSegment*, const CZynGenericHsMessage& msg) {
    const size_t b = static_cast<size_t>(bit / 8);
    return b < msg.GetMsgLen() ? msg.GetBuf()[b] : 0;
}
bool BitsRemain(int32_t bit, const CZynFrameSegment*, const CZynGenericHsMessage& msg) {
    return static_cast<int64_t>(msg.GetMsgLen()) * 8 > bit;
}
bool Always(int32_t, const CZynFrameSegment*, const CZynGenericHsMessage&) { return true; }
int32_t SecondValue(int32_t, const CZynFrameSegment* seg, const CZynGenericHsMessage&) {
    return seg ? seg->GetValue(1).AsInt() & 0xFF : 0;
}

struct FrameRun {
    veyra::DataState ds;
    CZynExpandedMessage exp;
    bool ok = false;
    int32_t end = 0;

    FrameRun(const std::vector<uint8_t>& bytes, const CZynFrameSegmentStruct* segs, int32_t count, int32_t start = 0,
        bool readOnly = false, bool noState = false) {
        ds.SetReadOnly(readOnly);
        CZynGenericHsMessage msg = Msg(bytes);
        CZynFrameBinaryMsg frame(noState ? nullptr : &ds, exp, nullptr, nullptr);
        end = start;
        ok = frame.Process(msg, segs, count, end, nullptr);
    }
    std::string Value(ZynAttrId id) const {
        ZynRetVal v;
        if (ds.GetValue(v, id, 0, ZYN_TIME_CURRENT) != ZYS_OK) return "-";
        return v.AsString();
    }
};

// A head, then optional elements in any order: a repeat of a gated row per element.
CZynFrameSegmentStruct Gated(const MsgField* fields, int32_t count, int32_t id) {
    CZynFrameSegmentStruct s;
    s.Fields = fields;
    s.FieldCount = count;
    s.IeiFields = g_ElemB;  // its first row: the 8-bit identifier
    s.IeiValue = id;
    return s;
}

TEST(FrameBinaryProcess, ElementGatePresentAbsentUnknown) {
    CZynFrameSegmentStruct segs[4] = {};
    segs[0].Fields = g_Head;
    segs[0].FieldCount = 2;
    segs[1] = Gated(g_ElemA, 3, 0x10);
    segs[2] = Gated(g_ElemB, 2, 0x20);
    segs[3] = Gated(g_ElemC, 2, 0x30);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        int32_t end;
        std::string a, b, c;
        std::string detail;
    };
    const Case cases[] = {
        {"all present", {0x07, 0x00, 0x10, 0x02, 0xAB, 0xCD, 0x20, 0x05, 0x30, 0x06}, true, 80, "ABCD", "5", "6",
         "Type: 7\r\nEI: 16, Len: 2, A: ABCD\r\nEI: 32, B: 5\r\nEI: 48, C: 6"},
        {"middle absent", {0x07, 0x00, 0x10, 0x01, 0xAB, 0x30, 0x06}, true, 56, "AB", "-", "6",
         "Type: 7\r\nEI: 16, Len: 1, A: AB\r\nEI: 48, C: 6"},
        // An unknown element stops the walk where it stands: nothing after it is read.
        {"unknown element", {0x07, 0x00, 0x99, 0x20, 0x05}, true, 16, "-", "-", "-", "Type: 7"},
        {"none present", {0x07, 0x00}, true, 16, "-", "-", "-", "Type: 7"},
        // The gate of a row never reads past the end: a lone identifier is taken but its length is missing.
        {"identifier at the end", {0x07, 0x00, 0x20}, false, 24, "-", "-", "-", "Type: 7\r\nEI: 32"},
    };
    for (const Case& c : cases) {
        FrameRun r(c.bytes, segs, 4);
        EXPECT_EQ(r.ok, c.ok) << c.name;
        EXPECT_EQ(r.end, c.end) << c.name;
        EXPECT_EQ(r.Value(kAttrA), c.a) << c.name;
        EXPECT_EQ(r.Value(kAttrB), c.b) << c.name;
        EXPECT_EQ(r.Value(kAttrC), c.c) << c.name;
        EXPECT_EQ(r.exp.m_Detail, c.detail) << c.name;
    }
}

TEST(FrameBinaryProcess, RepeatsStopAtTheirCountConditionOrWhenNothingIsConsumed) {
    // Head; repeat row; one gated element per pass (identifier 0x20, two octets).
    struct Case {
        const char* name;
        ZynSegmentConditionFn cond;
        ZynSegmentRepeatCountFn count;
        std::vector<uint8_t> bytes;
        int32_t end;
    };
    const Case cases[] = {
        // The count is the byte at the position: the first element's identifier,
        // far more than there are elements; the walk ends at the element after
        // them that does not match (a pass that consumes nothing).
        {"count from byte, stops at unknown", BitsRemain, CountFromByte,
         {0x07, 0x00, 0x20, 0x01, 0x20, 0x02, 0x44, 0x45}, 48},
        {"stops when bits run out", BitsRemain, CountFromByte, {0x07, 0x00, 0x20, 0x01, 0x20, 0x02}, 48},
        // A condition that always holds and no count: still ends.
        {"always true, no count", Always, nullptr, {0x07, 0x00, 0x20, 0x01, 0x20, 0x02, 0x20, 0x03, 0x55}, 64},
        // A count without a condition: exactly that many passes.
        {"count without condition", nullptr, [](int32_t, const CZynFrameSegment*, const CZynGenericHsMessage&) {
             return 2;
         },
         {0x07, 0x00, 0x20, 0x01, 0x20, 0x02, 0x20, 0x03}, 48},
        {"count 0 without condition: skipped", nullptr,
         [](int32_t, const CZynFrameSegment*, const CZynGenericHsMessage&) { return 0; },
         {0x07, 0x00, 0x20, 0x01}, 16},
        {"condition with a count: the count limits", Always,
         [](int32_t, const CZynFrameSegment*, const CZynGenericHsMessage&) { return 1; },
         {0x07, 0x00, 0x20, 0x01, 0x20, 0x02}, 32},
        {"condition fails at once", [](int32_t, const CZynFrameSegment*,
                                       const CZynGenericHsMessage&) { return false; },
         nullptr, {0x07, 0x00, 0x20, 0x01}, 16},
    };
    for (const Case& c : cases) {
        CZynFrameSegmentStruct segs[3] = {};
        segs[0].Fields = g_Head;
        segs[0].FieldCount = 2;
        segs[1].ConditionFn = c.cond;
        segs[1].RepeatCountFn = c.count;
        segs[2] = Gated(g_ElemB, 2, 0x20);
        FrameRun r(c.bytes, segs, 3);
        EXPECT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.end, c.end) << c.name;
    }
}

TEST(FrameBinaryProcess, RepeatCountSeesTheSegmentReadLastAndAltFieldsTieRowsToTheirElement) {
    // A description whose second value says whether the extra part follows
    // (as a hopping flag does), read only inside its element.
    static const MsgField desc[] = {Num(8, "D"), Num(8, "H")};
    static const MsgField extra[] = {Num(8, "Extra", kAttrA)};
    static const MsgField tail[] = {Num(8, "Tail", kAttrB)};
    CZynFrameSegmentStruct segs[6] = {};
    segs[0] = Gated(g_ElemC, 1, 0x05);  // the element: its identifier only
    segs[1].Fields = desc;
    segs[1].FieldCount = 2;
    segs[1].AltFields = g_ElemC;
    segs[2].RepeatCountFn = SecondValue;
    segs[2].AltFields = g_ElemC;
    segs[3].Fields = extra;
    segs[3].FieldCount = 1;
    segs[3].AltFields = g_ElemC;
    segs[4] = Gated(tail, 1, 0x09);  // a further element, no part of the first
    segs[5].Fields = tail;
    segs[5].FieldCount = 1;
    segs[5].AltFields = g_ElemC;  // the first element is closed by now: skipped
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t end;
        std::string extra, tail;
    };
    const Case cases[] = {
        {"flag 1: extra read", {0x05, 0x00, 0x01, 0x33, 0x09}, 40, "51", "9"},
        {"flag 0: extra skipped", {0x05, 0x00, 0x00, 0x09}, 32, "-", "9"},
        {"element absent: its rows skipped", {0x09, 0x44}, 8, "-", "9"},
    };
    for (const Case& c : cases) {
        FrameRun r(c.bytes, segs, 6);
        EXPECT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.end, c.end) << c.name;
        EXPECT_EQ(r.Value(kAttrA), c.extra) << c.name;
        EXPECT_EQ(r.Value(kAttrB), c.tail) << c.name;
    }
}

int32_t g_DecodeCalls = 0;
int32_t SkipSixteen(int32_t bit, const CZynFrameSegmentStruct&, const CZynGenericHsMessage&, IZynDataState*,
                    CZynExpandedMessage& exp, CZynDecodeDevice*, IZydCellRefs_Search*) {
    ++g_DecodeCalls;
    exp.m_Detail += "[decoded]";
    return bit + 16;
}
int32_t ReadsNothing(int32_t bit, const CZynFrameSegmentStruct&, const CZynGenericHsMessage&, IZynDataState*,
                     CZynExpandedMessage&, CZynDecodeDevice*, IZydCellRefs_Search*) {
    ++g_DecodeCalls;
    return bit;
}
int32_t PastTheEnd(int32_t bit, const CZynFrameSegmentStruct&, const CZynGenericHsMessage&, IZynDataState*,
                   CZynExpandedMessage&, CZynDecodeDevice*, IZydCellRefs_Search*) {
    return bit + 800;
}
// Unpacks its row's fields with a segment object of its own, as table
// decode functions do, and returns where that unpack ended.
int32_t OwnUnpack(int32_t bit, const CZynFrameSegmentStruct& row, const CZynGenericHsMessage& msg,
                  IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice*, IZydCellRefs_Search*) {
    CZynFrameSegment seg;
    const int32_t after = seg.unpack(msg, row.Fields, row.FieldCount, bit, ds, -1);
    exp.m_Detail += seg.createCString(exp);
    return after;
}

TEST(FrameBinaryProcess, DecodeFunctionsContinueAtTheirPosition) {
    static const MsgField one[] = {Num(8, "Next", kAttrA)};
    struct Case {
        const char* name;
        ZynFrameDecodeFn fn;
        std::vector<uint8_t> bytes;
        bool ok;
        int32_t end;
        std::string next;  // the value of the row after the decode row
        std::string detail;
    };
    const Case cases[] = {
        {"returns +16", SkipSixteen, {0x01, 0x02, 0x03}, true, 24, "3", "[decoded], Next: 3"},
        // Read nothing: the interpreter reads the row's fields over, without text.
        {"reads nothing", ReadsNothing, {0x01, 0x02}, true, 16, "2", "Next: 2"},
        {"past the end", PastTheEnd, {0x01, 0x02}, false, 16, "-", ""},
        {"own unpack", OwnUnpack, {0x01, 0x02}, true, 16, "2", "Next: 1, Next: 2"},
        {"own unpack truncated", OwnUnpack, {}, false, 0, "-", ""},
    };
    for (const Case& c : cases) {
        CZynFrameSegmentStruct segs[2] = {};
        segs[0].Fields = one;
        segs[0].FieldCount = 1;
        segs[0].DecodeFn = c.fn;
        segs[1].Fields = one;
        segs[1].FieldCount = 1;
        FrameRun r(c.bytes, segs, 2);
        EXPECT_EQ(r.ok, c.ok) << c.name;
        EXPECT_EQ(r.end, c.end) << c.name;
        EXPECT_EQ(r.Value(kAttrA), c.next) << c.name;
        EXPECT_EQ(r.exp.m_Detail, c.detail) << c.name;
    }
    // A truncated unpack inside a decode function makes Process answer false
    // even when nothing after it needs bits.
    {
        static const MsgField two[] = {Num(8, "P", kAttrA), Num(8, "Q", kAttrB)};
        CZynFrameSegmentStruct last[1] = {};
        last[0].Fields = two;
        last[0].FieldCount = 2;
        last[0].DecodeFn = OwnUnpack;
        FrameRun r({0x04}, last, 1);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.end, 8);
        EXPECT_EQ(r.Value(kAttrA), "4");
        EXPECT_EQ(r.Value(kAttrB), "-");
        EXPECT_EQ(r.exp.m_Detail, "P: 4");
    }
    // In a repeat, a decode function that reads nothing and has no fields ends the repeat.
    g_DecodeCalls = 0;
    CZynFrameSegmentStruct segs[2] = {};
    segs[0].ConditionFn = Always;
    segs[1].DecodeFn = ReadsNothing;
    FrameRun r({0x01}, segs, 2);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(g_DecodeCalls, 1);
}

// The record of the truncation and data-state tests: a head, then elements
// behind a repeat row.
struct Record {
    CZynFrameSegmentStruct segs[5] = {};
    std::vector<uint8_t> bytes = {0x07, 0x00, 0x10, 0x03, 0xA1, 0xA2, 0xA3, 0x20, 0x05, 0x30, 0x06};
    Record() {
        segs[0].Fields = g_Head;
        segs[0].FieldCount = 2;
        segs[1].ConditionFn = BitsRemain;
        segs[1].RepeatCountFn = CountFromByte;
        segs[2] = Gated(g_ElemA, 3, 0x10);
        segs[3] = Gated(g_ElemB, 2, 0x20);
        segs[4] = Gated(g_ElemC, 2, 0x30);
    }
};

TEST(FrameBinaryProcess, TruncationAtEveryByteKeepsWhatWasRead) {
    Record rec;
    FrameRun full(rec.bytes, rec.segs, 5);
    ASSERT_TRUE(full.ok);
    ASSERT_EQ(full.end, 88);
    ASSERT_EQ(full.exp.m_Detail,
              "Type: 7\r\nEI: 16, Len: 3, A: A1A2A3\r\nEI: 32, B: 5\r\nEI: 48, C: 6");
    // Ends inside an element are failures; ends between elements are not.
    const std::vector<size_t> whole = {2, 7, 9, 11};
    for (size_t n = 0; n < rec.bytes.size(); ++n) {
        const std::vector<uint8_t> cut(rec.bytes.begin(), rec.bytes.begin() + static_cast<long>(n));
        FrameRun r(cut, rec.segs, 5);
        const bool atBoundary = std::find(whole.begin(), whole.end(), n) != whole.end();
        EXPECT_EQ(r.ok, atBoundary) << n << " bytes";
        EXPECT_LE(r.end, static_cast<int32_t>(8 * n)) << n << " bytes";
        EXPECT_EQ(full.exp.m_Detail.rfind(r.exp.m_Detail, 0), 0u) << n << " bytes: " << r.exp.m_Detail;
        for (ZynAttrId id : {kAttrA, kAttrB, kAttrC, kAttrHead}) {
            const std::string v = r.Value(id);
            if (v != "-") {
                EXPECT_EQ(v, full.Value(id)) << n << " bytes, attribute " << id;
            }
        }
        // Each field table read on its own from an exactly sized buffer.
        auto exact = Exact(rec.bytes, n);
        for (const auto& t : {std::make_pair(g_Head, 2), std::make_pair(g_ElemA, 3), std::make_pair(g_ElemB, 2)}) {
            for (int32_t start = 0; start <= static_cast<int32_t>(8 * n); start += 4) {
                CZynFrameSegment seg;
                const int32_t end = seg.unpack(exact.get(), n, t.first, t.second, start, nullptr);
                EXPECT_LE(end, static_cast<int32_t>(8 * n));
                if (seg.IsTruncated()) {
                    EXPECT_EQ(end, static_cast<int32_t>(8 * n));
                }
            }
        }
    }
}

TEST(FrameBinaryProcess, NullOrReadOnlyDataStateWritesNothing) {
    Record rec;
    FrameRun writable(rec.bytes, rec.segs, 5);
    FrameRun readOnly(rec.bytes, rec.segs, 5, 0, true);
    FrameRun none(rec.bytes, rec.segs, 5, 0, false, true);
    EXPECT_EQ(writable.Value(kAttrA), "A1A2A3");
    EXPECT_EQ(writable.Value(kAttrHead), "7");
    EXPECT_EQ(writable.Value(kAttrC), "6");
    EXPECT_FALSE(writable.ds.GetWrites().empty());
    EXPECT_TRUE(readOnly.ds.GetWrites().empty());
    EXPECT_TRUE(none.ds.GetWrites().empty());
    for (const FrameRun* r : {&readOnly, &none}) {
        EXPECT_TRUE(r->ok);
        EXPECT_EQ(r->end, writable.end);
        EXPECT_EQ(r->exp.m_Detail, writable.exp.m_Detail);
    }
}

TEST(FrameBinaryProcess, HiddenRowsWriteTheirAttributesAndNoDetailIsBuiltUnlessWanted) {
    static const MsgField hidden[] = {Num(4, "", kAttrA), Num(4, nullptr, kAttrB)};
    CZynFrameSegmentStruct segs[1] = {};
    segs[0].Fields = hidden;
    segs[0].FieldCount = 2;
    veyra::DataState ds;
    CZynExpandedMessage exp;
    exp.m_WantDetail = false;
    CZynGenericHsMessage msg = Msg({0x9C});
    CZynFrameBinaryMsg frame(&ds, exp, nullptr, nullptr);
    int32_t pos = 0;
    EXPECT_TRUE(frame.Process(msg, segs, 1, pos));
    EXPECT_EQ(pos, 8);
    ZynRetVal v;
    ASSERT_EQ(ds.GetValue(v, kAttrA, 0, ZYN_TIME_CURRENT), ZYS_OK);
    EXPECT_EQ(v.AsInt(), 9);
    ASSERT_EQ(ds.GetValue(v, kAttrB, 0, ZYN_TIME_CURRENT), ZYS_OK);
    EXPECT_EQ(v.AsInt(), 12);
    EXPECT_EQ(exp.m_Detail, "");
    EXPECT_EQ(frame.GetSegment().GetNumValues(), 2);
}

}  // namespace
