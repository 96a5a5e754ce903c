// The binary frame interpreter (rules in host/CZynFrameSegment.h).
#include "CZynFrameSegment.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <string>
#include <string_view>

#include "CZynExpandedMessage.h"
#include "CZynFormatGroupManager.h"
#include "CZynGenericHsMessage.h"
#include "IZynDataState.h"

#include "framework/FrameRows.h"

namespace {

// Goes up by one in each unpack that runs out of bits. Process compares it before and after its
// rows, so a segment cut short inside a decode function on this thread fails the outer record too,
// although that function returns only a position.
thread_local uint64_t t_Truncations = 0;

// The storage of a segment kept between records read on this thread.
thread_local CZynFrameSegment t_SpareSegment;
// Set while one reader holds the storage of t_SpareSegment. A reader built inside it finds the
// flag set and works in its own segment, so the outer reader's values are not swapped away.
thread_local bool t_SpareInUse = false;

// Bits of a buffer, at most INT32_MAX so that positions fit in 32 bits.
int64_t TotalBits(const uint8_t* bytes, size_t length) {
    // With no buffer the total is 0, so ReadBits accepts only a width of 0 and returns before it
    // touches the pointer.
    if (!bytes) return 0;
    // 268435455 octets make 2147483640 bits, which still fits in an int32_t. Octets beyond that
    // count as absent.
    const uint64_t maxBytes = static_cast<uint64_t>(INT32_MAX) / 8;
    return static_cast<int64_t>(std::min<uint64_t>(length, maxBytes)) * 8;
}

// Reads nbits (any number) as octets: whole octets first, a last partial
// octet holding its bits in its low bits. The caller checked that they fit.
std::vector<uint8_t> ReadOctetBits(const uint8_t* bytes, size_t length, int64_t pos, int64_t nbits) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>((nbits + 7) / 8));
    while (nbits > 0) {
        // For the 12 bits 0xABC this takes 8 bits and then 4, giving the octets 0xAB and 0x0C.
        int32_t take = nbits >= 8 ? 8 : static_cast<int32_t>(nbits);
        uint64_t v = 0;
        CZynFrameSegment::ReadBits(bytes, length, pos, take, v);
        out.push_back(static_cast<uint8_t>(v));
        pos += take;
        nbits -= take;
    }
    return out;
}

std::string HexOf(const std::vector<uint8_t>& octets, const char* separator) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < octets.size(); ++i) {
        if (i && separator) out += separator;
        out += digits[octets[i] >> 4];
        out += digits[octets[i] & 0x0F];
    }
    return out;
}

// Appends the digits of v in a base (2, 8, 10 or 16; capitals for 16).
void AppendDigits(std::string& out, uint64_t v, int base) {
    // A 64-bit value in base 2 takes 64 digits at most, so to_chars has room in each base used and
    // its error code needs no check.
    char buf[64];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, base);
    if (base == 16) {
        for (char* p = buf; p < r.ptr; ++p)
            if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
    }
    out.append(buf, r.ptr);
}

// Appends a number field's text: "0x1F", "37 (-73 dBm)", "017", "0b101", "42".
void AppendNumberText(std::string& out, uint64_t v, const MsgField& f) {
    // The hex flag is tested first and wins over any DisplayCode.
    if (f.Type & ZYN_FT_HEX_FLAG) {
        out += "0x";
        AppendDigits(out, v, 16);
        return;
    }
    switch (f.DisplayCode) {
        case ZYN_DC_RXLEV: {
            AppendDigits(out, v, 10);
            out += " (";
            char buf[24];
            // The cast comes before the subtraction, since an unsigned 37 - 110 would wrap round
            // instead of giving -73.
            const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(v) - 110);
            out.append(buf, r.ptr);
            out += " dBm)";
            return;
        }
        case 16: out += "0x"; AppendDigits(out, v, 16); return;
        case 8: out += '0'; AppendDigits(out, v, 8); return;
        case 2: out += "0b"; AppendDigits(out, v, 2); return;
        default: AppendDigits(out, v, 10); return;
    }
}

std::string OctetText(const std::vector<uint8_t>& octets, const MsgField& f) {
    // A format group known to the manager decides the text. A code without an entry falls through
    // to plain hex.
    if (f.Code != 0) {
        CZynFormatGroupManager* mgr = GetFormatGroupManager();
        if (mgr->fgGetFormatGroupEntry(f.Code)) {
            // fgFormatOctets takes 64-bit values, so each octet is widened into an element of its
            // own.
            std::vector<uint64_t> values(octets.begin(), octets.end());
            std::string out;
            mgr->fgFormatOctets(out, f.Code, values.data(), static_cast<int32_t>(values.size()));
            return out;
        }
    }
    if ((f.Type & 0x4000) == 0) return "0x" + HexOf(octets, nullptr);  // a number wider than 64 bits
    if ((f.Type & 0xFF) == (ZYN_FT_OCTET_LIST & 0xFF)) return HexOf(octets, " ");
    return HexOf(octets, nullptr);
}

}  // namespace

uint64_t ZynFrameTruncationCount() { return t_Truncations; }

// ---------------------------------------------------------------------------
// CZynFrameSegment

bool CZynFrameSegment::ReadBits(const uint8_t* bytes, size_t length, int64_t pos, int32_t width, uint64_t& out) {
    // A refused read still leaves 0 in out, not what the caller had there.
    out = 0;
    if (width < 0 || width > 64 || pos < 0) return false;
    const int64_t total = TotalBits(bytes, length);
    // pos > total is tested first, so total - pos is not negative. Comparing the width with what
    // remains also avoids a sum that could overflow for a huge pos.
    if (pos > total || width > total - pos) return false;
    if (width == 0) return true;
    // The octets the bits lie in (at most nine), MSB first, then the bits cut out.
    const size_t first = static_cast<size_t>(pos >> 3);
    // Position 13 with width 6 starts in octet 1 with skip 5 and touches (5 + 6 + 7) / 8 = 2
    // octets. Of those 16 bits, tail = 16 - 5 - 6 = 5 are shifted out on the right, and the mask
    // 0x3F drops the 5 skipped ones on the left.
    const int32_t skip = static_cast<int32_t>(pos & 7);
    const int32_t octets = (skip + width + 7) / 8;
    // Up to 7 skipped bits and 64 wanted ones make 71, more than a 64-bit accumulator holds.
    unsigned __int128 acc = 0;
    for (int32_t i = 0; i < octets; ++i) acc = (acc << 8) | bytes[first + static_cast<size_t>(i)];
    const int32_t tail = octets * 8 - skip - width;
    // Shifting a 64-bit number by 64 is undefined in C++, so the full width gets its mask
    // separately.
    const uint64_t mask = width == 64 ? ~uint64_t(0) : ((uint64_t(1) << width) - 1);
    out = static_cast<uint64_t>(acc >> tail) & mask;
    return true;
}

void CZynFrameSegment::Clear() {
    m_NumValues = 0;  // the values' storage stays for the next unpack
    m_Octets.clear();
    m_BitPos.clear();
    // As with the values, the count alone marks which entries of m_Shown are live. Code that walks
    // m_Shown must stop at m_NumShown, not at its size.
    m_NumShown = 0;
    ClearTextItems();
    m_Truncated = false;
}

// m_TextItems and m_TextFields run in parallel, and text fields point into m_TextChars by offset,
// so the three are emptied together.
void CZynFrameSegment::ClearTextItems() {
    m_TextItems.clear();
    m_TextFields.clear();
    m_TextChars.clear();
    m_TextGrouped = false;
}

void CZynFrameSegment::Destroy() { Clear(); }

// Exchanges contents without copying. Each count travels with its vector, because the vectors may
// hold stale entries beyond it.
void CZynFrameSegment::SwapStorage(CZynFrameSegment& o) noexcept {
    m_Values.swap(o.m_Values);
    std::swap(m_NumValues, o.m_NumValues);
    m_Octets.swap(o.m_Octets);
    m_BitPos.swap(o.m_BitPos);
    m_Shown.swap(o.m_Shown);
    std::swap(m_NumShown, o.m_NumShown);
    m_TextItems.swap(o.m_TextItems);
    m_TextFields.swap(o.m_TextFields);
    m_TextChars.swap(o.m_TextChars);
    std::swap(m_TextGrouped, o.m_TextGrouped);
    std::swap(m_Truncated, o.m_Truncated);
}

int32_t CZynFrameSegment::Keep(ZynRetVal value, int32_t bitPos, std::vector<uint8_t> octets) {
    if (m_NumValues < m_Values.size()) m_Values[m_NumValues] = std::move(value);
    else m_Values.push_back(std::move(value));
    // KeepNumber adds no octet row, so the gap is filled with empty rows first. After numbers at 0
    // and 1, octets for value 2 need two empty rows before them to land at index 2.
    m_Octets.resize(m_NumValues);
    m_Octets.push_back(std::move(octets));
    m_BitPos.resize(m_NumValues);
    m_BitPos.push_back(bitPos);
    return static_cast<int32_t>(m_NumValues++);
}

int32_t CZynFrameSegment::KeepNumber(uint64_t v, int64_t width, int32_t bitPos) {
    // The slot is added before the reference is taken, since growing the vector would leave an
    // earlier reference dangling.
    if (m_NumValues == m_Values.size()) m_Values.emplace_back();
    ZynRetVal& r = m_Values[m_NumValues];
    r.m_Status = 0;
    // A reused slot may hold a wider number, and the narrower members set below would leave its
    // upper bytes in place.
    r.m_Value.u64 = 0;
    // The type follows the width of the field, not the size of the number: a 12-bit field holding
    // 5 becomes a UINT16. A field of width 0 becomes a UINT8 of 0.
    if (width <= 8) {
        r.m_Type = ZYN_VT_UINT8;
        r.m_Value.u8 = static_cast<uint8_t>(v);
    } else if (width <= 16) {
        r.m_Type = ZYN_VT_UINT16;
        r.m_Value.u16 = static_cast<uint16_t>(v);
    } else if (width <= 32) {
        r.m_Type = ZYN_VT_UINT32;
        r.m_Value.u32 = static_cast<uint32_t>(v);
    } else {
        r.m_Type = ZYN_VT_UINT64;
        r.m_Value.u64 = v;
    }
    r.m_Text.clear();
    r.m_Stamp = -1;
    // A number has no octets: GetOctets answers none for a value past the
    // octet rows kept, so they are not filled up for it.
    m_BitPos.resize(m_NumValues);
    m_BitPos.push_back(bitPos);
    return static_cast<int32_t>(m_NumValues++);
}

void CZynFrameSegment::Show(int32_t valueIndex, const char* label, const std::string& valueText, bool withValue) {
    if (!label || !*label) return;
    // Written over an item kept from an earlier unpack: its text's room stays.
    if (m_NumShown == m_Shown.size()) m_Shown.emplace_back();
    ShownItem& item = m_Shown[m_NumShown++];
    item.m_ValueIndex = valueIndex;
    item.m_LineBreaks = 0;
    // Leading line breaks are counted, not stored, because the line end and indent are known only
    // when the text is built. "\n\nCell" gives two breaks and the label "Cell".
    while (*label == '\n') {
        ++item.m_LineBreaks;
        ++label;
    }
    if (!withValue) {
        item.m_Text.assign(label);
    } else if (*label) {
        item.m_Text.assign(label);
        item.m_Text += ": ";
        item.m_Text += valueText;
    } else {
        item.m_Text.assign(valueText);
    }
}

std::string CZynFrameSegment::Build(const std::string& indent, const std::string& lineEnd, int32_t first,
                                    int32_t last) const {
    std::string out;
    BuildInto(out, indent, lineEnd, first, last);
    return out;
}

void CZynFrameSegment::appendCString(std::string& out, const CZynExpandedMessage& exp) const {
    // At top level the line end is the constant one: no text is made for it.
    static const std::string topLevelLineEnd = ConstCRLFStr;
    if (exp.m_Indent.empty()) BuildInto(out, exp.m_Indent, topLevelLineEnd, 0, INT32_MAX);
    else BuildInto(out, exp.m_Indent, exp.LineEnd(), 0, INT32_MAX);
}

void CZynFrameSegment::BuildInto(std::string& out, const std::string& indent, const std::string& lineEnd,
                                 int32_t first, int32_t last) const {
    // The text unpack fills m_TextItems and sets m_NumShown to 0, while the binary one clears
    // m_TextItems, so after either unpack only one of the two parts here has output.
    if (!m_TextItems.empty()) BuildTextInto(out, indent, lineEnd, first, last);
    bool lineStart = true;  // nothing of this text on the current line yet
    for (size_t i = 0; i < m_NumShown; ++i) {
        const ShownItem& item = m_Shown[i];
        // The range is inclusive and counts values, not shown items; fields without a label have a
        // value but no item.
        if (item.m_ValueIndex < first || item.m_ValueIndex > last) continue;
        for (int32_t b = 0; b < item.m_LineBreaks; ++b) out += lineEnd;
        // Items "A: 1", "B: 2" and "\nC: 3" give "A: 1, B: 2", the line end, the indent and "C:
        // 3". A break takes the place of the comma.
        if (item.m_LineBreaks > 0) {
            out += indent;
            lineStart = true;
        }
        if (item.m_Text.empty()) continue;
        if (!lineStart) out += ", ";
        out += item.m_Text;
        lineStart = false;
    }
}

std::string CZynFrameSegment::createCString() const { return Build(std::string(), ConstCRLFStr, 0, INT32_MAX); }

std::string CZynFrameSegment::createCString(int32_t first, int32_t last) const {
    return Build(std::string(), ConstCRLFStr, first, last);
}

std::string CZynFrameSegment::createCString(const CZynExpandedMessage& exp) const {
    return Build(exp.m_Indent, exp.LineEnd(), 0, INT32_MAX);
}

std::string CZynFrameSegment::createCString(const CZynExpandedMessage& exp, int32_t first, int32_t last) const {
    return Build(exp.m_Indent, exp.LineEnd(), first, last);
}

const ZynRetVal& CZynFrameSegment::GetValue(int32_t i) const {
    // Gives callers a valid reference for an index out of range. A reference to a real value lasts
    // only until the next unpack, which writes over the same slots.
    static const ZynRetVal none;
    if (i < 0 || i >= GetNumValues()) return none;
    return m_Values[static_cast<size_t>(i)];
}

const std::vector<uint8_t>& CZynFrameSegment::GetOctets(int32_t i) const {
    static const std::vector<uint8_t> none;
    // m_Octets can be shorter than the values when the last ones are numbers, so its own size is
    // tested as well.
    if (i < 0 || i >= GetNumValues() || static_cast<size_t>(i) >= m_Octets.size()) return none;
    return m_Octets[static_cast<size_t>(i)];
}

int32_t CZynFrameSegment::GetBitPos(int32_t i) const {
    if (i < 0 || i >= GetNumValues()) return -1;
    return m_BitPos[static_cast<size_t>(i)];
}

int32_t CZynFrameSegment::unpack(const CZynGenericHsMessage& msg, const MsgField* fields, int32_t count,
                                 int32_t bitPos, IZynDataState* ds, int32_t attrIndex) {
    return unpack(msg.GetBuf(), msg.GetMsgLen(), fields, count, bitPos, ds, attrIndex);
}

int32_t CZynFrameSegment::unpack(const uint8_t* bytes, size_t length, const MsgField* fields, int32_t count,
                                 int32_t bitPos, IZynDataState* ds, int32_t attrIndex) {
    Clear();
    const int64_t total = TotalBits(bytes, length);
    if (!fields || count <= 0) return bitPos;
    // A start exactly at the end is allowed, as fields of width 0 still fit there.
    if (bitPos < 0 || bitPos > total) {
        m_Truncated = true;
        ++t_Truncations;
        return static_cast<int32_t>(total);
    }
    const bool write = ds && !ds->IsReadOnly();
    const ZynAttrIndex index = attrIndex < 0 ? 0 : attrIndex;
    int64_t pos = bitPos;
    std::string shown;  // a field's text, its room kept from field to field
    for (int32_t r = 0; r < count; ++r) {
        const MsgField& f = fields[r];
        const bool octetType = (f.Type & 0x4000) != 0;
        int64_t width = f.BitWidth > 0 ? f.BitWidth : 0;
        if (octetType && f.Flags == ZYN_FF_COUNTED) {
            int64_t n = 0;
            if (r > 0) {
                // Every row read so far kept exactly one value, so the last one belongs to the row
                // just before. A count of 3 there makes this field 24 bits wide; a value that is
                // no integer makes it empty.
                const ZynRetVal& prev = m_Values[m_NumValues - 1];
                if (prev.IsHeld() && prev.IsInteger()) n = prev.AsInt64();
            }
            // An octet count larger than what remains cannot fit; keep the
            // product from overflowing before the check below.
            width = n <= 0 ? 0 : (n > total / 8 + 1 ? total + 8 : n * 8);
        }
        // Reading ends at the first field that does not fit. Earlier fields stay kept and may
        // already be written to the data state; this one and those after it get no value.
        if (width > total - pos) {
            m_Truncated = true;
            ++t_Truncations;
            return static_cast<int32_t>(total);
        }
        shown.clear();
        int32_t idx = 0;
        if (octetType || width > 64) {
            std::vector<uint8_t> octets = ReadOctetBits(bytes, length, pos, width);
            // The hex value and the shown text are both made from octets before Keep takes the
            // vector over by move.
            ZynRetVal value = ZynRetVal::FromString(HexOf(octets, nullptr));
            if (f.Label && *f.Label && f.Type != ZYN_FT_SKIP) shown = OctetText(octets, f);
            idx = Keep(std::move(value), static_cast<int32_t>(pos), std::move(octets));
        } else {
            uint64_t v = 0;
            ReadBits(bytes, length, pos, static_cast<int32_t>(width), v);
            if (f.Label && *f.Label && f.Type != ZYN_FT_SKIP) {
                bool done = false;
                if (f.Code != 0) {
                    done = GetFormatGroupManager()->fgFormatValue(shown, f.Code, static_cast<int64_t>(v)) == 0;
                }
                if (!done) {
                    // Drops whatever a failed format call may have left, since AppendNumberText
                    // adds to the text.
                    shown.clear();
                    AppendNumberText(shown, v, f);
                }
            }
            idx = KeepNumber(v, width, static_cast<int32_t>(pos));
        }
        pos += width;
        if (f.AttributeId != 0 && write)
            ds->SetValue(f.AttributeId, m_Values[static_cast<size_t>(idx)], index, ZYN_TIME_CURRENT);
        Show(idx, f.Label, shown, f.Type != ZYN_FT_SKIP);
    }
    return static_cast<int32_t>(pos);
}

// ---------------------------------------------------------------------------
// CZynFrameBinaryMsg

struct CZynFrameBinaryMsg::Walk {
    const CZynGenericHsMessage& msg;
    const CZynFrameSegmentStruct* segs;
    size_t count;
    // Stays within the capped total once rows are read, so the casts to int32_t lose nothing.
    int64_t pos;
    int64_t total;
    const MsgField* open = nullptr;  // field table of the element that is open
    // Set when the data runs out. It ends the loop in Process and any running repeat, and makes
    // RunRow pass over rows.
    bool stop = false;
};

CZynFrameBinaryMsg::CZynFrameBinaryMsg(IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice* device,
                                       IZydCellRefs_Search* cells)
    : m_pDataState(ds), m_Exp(exp), m_pDevice(device), m_pCells(cells) {
    // A record is read with the storage the thread's last reader left (its
    // vectors and texts keep their room), unless a reader on this thread is
    // still reading (a decode function reading a record inside a record).
    if (!t_SpareInUse) {
        t_SpareInUse = true;
        m_SpareStorage = true;
        m_Segment.SwapStorage(t_SpareSegment);
    }
}

CZynFrameBinaryMsg::~CZynFrameBinaryMsg() {
    if (!m_SpareStorage) return;
    // Emptied before it is handed back, so the next reader gets the room but none of this record's
    // values. The flag is released last, when the spare is whole again.
    m_Segment.Destroy();
    m_Segment.SwapStorage(t_SpareSegment);
    t_SpareInUse = false;
}

void CZynFrameBinaryMsg::AppendText(const std::string& text) {
    if (text.empty()) return;
    std::string& detail = m_Exp.m_Detail;
    const std::string_view lineEnd = m_Exp.LineEnd();
    if (m_Exp.DetailEmpty()) {
        detail.append(text, veyra::frame::LeadingLineEnds(text, lineEnd), std::string::npos);
        return;
    }
    // After "A: 1" the text "B: 2" is joined as "A: 1, B: 2". A text that opens with a line end
    // needs no comma.
    const bool startsLine = !lineEnd.empty() && text.compare(0, lineEnd.size(), lineEnd) == 0;
    if (!startsLine && !m_Exp.DetailEndsLine()) detail += ", ";
    detail += text;
}

bool CZynFrameBinaryMsg::ReadRow(Walk& w, const CZynFrameSegmentStruct& row, bool& ok) {
    const int32_t given = static_cast<int32_t>(w.pos);
    if (row.DecodeFn) {
        const int32_t r = row.DecodeFn(given, row, w.msg, m_pDataState, m_Exp, m_pDevice, m_pCells);
        // A position past the end means the function ran out of data: the record fails and the
        // walk stops at the end.
        if (r > w.total) {
            w.pos = w.total;
            ok = false;
            w.stop = true;
            return true;
        }
        // Only a position beyond the given one counts as read. Otherwise the row's own fields, if
        // it has any, are unpacked from the same place.
        if (r > given) {
            w.pos = r;
            return true;
        }
        if (!row.Fields || row.FieldCount <= 0) return false;
    }
    const int32_t after = m_Segment.unpack(w.msg, row.Fields, row.FieldCount, given, m_pDataState, -1);
    // A decode function that read nothing leaves its row to be read over without text.
    if (m_Exp.m_WantDetail && !row.DecodeFn) {
        // The row's text is put together in storage kept on the thread.
        thread_local std::string t_RowText;
        t_RowText.clear();
        m_Segment.appendCString(t_RowText, m_Exp);
        AppendText(t_RowText);
    }
    if (m_Segment.IsTruncated()) {
        ok = false;
        w.stop = true;
    }
    w.pos = after;
    return true;
}

size_t CZynFrameBinaryMsg::RunRow(Walk& w, size_t i, bool& ok) {
    const CZynFrameSegmentStruct& row = w.segs[i];
    // The next index is worked out before any test, so a skipped repeat row also skips its body.
    // With two repeat rows at i and i + 1 and a body at i + 2, it is i + 3.
    const size_t end = veyra::frame::RowExtent(w.segs, w.count, i);
    if (w.stop) return end;
    // A row with AltFields belongs to one element and is run only while that element's field table
    // is the open one.
    if (row.AltFields && w.open != row.AltFields) return end;
    if (veyra::frame::IsRepeatRow(row)) {
        if (i + 1 >= w.count) return end;
        // The body goes through RunRow again, so it keeps its own conditions and may itself be a
        // repeat row.
        veyra::frame::RunRepeat(row, w, &m_Segment, [&] { RunRow(w, i + 1, ok); });
        return end;
    }
    if (!row.Fields && !row.DecodeFn) return end;
    // The condition sees the segment as the last unpack left it, so it can depend on fields of an
    // earlier row. A row read wholly by its decode function does not change that segment.
    if (row.ConditionFn && !row.ConditionFn(static_cast<int32_t>(w.pos), &m_Segment, w.msg)) return end;
    if (row.IeiFields) {
        uint64_t id = 0;
        const uint8_t* bytes = w.msg.GetBuf();
        // The identifier is only looked at: w.pos stays, so the row's fields start with these same
        // bits. Too few bits left, or another identifier, means the element is absent, which is no
        // failure.
        if (!CZynFrameSegment::ReadBits(bytes, w.msg.GetMsgLen(), w.pos, row.IeiFields[0].BitWidth, id)) return end;
        if (row.IeiValue < 0 || id != static_cast<uint64_t>(row.IeiValue)) return end;
        // The element stays open for later rows until another matching row without AltFields
        // replaces it.
        if (!row.AltFields) w.open = row.Fields;
    }
    ReadRow(w, row, ok);
    return end;
}

bool CZynFrameBinaryMsg::Process(const CZynGenericHsMessage& msg, const CZynFrameSegmentStruct* segments,
                                 int32_t count, int32_t& bitPos, const MsgField*) {
    // No rows is a success with bitPos unchanged, while a negative start is refused.
    if (!segments || count <= 0) return true;
    if (bitPos < 0) return false;
    const uint64_t truncationsBefore = ZynFrameTruncationCount();
    Walk w{msg, segments, static_cast<size_t>(count), bitPos, TotalBits(msg.GetBuf(), msg.GetMsgLen())};
    bool ok = true;
    for (size_t i = 0; i < w.count && !w.stop;) i = RunRow(w, i, ok);
    // The position is handed back on failure too; after a truncation it is the end of the data.
    bitPos = static_cast<int32_t>(w.pos);
    if (ZynFrameTruncationCount() != truncationsBefore) ok = false;
    return ok;
}
