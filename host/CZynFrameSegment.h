// The host's binary frame interpreter: record layouts kept as tables of field
// rows (MsgField) grouped into segment rows (CZynFrameSegmentStruct), read by
// CZynFrameSegment (one field table) and CZynFrameBinaryMsg (a segment table).
//
// Reading fields (CZynFrameSegment::unpack)
// - Bits are read most significant first; a field may straddle bytes. The
//   bit position counts from bit 7 of byte 0 (position 8 is bit 7 of byte 1).
// - Nothing is ever read past the end of the bytes. A row that does not fit
//   in what remains is not read: unpack stops there, keeps the values and the
//   text of the rows before it, marks itself truncated (IsTruncated) and
//   returns the end of the bytes (8 x length), so that a walk going on from
//   that position finds no bits left.
// - unpack starts afresh each time: it keeps one value per row read, in row
//   order, octet strings included, until the next unpack or Destroy.
// - Type codes (MsgField::Type):
//     0       read over: its value is kept, a label shows as a heading
//             without a value;
//     2, 4    unsigned number (2 for fields up to 8 bits, 4 for wider ones;
//             both read any width);
//     0x8000  added to a number type (0x8002, 0x8004): shown in hexadecimal;
//     0x4002  list of octets, shown "0A 1B 2C";
//     0x4009  octet string, shown "0A1B2C".
//   A number type wider than 64 bits gives an octet-string value (shown
//   "0x0A1B..."). Number values are kept as the smallest unsigned type that
//   holds the width (8, 16, 32, 64 bits); octet strings as a text value that
//   holds their hexadecimal ("0A1B2C"), their octets through GetOctets.
// - Octet rows (0x4002, 0x4009) with Flags -1 take their extent from the
//   value of the row read just before them in the same unpack (an octet
//   count; 0 when the row is the first of the unpack, or that value is not a
//   number); any other Flags value reads the row's bit width. A width of 0
//   or below reads nothing and keeps the value 0 (an empty octet string for
//   octet rows).
// - A row with an attribute identifier writes its value (as it is kept) at
//   the unpack's attribute index (-1: index 0) whether or not its label is
//   shown, unless the data state is null or read-only.
// - Text: a row with an empty or null label shows nothing. Shown rows are
//   "Label: value", separated by ", " on a line; each leading "\n" of a label
//   ends the line and begins a new one (line end, then the indent). The line
//   end is "\r\n" and the indent empty, unless createCString is given the
//   expanded message: then its m_Indent begins each new line, which ends
//   with its LineEnd() (m_IndentedLineEnd while m_Indent is not empty).
// - Values in a format group (MsgField::Code not 0) show the group's text; a
//   value with no text in its group (or a group that does not exist, such as
//   a placeholder code below 0) shows as the number. Octet strings in a group
//   go through the group's octet formatter (fgFormatOctets).
// - Display codes (MsgField::DisplayCode) of numbers shown as numbers:
//     0x68    GSM receive level: "value (dBm dBm)", dBm = value - 110;
//     2, 8, 16  binary ("0b101"), octal ("017"), hexadecimal ("0x1F");
//     any other (0, 0xA, 0xF, ...)  decimal.
//
// Reading a segment table (CZynFrameBinaryMsg::Process)
// - The rows are taken in order from the given bit position.
// - A plain row (Fields not null) is read by the interpreter's own segment
//   object (GetSegment): it writes the rows' attributes into the data state
//   given to the constructor and appends the text to the detail when the
//   detail is wanted. After a plain row the segment object holds that row's
//   values: it is "the segment read last" that repeat-count functions see.
// - Condition (ConditionFn): a row that has fields or a decode function and
//   a condition is read only while its condition holds.
// - Information element (IeiFields not null): the row peeks the width of
//   IeiFields[0] at the current position without consuming it and is taken
//   only when that value equals IeiValue; a peek that does not fit in what
//   remains is no match. A row not taken consumes nothing.
// - Alternative fields (AltFields not null) tie a row to an element: the row
//   (a repeat row with its body too) is read only while the element whose
//   field table is AltFields is open. An element opens when a row with an
//   information-element gate and without AltFields is taken; it stays open
//   until another such row is taken, and no element is open when Process
//   begins.
// - Repeat row (no Fields, no DecodeFn, and a ConditionFn or RepeatCountFn):
//   reads nothing itself and repeats the row after it (its body; when that
//   row is a repeat row, its own body goes with it). The count function is
//   asked once, before the first pass, with the position, the segment object
//   (the segment read last) and the message. With a condition, the body
//   repeats while the condition holds, at most count times when the count
//   is above 0 (0, or no count function: no limit). Without a condition the
//   body repeats count times (0 or below: not at all). A repeat always stops
//   at a pass that consumes nothing.
// - Decode function (DecodeFn): called with the current position; the walk
//   continues at the position it returns. When it returns the position it was
//   given (or an earlier one), it has read nothing and the interpreter reads
//   the row's fields over: as for a plain row (values kept, attributes
//   written), but adding no text. A returned position past the message end
//   ends the walk (Process answers false).
// - Process never reads past the message end: a row that does not fit, or a
//   truncated unpack made while Process runs (a decode function's own
//   segment objects included), makes Process answer false. What was read and
//   written before stays, and the text built so far is in the detail.
// - Process appends each plain row's text to the detail: a text that does not
//   begin a new line is joined to a detail that does not end a line with
//   ", "; a detail that is still empty takes no leading line end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "CZynExpandedMessage.h"
#include "ZynRetVal.h"
#include "ZynTypes.h"

class CZynGenericHsMessage;
class CZynDecodeDevice;
class IZynDataState;
class IZydCellRefs_Search;
class CZynFrameSegment;
struct CZynFrameSegmentStruct;

// Type codes of MsgField::Type.
enum : int32_t {
    ZYN_FT_SKIP = 0,
    ZYN_FT_UINT_SMALL = 2,
    ZYN_FT_UINT = 4,
    ZYN_FT_HEX_FLAG = 0x8000,
    ZYN_FT_OCTET_LIST = 0x4002,
    ZYN_FT_OCTET_STRING = 0x4009
};
// MsgField::Flags of an octet row whose extent is the previous row's value.
constexpr int16_t ZYN_FF_COUNTED = -1;
// Display code of GSM receive levels.
constexpr int32_t ZYN_DC_RXLEV = 0x68;

// One field row of a binary layout.
struct MsgField {
    int16_t BitWidth;
    int32_t Type;
    int16_t Flags;
    const char* Label;     // null or "": not shown
    int32_t Code;          // format group, 0 none
    int32_t DisplayCode;
    ZynAttrId AttributeId; // 0 none
    int32_t Extra;         // 0
};

// Segment-row condition: true while the row (or its repeat) may be read.
typedef bool (*ZynSegmentConditionFn)(int32_t bitPosition, const CZynFrameSegment* segment,
                                      const CZynGenericHsMessage& msg);
// Repeat count of a repeat row; segment is the interpreter's segment object.
typedef int32_t (*ZynSegmentRepeatCountFn)(int32_t bitPosition, const CZynFrameSegment* segment,
                                           const CZynGenericHsMessage& msg);
// Decode function of a segment row: returns the bit position after what it read.
typedef int32_t (*ZynFrameDecodeFn)(int32_t bitPosition, const CZynFrameSegmentStruct& row,
                                    const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                                    CZynDecodeDevice* device, IZydCellRefs_Search* cells);

// One segment of a binary layout.
struct CZynFrameSegmentStruct {
    const MsgField* Fields = nullptr;
    int32_t FieldCount = 0;
    ZynFrameDecodeFn DecodeFn = nullptr;
    const MsgField* AltFields = nullptr;
    ZynSegmentConditionFn ConditionFn = nullptr;
    ZynSegmentRepeatCountFn RepeatCountFn = nullptr;
    const MsgField* IeiFields = nullptr;  // the gate reads IeiFields[0] only
    int32_t IeiValue = 0;
};

// Reads one field table; keeps the values and the text of the rows read.
class CZynFrameSegment {
public:
    CZynFrameSegment() = default;
    virtual ~CZynFrameSegment() = default;

    // Reads count rows of fields from bitPos in bytes[0, length); returns the
    // bit position after them (8 x length when it ran out, see above).
    int32_t unpack(const uint8_t* bytes, size_t length, const MsgField* fields, int32_t count, int32_t bitPos,
                   IZynDataState* ds, int32_t attrIndex = -1);
    int32_t unpack(const CZynGenericHsMessage& msg, const MsgField* fields, int32_t count, int32_t bitPos,
                   IZynDataState* ds, int32_t attrIndex = -1);

    // Text of the kept rows: all, or the rows first..last (indexes of the
    // kept values, both included).
    std::string createCString() const;
    std::string createCString(int32_t first, int32_t last) const;
    std::string createCString(const CZynExpandedMessage& exp) const;
    std::string createCString(const CZynExpandedMessage& exp, int32_t first, int32_t last) const;
    // Appends the text of all kept rows, as createCString(exp) gives it.
    void appendCString(std::string& out, const CZynExpandedMessage& exp) const;

    // Kept values, one per row read, in row order.
    int32_t GetNumValues() const { return static_cast<int32_t>(m_NumValues); }
    std::span<const ZynRetVal> GetValues() const { return {m_Values.data(), m_NumValues}; }
    // The value of row i; a value that is not held when i is out of range.
    const ZynRetVal& GetValue(int32_t i) const;
    // The octets of an octet-string value (empty for numbers or out of range).
    const std::vector<uint8_t>& GetOctets(int32_t i) const;
    // Bit position at which row i began (-1 out of range).
    int32_t GetBitPos(int32_t i) const;

    // True when the last unpack stopped at a row that did not fit.
    bool IsTruncated() const { return m_Truncated; }

    // Forgets the kept values and text.
    void Destroy();
    // Exchanges the kept values, texts and their storage with another segment.
    void SwapStorage(CZynFrameSegment& o) noexcept;

    // Reads width bits (at most 64) MSB first from bit position pos of
    // bytes[0, length); false, reading nothing, when they do not all fit.
    static bool ReadBits(const uint8_t* bytes, size_t length, int64_t pos, int32_t width, uint64_t& out);

protected:
    // One shown piece of text: the kept value it belongs to, the number of
    // line breaks before it, and "Label: value".
    struct ShownItem {
        int32_t m_ValueIndex = 0;
        int32_t m_LineBreaks = 0;
        std::string m_Text;
    };
public:
    // The digits of a real number read from a plain decimal text: the value
    // is (-1 if m_Negative) x m_Mantissa / 10^m_Fraction, m_Mantissa below
    // 10^15. Its shortest text is made from these digits.
    struct Decimal {
        uint64_t m_Mantissa = 0;
        int16_t m_Fraction = 0;
        bool m_Negative = false;
        bool m_Plain = false;  // false: no digits kept
    };

protected:
    // One shown field of a text layout: a line of its own, "Label: value"
    // (or the value alone for an empty label) of the kept value, in format
    // group m_Code. Its label and value are in m_TextFields at the same place,
    // its text made from them when it is asked for.
    struct TextItem {
        int32_t m_ValueIndex;
        int32_t m_Code;
    };
    // The text of the shown fields of a text layout (BuildInto's part for them).
    void BuildTextInto(std::string& out, const std::string& indent, const std::string& lineEnd, int32_t first,
                       int32_t last) const;
    // Adds a kept value and its octets; gives its index.
    int32_t Keep(ZynRetVal value, int32_t bitPos, std::vector<uint8_t> octets = {});
    // Keeps an unsigned number read from width bits (held as 8, 16, 32 or 64
    // bits, the narrowest that holds the width), written over the kept slot in place.
    int32_t KeepNumber(uint64_t v, int64_t width, int32_t bitPos);
    // Adds a shown item for a label (leading "\n" counted) and a value text.
    void Show(int32_t valueIndex, const char* label, const std::string& valueText, bool withValue = true);
    std::string Build(const std::string& indent, const std::string& lineEnd, int32_t first, int32_t last) const;
    void BuildInto(std::string& out, const std::string& indent, const std::string& lineEnd, int32_t first,
                   int32_t last) const;
    void Clear();
    // Forgets the shown fields of a text layout (keeping their storage).
    void ClearTextItems();

    // The kept values are the first m_NumValues of m_Values; the values
    // after them are storage kept for the next unpack (their texts' room).
    std::vector<ZynRetVal> m_Values;
    size_t m_NumValues = 0;
    std::vector<std::vector<uint8_t>> m_Octets;
    std::vector<int32_t> m_BitPos;
    // The shown items are the first m_NumShown of m_Shown; the rest keep
    // their texts' room for the next unpack.
    std::vector<ShownItem> m_Shown;
    size_t m_NumShown = 0;
    // Text layouts only: the shown fields, their labels and values, and the
    // characters of the text values among them.
    std::vector<TextItem> m_TextItems;
    std::vector<CZynDeferredField> m_TextFields;
    std::string m_TextChars;
    bool m_TextGrouped = false;  // a shown field is in a format group
    bool m_Truncated = false;
};

// Reads a record through a segment table.
class CZynFrameBinaryMsg {
public:
    CZynFrameBinaryMsg(IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice* device,
                       IZydCellRefs_Search* cells);
    ~CZynFrameBinaryMsg();
    CZynFrameBinaryMsg(const CZynFrameBinaryMsg&) = delete;
    CZynFrameBinaryMsg& operator=(const CZynFrameBinaryMsg&) = delete;

    // Reads the rows of segments from bitPos; bitPos is left after what was
    // read. True when every row that was taken was read whole. `reserved` is
    // not used (callers pass null).
    bool Process(const CZynGenericHsMessage& msg, const CZynFrameSegmentStruct* segments, int32_t count,
                 int32_t& bitPos, const MsgField* reserved = nullptr);

    // The interpreter's segment object: the values of the plain row read last.
    const CZynFrameSegment& GetSegment() const { return m_Segment; }

private:
    struct Walk;
    size_t RunRow(Walk& w, size_t i, bool& ok);
    bool ReadRow(Walk& w, const CZynFrameSegmentStruct& row, bool& ok);
    void AppendText(const std::string& text);

    IZynDataState* m_pDataState;
    CZynExpandedMessage& m_Exp;
    CZynDecodeDevice* m_pDevice;
    IZydCellRefs_Search* m_pCells;
    CZynFrameSegment m_Segment;
    bool m_SpareStorage = false;  // m_Segment holds the thread's kept storage
};

// Counter of truncated unpacks on this thread; Process compares it before and
// after a walk to see a truncation inside a decode function.
uint64_t ZynFrameTruncationCount();
