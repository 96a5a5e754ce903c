// The text frame interpreter (rules in host/CZynFrameSegmentText.h).
#include "CZynFrameSegmentText.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "CZynExpandedMessage.h"
#include "CZynFormatGroupManager.h"
#include "CZynGenericHsMessage.h"
#include "IZynDataState.h"
#include "zyUtils.h"

#include "framework/FrameRows.h"

namespace {

int64_t TotalBits(size_t length) {
    const uint64_t maxChars = static_cast<uint64_t>(INT32_MAX) / 8;
    return static_cast<int64_t>(std::min<uint64_t>(length, maxChars)) * 8;
}

bool IsLineEnd(uint8_t c) { return c == 0 || c == '\r' || c == '\n'; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The long numbers of ParseInteger and ParseReal, through the C library
// (range checked there); kept out of line, so that the short numbers' path
// stays small.
[[gnu::noinline]] bool ParseLongInteger(const char* b, const char* e, int64_t& out) {
    const std::string copy(b, e);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(copy.c_str(), &end, 10);
    if (errno != 0 || end == copy.c_str() || *end != '\0') return false;
    out = v;
    return true;
}

[[gnu::noinline]] bool ParseRealByLibrary(const char* b, const char* e, double& out) {
    const std::string copy(b, e);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str() || *end != '\0' || errno == ERANGE) return false;
    out = v;
    return true;
}

// An integer of the whole text [b, e): an optional sign and decimal digits.
bool ParseInteger(const char* b, const char* e, int64_t& out) {
    if (b == e) return false;
    const char* p = b;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (p == e) return false;
    if (e - p > 18) return ParseLongInteger(b, e, out);
    int64_t v = 0;
    for (; p < e; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - '0';
        if (d > 9) return false;
        v = v * 10 + d;
    }
    out = negative ? -v : v;
    return true;
}

// Keeps the digits of a plain decimal that was read exactly.
inline void KeepDigits(CZynFrameSegment::Decimal& dec, const ZyPlainDecimal& d) {
    dec.m_Mantissa = d.m_Mantissa;
    dec.m_Fraction = static_cast<int16_t>(d.m_Fraction);
    dec.m_Negative = d.m_Negative;
    dec.m_Plain = true;
}

// A real number of the whole text [b, e), as strtod reads it. Plain decimals
// of up to 15 significant digits are converted here (an exact integer divided
// by an exact power of ten rounds once, as strtod rounds), and their digits
// are given in dec; the rest goes to strtod (dec.m_Plain false).
bool ParseReal(const char* b, const char* e, double& out, CZynFrameSegment::Decimal& dec) {
    dec.m_Plain = false;
    if (b == e) return false;
    const unsigned char c0 = static_cast<unsigned char>(*b);
    if (!(static_cast<unsigned>(c0 - '0') <= 9 || *b == '-' || *b == '+' || *b == '.')) return false;
    const ZyPlainDecimal d = zyReadPlainDecimal(b, e);
    if (d.Exact() && d.m_End == e) {
        out = d.Value();
        KeepDigits(dec, d);
        return true;
    }
    return ParseRealByLibrary(b, e, out);
}

// Makes out a held value of a plain type (the union zero beyond the member).
inline void SetHeld(ZynRetVal& out, int16_t type) {
    out.m_Status = 0;
    out.m_Type = type;
    out.m_Value.u64 = 0;
    out.m_Text.clear();
    out.m_Stamp = -1;
}

// Makes out the text value [b, e); its storage is reused.
inline void SetText(ZynRetVal& out, const char* b, const char* e) {
    out.m_Status = 0;
    out.m_Type = ZYN_VT_STRING;
    out.m_Value.u64 = 0;
    out.m_Text.assign(b, e);
    out.m_Stamp = -1;
}

// Makes out the integer v: 32 bits when it fits, else 64.
inline void SetInteger(ZynRetVal& out, int64_t v) {
    if (v >= INT32_MIN && v <= INT32_MAX) {
        SetHeld(out, ZYN_VT_INT32);
        out.m_Value.i32 = static_cast<int32_t>(v);
    } else {
        SetHeld(out, ZYN_VT_INT64);
        out.m_Value.i64 = v;
    }
}

// Makes out a value that is not held, as ZynRetVal() is.
inline void SetNotHeld(ZynRetVal& out) {
    out.m_Status = ZYS_VALUE_NOT_HELD;
    out.m_Type = ZYN_VT_INT32;
    out.m_Value.u64 = 0;
    out.m_Text.clear();
    out.m_Stamp = -1;
}

// Converts the field text [b, e) by a value type into out (the value
// ZynRetVal's From* functions give; the storage of out is reused). A real
// number read as a plain decimal leaves its digits in dec.
void ConvertInto(const char* b, const char* e, int32_t type, ZynRetVal& out, CZynFrameSegment::Decimal& dec) {
    dec.m_Plain = false;
    if (b == e) {
        SetNotHeld(out);
        return;
    }
    const char* tb = b;
    const char* te = e;
    switch (type) {
        case ZYN_TT_STATE:
        case ZYN_TT_INT:
        case ZYN_TT_UINT:
        case ZYN_TT_CARRIER: {
            while (tb < te && IsBlank(*tb)) ++tb;
            while (te > tb && IsBlank(te[-1])) --te;
            int64_t v = 0;
            if (ParseInteger(tb, te, v)) SetInteger(out, v);
            else SetText(out, b, e);
            return;
        }
        case ZYN_TT_REAL: {
            while (tb < te && IsBlank(*tb)) ++tb;
            while (te > tb && IsBlank(te[-1])) --te;
            double v = 0.0;
            if (!ParseReal(tb, te, v, dec)) {
                SetText(out, b, e);
            } else {
                SetHeld(out, ZYN_VT_DOUBLE);
                out.m_Value.d = v;
            }
            return;
        }
        default: SetText(out, b, e); return;
    }
}

// Numbers read where their field starts, so that the field's end is found
// as the number is read: when the number's last character is followed by
// the separator, a line end or the end of the line, the field is the number
// alone and its value is the one ConvertInto gives for it. Both give the
// place after the number, or kNoQuick (nothing set) for a field that is not
// such a number (blanks, more digits, other characters: ConvertInto reads it).
constexpr size_t kNoQuick = ~size_t(0);

inline bool EndsField(const uint8_t* line, size_t at, size_t end, uint8_t sep) {
    return at == end || line[at] == sep || IsLineEnd(line[at]);
}

inline size_t QuickInteger(const uint8_t* line, size_t k, size_t end, uint8_t sep, ZynRetVal& out) {
    size_t p = k;
    bool negative = false;
    if (p < end && (line[p] == '-' || line[p] == '+')) negative = line[p++] == '-';
    const size_t first = p;
    int64_t v = 0;
    // At most 18 digits: a longer number goes through the C library.
    for (const size_t last = std::min(end, first + 18); p < last; ++p) {
        const unsigned d = static_cast<unsigned>(line[p]) - '0';
        if (d > 9) break;
        v = v * 10 + d;
    }
    if (p == first || !EndsField(line, p, end, sep)) return kNoQuick;
    SetInteger(out, negative ? -v : v);
    return p;
}

inline size_t QuickReal(const uint8_t* line, size_t k, size_t end, uint8_t sep, ZynRetVal& out,
                        CZynFrameSegment::Decimal& dec) {
    const char* const text = reinterpret_cast<const char*>(line);
    const ZyPlainDecimal d = zyReadPlainDecimal(text + k, text + end);
    const size_t at = static_cast<size_t>(d.m_End - text);
    if (!d.Exact() || !EndsField(line, at, end, sep)) return kNoQuick;
    SetHeld(out, ZYN_VT_DOUBLE);
    out.m_Value.d = d.Value();
    KeepDigits(dec, d);
    return at;
}

// Writes the text std::to_chars gives for the real number of dec (its
// shortest form, fixed or scientific, whichever is shorter, fixed on a tie)
// at p; gives the end, or null (nothing written) for a value it leaves to
// std::to_chars: zero, and whole numbers of more than 15 digits. p has room
// for 32 characters.
//
// The decimal has at most 15 significant digits, so it is the only decimal
// of that many digits or fewer that reads as its double: its digits, with
// the trailing zeros dropped, are the shortest form's digits.
char* ShortestDecimal(char* p, const CZynFrameSegment::Decimal& dec) {
    uint64_t m = dec.m_Mantissa;
    int f = dec.m_Fraction;
    if (m == 0) return nullptr;
    while (m % 10 == 0) {
        m /= 10;
        --f;
    }
    char digits[20];  // least significant first
    int k = 0;
    for (; m != 0; m /= 10) digits[k++] = static_cast<char>('0' + m % 10);
    if (f < 0 && k - f > 15) return nullptr;
    const int e = k - 1 - f;  // exponent of the first digit
    const int ae = e < 0 ? -e : e;
    const int fixedLength = f <= 0 ? k - f : f < k ? k + 1 : f + 2;
    const int scientificLength = (k == 1 ? 1 : k + 1) + 2 + (ae >= 100 ? 3 : 2);
    if (dec.m_Negative) *p++ = '-';
    if (fixedLength <= scientificLength) {
        if (f <= 0) {
            for (int i = k - 1; i >= 0; --i) *p++ = digits[i];
            for (int i = 0; i < -f; ++i) *p++ = '0';
        } else if (f < k) {
            for (int i = k - 1; i >= 0; --i) {
                *p++ = digits[i];
                if (i == f) *p++ = '.';
            }
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int i = 0; i < f - k; ++i) *p++ = '0';
            for (int i = k - 1; i >= 0; --i) *p++ = digits[i];
        }
        return p;
    }
    *p++ = digits[k - 1];
    if (k > 1) {
        *p++ = '.';
        for (int i = k - 2; i >= 0; --i) *p++ = digits[i];
    }
    *p++ = 'e';
    *p++ = e < 0 ? '-' : '+';
    if (ae >= 100) *p++ = static_cast<char>('0' + ae / 100);
    *p++ = static_cast<char>('0' + ae / 10 % 10);
    *p++ = static_cast<char>('0' + ae % 10);
    return p;
}

// The text ZynRetVal::AppendTo gives for an integer and for a real number
// (dec: its digits when it was read as a plain decimal), written at p (room
// for 64 characters); they give the end.
char* IntegerChars(char* p, int64_t v) { return std::to_chars(p, p + 64, v).ptr; }

char* RealChars(char* p, double v, const CZynFrameSegment::Decimal& dec) {
    if (dec.m_Plain) {
        if (char* q = ShortestDecimal(p, dec)) return q;
    }
    return std::to_chars(p, p + 64, v).ptr;
}

// Lines of shown fields, put together in a buffer and appended to out when
// it is full and at the end: one append for a whole text, not a few a field.
// A line whose line end, indent and label do not fit is appended piece by
// piece; so are texts too long for the room left.
class LineWriter {
public:
    static constexpr size_t kValueRoom = 64;  // what a number's text takes at the most

    explicit LineWriter(std::string& out) : m_Out(out) {}
    ~LineWriter() { Flush(); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    void Flush() {
        m_Out.append(m_Buf, static_cast<size_t>(m_P - m_Buf));
        m_P = m_Buf;
    }
    // Begins a line: line end, indent, then "Label: " (nothing for an empty
    // label). After it there is room for a number at Room().
    void Begin(std::string_view lineEnd, std::string_view indent, const char* label, size_t labelLength) {
        const size_t need = lineEnd.size() + indent.size() + labelLength + 2 + kValueRoom;
        if (need <= sizeof m_Buf) {
            if (Left() < need) Flush();
            Put(lineEnd.data(), lineEnd.size());
            Put(indent.data(), indent.size());
            if (labelLength > 0) {
                Put(label, labelLength);
                *m_P++ = ':';
                *m_P++ = ' ';
            }
        } else {
            // A line that does not fit leaves the buffer empty.
            Flush();
            m_Out += lineEnd;
            m_Out += indent;
            m_Out.append(label, labelLength).append(": ");
        }
    }
    char* Room() { return m_P; }
    void Advance(char* to) { m_P = to; }
    // True, with the text put, when it fits in what is left.
    bool PutIfRoom(const char* text, size_t size) {
        if (size == 0) return true;  // text may be null then
        if (size > Left()) return false;
        Put(text, size);
        return true;
    }
    void Text(const char* text, size_t size) {
        if (PutIfRoom(text, size)) return;
        Flush();
        m_Out.append(text, size);
    }
    // The output with everything put so far.
    std::string& Out() {
        Flush();
        return m_Out;
    }

private:
    size_t Left() const { return static_cast<size_t>(m_Buf + sizeof m_Buf - m_P); }
    void Put(const char* text, size_t size) {
        std::memcpy(m_P, text, size);
        m_P += size;
    }

    std::string& m_Out;
    char m_Buf[4096];
    char* m_P = m_Buf;
};

// Writes the value of a shown field (texts: the characters of its text values).
void WriteFieldValue(LineWriter& w, const CZynDeferredField& f, std::string_view texts) {
    switch (f.m_Kind) {
        case CZynDeferredField::kInteger: w.Advance(IntegerChars(w.Room(), f.m_Integer)); break;
        case CZynDeferredField::kReal: w.Advance(std::to_chars(w.Room(), w.Room() + 64, f.m_Real).ptr); break;
        case CZynDeferredField::kDecimal: {
            if (f.m_Fraction < 0 || f.m_Fraction > 22) break;  // never made so: no such digits
            CZynFrameSegment::Decimal dec;
            dec.m_Mantissa = f.m_Mantissa;
            dec.m_Fraction = f.m_Fraction;
            dec.m_Negative = f.m_Negative;
            dec.m_Plain = true;
            // Its double is the one the field was read as.
            ZyPlainDecimal value;
            value.m_Mantissa = f.m_Mantissa;
            value.m_Fraction = f.m_Fraction;
            value.m_Negative = f.m_Negative;
            w.Advance(RealChars(w.Room(), value.Value(), dec));
            break;
        }
        case CZynDeferredField::kText: {
            // A text outside the given characters shows as nothing.
            const size_t at = std::min<size_t>(f.m_Text.m_Offset, texts.size());
            const size_t size = std::min<size_t>(f.m_Text.m_Size, texts.size() - at);
            w.Text(texts.data() + at, size);
            break;
        }
    }
}

}  // namespace

ZynRetVal CZynFrameSegmentText::ConvertField(const std::string& text, int32_t type) {
    ZynRetVal v;
    Decimal dec;
    ConvertInto(text.data(), text.data() + text.size(), type, v, dec);
    return v;
}

int32_t CZynFrameSegmentText::unpack(const CZynGenericHsMessage& msg, const MsgFieldText* fields, int32_t count,
                                     int32_t bitPos, IZynDataState* ds, int32_t attrIndex, bool noWrites) {
    return unpack(msg.GetBuf(), msg.GetMsgLen(), fields, count, bitPos, ds, attrIndex, noWrites);
}

int32_t CZynFrameSegmentText::unpack(const uint8_t* line, size_t length, const MsgFieldText* fields, int32_t count,
                                     int32_t bitPos, IZynDataState* ds, int32_t attrIndex, bool noWrites) {
    // One value per field row: the kept values of the previous unpack are
    // overwritten in place, so their storage (texts included) is reused.
    const size_t rows = !fields || count <= 0 ? 0 : static_cast<size_t>(count);
    if (m_Values.size() < rows) m_Values.resize(rows);
    m_NumValues = rows;
    m_BitPos.resize(rows);
    m_Octets.clear();  // text values have no octets
    m_NumShown = 0;
    ClearTextItems();
    m_Truncated = false;
    if (!line) length = 0;
    const int64_t total = TotalBits(length);
    const size_t chars = static_cast<size_t>(total / 8);
    if (rows == 0) return bitPos;
    const bool write = ds && !noWrites && !ds->IsReadOnly();
    const ZynAttrIndex index = attrIndex < 0 ? 0 : attrIndex;
    int64_t pos = bitPos < 0 ? 0 : bitPos;
    // The line ends at its first NUL, "\r" or "\n" (found as the fields are read).
    size_t lineEnd = chars;
    {
        const size_t start = static_cast<size_t>(std::min<int64_t>(pos / 8, static_cast<int64_t>(chars)));
        if (start < chars && IsLineEnd(line[start])) lineEnd = start;
    }
    for (size_t r = 0; r < rows; ++r) {
        const MsgFieldText& f = fields[r];
        ZynRetVal& value = m_Values[r];
        const size_t c = static_cast<size_t>(std::min<int64_t>(pos / 8, static_cast<int64_t>(chars)));
        if (pos >= total || c >= lineEnd) {
            // The line ended before this field.
            m_Truncated = true;
            pos = total;
            SetNotHeld(value);
            m_BitPos[r] = static_cast<int32_t>(pos);
            continue;
        }
        const char* sep = f.Separator;
        const size_t sepLen = !sep || !sep[0] ? 0 : !sep[1] ? 1 : std::strlen(sep);
        // The field runs to its separator or the line end, whichever comes first.
        size_t k = c;
        bool hit = false;
        bool converted = false;
        Decimal dec;
        if (sepLen == 1 && !IsLineEnd(static_cast<uint8_t>(sep[0]))) {
            const uint8_t s0 = static_cast<uint8_t>(sep[0]);
            size_t quick = kNoQuick;
            switch (f.Type) {
                case ZYN_TT_STATE:
                case ZYN_TT_INT:
                case ZYN_TT_UINT:
                case ZYN_TT_CARRIER: quick = QuickInteger(line, k, lineEnd, s0, value); break;
                case ZYN_TT_REAL: quick = QuickReal(line, k, lineEnd, s0, value, dec); break;
                default: break;
            }
            if (quick != kNoQuick) {
                converted = true;
                k = quick;
                if (k < lineEnd) {
                    if (line[k] == s0) hit = true;
                    else lineEnd = k;
                }
            }
            while (!converted && k < lineEnd) {
                const uint8_t ch = line[k];
                if (ch == s0) {
                    hit = true;
                    break;
                }
                if (IsLineEnd(ch)) {
                    lineEnd = k;
                    break;
                }
                ++k;
            }
        } else {
            while (k < lineEnd) {
                const uint8_t ch = line[k];
                if (IsLineEnd(ch)) {
                    lineEnd = k;
                    break;
                }
                if (sepLen > 0 && ch == static_cast<uint8_t>(sep[0]) && k + sepLen <= lineEnd &&
                    std::memcmp(line + k, sep, sepLen) == 0 && std::none_of(line + k, line + k + sepLen, IsLineEnd)) {
                    hit = true;
                    break;
                }
                ++k;
            }
        }
        m_BitPos[r] = static_cast<int32_t>(pos);
        if (hit && k + sepLen < lineEnd && !IsLineEnd(line[k + sepLen])) pos = static_cast<int64_t>(k + sepLen) * 8;
        else pos = total;  // the field ended the line
        const char* b = reinterpret_cast<const char*>(line + c);
        if (!converted) ConvertInto(b, b + (k - c), f.Type, value, dec);
        if (!value.IsHeld() || f.Type == ZYN_TT_SKIP) continue;
        if (f.AttributeId != 0 && write) ds->SetValue(f.AttributeId, value, index, ZYN_TIME_CURRENT);
        if (!f.Label) continue;
        const char* label = f.Label;
        while (*label == '\n') ++label;
        m_TextItems.push_back(TextItem{static_cast<int32_t>(r), f.Code});
        if (f.Code != 0) m_TextGrouped = true;
        CZynDeferredField& t = m_TextFields.emplace_back();
        t.m_Label = label;
        t.m_Fraction = 0;
        t.m_Negative = false;
        // A converted value is a 32- or 64-bit integer, a double or a text.
        switch (value.m_Type) {
            case ZYN_VT_INT32:
                t.m_Kind = CZynDeferredField::kInteger;
                t.m_Integer = value.m_Value.i32;
                break;
            case ZYN_VT_INT64:
                t.m_Kind = CZynDeferredField::kInteger;
                t.m_Integer = value.m_Value.i64;
                break;
            case ZYN_VT_DOUBLE:
                if (dec.m_Plain) {
                    t.m_Kind = CZynDeferredField::kDecimal;
                    t.m_Mantissa = dec.m_Mantissa;
                    t.m_Fraction = dec.m_Fraction;
                    t.m_Negative = dec.m_Negative;
                } else {
                    t.m_Kind = CZynDeferredField::kReal;
                    t.m_Real = value.m_Value.d;
                }
                break;
            default:
                t.m_Kind = CZynDeferredField::kText;
                t.m_Text = {static_cast<uint32_t>(m_TextChars.size()), static_cast<uint32_t>(value.m_Text.size())};
                m_TextChars += value.m_Text;
                break;
        }
    }
    return static_cast<int32_t>(pos);
}

void CZynFrameSegment::BuildTextInto(std::string& out, const std::string& indent, const std::string& lineEnd,
                                     int32_t first, int32_t last) const {
    LineWriter w(out);
    for (size_t i = 0; i < m_TextItems.size(); ++i) {
        const TextItem& item = m_TextItems[i];
        if (item.m_ValueIndex < first || item.m_ValueIndex > last) continue;
        const CZynDeferredField& f = m_TextFields[i];
        w.Begin(lineEnd, indent, f.m_Label, std::strlen(f.m_Label));
        if (item.m_Code == 0) {
            WriteFieldValue(w, f, m_TextChars);
            continue;
        }
        std::string shown;  // fgFormatValue gives the text, it does not append
        GetFormatGroupManager()->fgFormatValue(shown, item.m_Code, m_Values[static_cast<size_t>(item.m_ValueIndex)]);
        w.Text(shown.data(), shown.size());
    }
}

bool CZynFrameSegmentText::DeferText(CZynExpandedMessage& exp) const {
    if (!exp.m_Indent.empty() || m_TextGrouped) return false;
    if (m_TextFields.empty()) return true;
    exp.m_DeferredRuns.push_back(CZynDeferredRun{exp.m_Detail.size(),
                                                 static_cast<uint32_t>(exp.m_DeferredFields.size()),
                                                 static_cast<uint32_t>(m_TextFields.size()),
                                                 static_cast<uint32_t>(exp.m_DeferredTexts.size())});
    exp.m_DeferredFields.insert(exp.m_DeferredFields.end(), m_TextFields.begin(), m_TextFields.end());
    exp.m_DeferredTexts += m_TextChars;
    return true;
}

void CZynExpandedMessage::RenderDetail(std::string& out, std::string_view literal,
                                       std::span<const CZynDeferredRun> runs, const CZynDeferredField* fields,
                                       std::string_view texts) {
    const size_t base = out.size();
    const std::string_view lineEnd = ConstCRLFStr;
    size_t at = 0;
    for (const CZynDeferredRun& run : runs) {
        const size_t to = std::clamp(run.m_At, at, literal.size());
        out.append(literal.substr(at, to - at));
        at = to;
        const size_t start = out.size();
        {
            LineWriter w(out);
            const std::string_view runTexts = texts.substr(std::min<size_t>(run.m_TextBase, texts.size()));
            for (uint32_t i = 0; i < run.m_Count; ++i) {
                const CZynDeferredField& f = fields[run.m_First + i];
                w.Begin(lineEnd, std::string_view(""), f.m_Label, std::strlen(f.m_Label));
                WriteFieldValue(w, f, runTexts);
            }
        }
        // An empty detail takes no leading line end.
        if (start == base) out.erase(base, veyra::frame::LeadingLineEnds(std::string_view(out).substr(base), lineEnd));
    }
    out.append(literal.substr(at));
}

void CZynExpandedMessage::ResolveDetail() {
    if (m_DeferredRuns.empty()) return;
    std::string whole;
    whole.reserve(m_Detail.size() + 32 * m_DeferredFields.size());
    RenderDetail(whole, m_Detail, m_DeferredRuns, m_DeferredFields.data(), m_DeferredTexts);
    m_Detail.swap(whole);
    m_DeferredRuns.clear();
    m_DeferredFields.clear();
    m_DeferredTexts.clear();
}

// ---------------------------------------------------------------------------
// CZynFrameTextMsg

struct CZynFrameTextMsg::Walk {
    const CZynGenericHsMessage& msg;
    const CZynFrameSegmentTextStruct* segs;
    size_t count;
    int64_t pos;
    int64_t total;
    bool stop = false;
};

CZynFrameTextMsg::CZynFrameTextMsg(IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice* device,
                                   IZydCellRefs_Search* cells, bool quiet, CZynFrameSegmentText* segment)
    : m_pDataState(ds),
      m_Exp(exp),
      m_pDevice(device),
      m_pCells(cells),
      m_Quiet(quiet),
      m_Segment(segment ? *segment : m_OwnSegment) {
    // A new interpreter begins with no segment read, whatever the given object held.
    if (segment) segment->Destroy();
}

int32_t CZynFrameTextMsg::PopulateResultsArray(const CZynGenericHsMessage& msg, int32_t count, int32_t bitPos,
                                               const MsgFieldText* fields, std::vector<ZynRetVal>& values) {
    CZynFrameSegmentText seg;
    const int32_t after = seg.unpack(msg, fields, count, bitPos, nullptr, 0, true);
    const std::span<const ZynRetVal> kept = seg.GetValues();
    values.assign(kept.begin(), kept.end());
    return after;
}

bool CZynFrameTextMsg::ReadRow(Walk& w, const CZynFrameSegmentTextStruct& row, bool& ok) {
    const int32_t groups = row.Option > 1 ? row.Option : 1;
    const bool text = !m_Quiet && m_Exp.m_WantDetail;
    for (int32_t g = 0; g < groups && !w.stop; ++g) {
        if (g > 0 && w.pos >= w.total) {
            ok = false;  // the line ended before the row's groups did
            break;
        }
        const int32_t given = static_cast<int32_t>(w.pos);
        if (row.DecodeFn) {
            const int32_t r = row.DecodeFn(given, row, 0, w.msg, m_pDataState, m_Exp, m_pDevice, m_pCells);
            w.pos = std::clamp<int64_t>(r, given, w.total);
            continue;
        }
        const int32_t after =
            m_Segment.unpack(w.msg, row.Fields, row.FieldCount, given, m_pDataState, groups > 1 ? g : 0);
        if (text && !(m_Defer && m_Exp.m_DeferDetail && m_Segment.DeferText(m_Exp))) {
            const bool empty = m_Exp.DetailEmpty();
            m_Segment.appendCString(m_Exp.m_Detail, m_Exp);
            // An empty detail takes no leading line end.
            if (empty) m_Exp.m_Detail.erase(0, veyra::frame::LeadingLineEnds(m_Exp.m_Detail, m_Exp.LineEnd()));
        }
        if (m_Segment.IsTruncated()) ok = false;
        w.pos = after;
    }
    return true;
}

size_t CZynFrameTextMsg::RunRow(Walk& w, size_t i, bool& ok) {
    const CZynFrameSegmentTextStruct& row = w.segs[i];
    const size_t end = veyra::frame::RowExtent(w.segs, w.count, i);
    if (w.stop) return end;
    if (veyra::frame::IsRepeatRow(row)) {
        if (i + 1 >= w.count) return end;
        veyra::frame::RunRepeat(row, w, &m_Segment, [&] { RunRow(w, i + 1, ok); });
        return end;
    }
    if (!row.Fields && !row.DecodeFn) return end;
    if (row.ConditionFn && !row.ConditionFn(static_cast<int32_t>(w.pos), &m_Segment, w.msg)) return end;
    ReadRow(w, row, ok);
    return end;
}

bool CZynFrameTextMsg::Process(const CZynGenericHsMessage& msg, const CZynFrameSegmentTextStruct* segments,
                               int32_t count, int32_t& bitPos, const MsgFieldText*) {
    if (!segments || count <= 0) return true;
    if (bitPos < 0) return false;
    Walk w{msg, segments, static_cast<size_t>(count), bitPos, TotalBits(msg.GetMsgLen())};
    bool ok = true;
    for (size_t i = 0; i < w.count && !w.stop;) i = RunRow(w, i, ok);
    bitPos = static_cast<int32_t>(w.pos);
    return ok;
}
