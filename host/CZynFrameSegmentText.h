// The host's text frame interpreter: a record line read field by field
// through tables of field rows (MsgFieldText) grouped into segment rows
// (CZynFrameSegmentTextStruct).
//
// Positions are bit positions, 8 per character of the line (character i at
// 8 x i), as in the binary interpreter, so that the binary interpreter's
// condition functions (SegmentBitsRemain) serve text tables too.
//
// Reading fields (CZynFrameSegmentText::unpack)
// - A field is the text from the position up to the row's Separator (","
//   or ";"; a null or empty separator takes the rest of the line); the
//   position moves past the separator. The line ends at its NUL, at a "\r"
//   or "\n", or at the message length, whichever comes first; a field that
//   ends there leaves the position at 8 x length, so that no bits remain.
//   A field that starts at or after the line end is missing: its value is
//   not held and the position stays at 8 x length.
// - Types (MsgFieldText::Type): 0 passed over (its text kept, not shown,
//   nothing written); 1, 5, 6, 13 integers (32-bit, 64-bit when the number
//   does not fit); 11 real numbers (double); 12 and every other type text,
//   taken as written. Numbers may carry blanks around them. An empty field
//   gives a value that is not held (nothing written); a number field holding
//   anything but a number gives a text value of what it holds.
// - One value is kept per field row, in row order; unpack starts afresh each
//   time. A field row with an attribute identifier writes its held value at
//   the attribute index (0 unless given) through the data state, unless the
//   data state is null or read-only, or noWrites is true.
// - Text: each shown field is a line of its own: line end, indent, then
//   "Label: value", or the value alone when the label is empty; a leading
//   "\n" of a label is part of that line start. A field with a null label, a
//   type-0 field and a value that is not held show nothing. A format group
//   (Code not 0) shows the value's text in the group, else the value;
//   display codes do not change the text. Line end and indent are "\r\n" and
//   empty, or those of the expanded message given to createCString.
//
// Reading a segment table (CZynFrameTextMsg::Process)
// - Rows are read in order from the given position, by the rules of the
//   binary interpreter (host/CZynFrameSegment.h) for conditions, repeat rows
//   (the row after a repeat row repeats while its condition holds; a count
//   of 0 means no limit; a pass that consumes nothing stops it) and field
//   callbacks (the walk goes on at the position the callback returns; the
//   interpreter does not read a callback row's fields itself). AltFields,
//   IeiFields and IeiValue are not used by the text interpreter.
// - A plain row reads its fields through the interpreter's segment object
//   and writes their attributes; with Option n above 1 the row's fields (or
//   its callback) are read n times in succession, group g writing its
//   attributes at index g.
// - The text of each plain row is appended to the detail when it is wanted
//   and the interpreter was not made quiet; an empty detail takes no leading
//   line end. With AllowDeferredText and an expanded message that defers its
//   detail, a row's shown fields are appended as deferred fields instead
//   (where DeferText can), their text made when the detail is resolved.
// - Process answers false when the line ended before a field of its layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CZynFrameSegment.h"
#include "ZynRetVal.h"
#include "ZynTypes.h"

struct CZynFrameSegmentTextStruct;

// Value types of MsgFieldText::Type.
enum : int32_t {
    ZYN_TT_SKIP = 0,
    ZYN_TT_STATE = 1,
    ZYN_TT_INT = 5,
    ZYN_TT_UINT = 6,
    ZYN_TT_REAL = 11,
    ZYN_TT_TEXT = 12,
    ZYN_TT_CARRIER = 13
};

// One field row of a text layout.
struct MsgFieldText {
    const char* Separator;  // "," or ";"
    int32_t Type;
    int16_t Flags;
    const char* Label;      // null: not shown; "": the value alone
    int32_t Code;           // format group, 0 none
    int32_t DisplayCode;
    ZynAttrId AttributeId;  // 0 none
    int32_t Extra;          // 0
};

// Field callback of a text segment row: the bit offset where its row starts,
// the row, a word no callback uses, the raw message, the data state, the
// expanded message, the decode device running the interpreter and the cell
// search. Returns the bit offset at which the interpreter goes on.
typedef int32_t (*ZynFrameTextDecodeFn)(int32_t bitOffset, const CZynFrameSegmentTextStruct& row, uint32_t unused,
                                        const CZynGenericHsMessage& msg, IZynDataState* ds,
                                        CZynExpandedMessage& exp, CZynDecodeDevice* device,
                                        IZydCellRefs_Search* cells);

// One segment of a text layout.
struct CZynFrameSegmentTextStruct {
    const MsgFieldText* Fields = nullptr;
    int32_t FieldCount = 0;
    ZynFrameTextDecodeFn DecodeFn = nullptr;
    const MsgFieldText* AltFields = nullptr;
    ZynSegmentConditionFn ConditionFn = nullptr;
    ZynSegmentRepeatCountFn RepeatCountFn = nullptr;
    const MsgFieldText* IeiFields = nullptr;
    int32_t IeiValue = 0;
    int32_t Option = 0;  // groups of the row's fields at this place (0 or 1: once)
};

// Reads one text field table; keeps one value per field and the text.
class CZynFrameSegmentText : public CZynFrameSegment {
public:
    // Reads count fields from bitPos of line[0, length); returns the bit
    // position after them.
    int32_t unpack(const uint8_t* line, size_t length, const MsgFieldText* fields, int32_t count, int32_t bitPos,
                   IZynDataState* ds, int32_t attrIndex = 0, bool noWrites = false);
    int32_t unpack(const CZynGenericHsMessage& msg, const MsgFieldText* fields, int32_t count, int32_t bitPos,
                   IZynDataState* ds, int32_t attrIndex = 0, bool noWrites = false);

    // Converts a field's text by a value type (an empty text: not held).
    static ZynRetVal ConvertField(const std::string& text, int32_t type);

    // Appends the shown fields of the last unpack to exp as deferred fields
    // (CZynExpandedMessage::m_DeferDetail), to show as appendCString(exp)
    // would; false, appending nothing, when exp is indented or a field has
    // a format group or a value that is not a number or a text.
    bool DeferText(CZynExpandedMessage& exp) const;
};

// Reads a record line through a segment table.
class CZynFrameTextMsg {
public:
    // quiet: build no detail text even when it is wanted. segment: the
    // segment object to read with (null: one of the interpreter's own); a
    // caller that decodes many records keeps one, so that its tables keep
    // their room from record to record. It must outlive the interpreter and
    // serve one interpreter at a time.
    CZynFrameTextMsg(IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice* device,
                     IZydCellRefs_Search* cells, bool quiet = false, CZynFrameSegmentText* segment = nullptr);
    CZynFrameTextMsg(const CZynFrameTextMsg&) = delete;
    CZynFrameTextMsg& operator=(const CZynFrameTextMsg&) = delete;

    // Reads the rows of segments from bitPos; bitPos is left after what was
    // read. `reserved` is not used (callers pass null).
    bool Process(const CZynGenericHsMessage& msg, const CZynFrameSegmentTextStruct* segments, int32_t count,
                 int32_t& bitPos, const MsgFieldText* reserved = nullptr);

    // One value per field of fields[0, count) read from bitPos, without
    // writing attributes; values is cleared first. Returns the bit position
    // after the fields.
    static int32_t PopulateResultsArray(const CZynGenericHsMessage& msg, int32_t count, int32_t bitPos,
                                        const MsgFieldText* fields, std::vector<ZynRetVal>& values);

    // The interpreter's segment object: the values of the plain row read last.
    const CZynFrameSegmentText& GetSegment() const { return m_Segment; }

    // The caller's field callbacks only append to the detail (or resolve it
    // before they read it): the interpreter may then defer the text of the
    // rows it reads, when the expanded message allows it.
    void AllowDeferredText() { m_Defer = true; }

private:
    struct Walk;
    size_t RunRow(Walk& w, size_t i, bool& ok);
    bool ReadRow(Walk& w, const CZynFrameSegmentTextStruct& row, bool& ok);

    IZynDataState* m_pDataState;
    CZynExpandedMessage& m_Exp;
    CZynDecodeDevice* m_pDevice;
    IZydCellRefs_Search* m_pCells;
    bool m_Quiet;
    bool m_Defer = false;
    CZynFrameSegmentText m_OwnSegment;  // used when the caller gives none
    CZynFrameSegmentText& m_Segment;
};
