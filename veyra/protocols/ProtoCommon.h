// Shared helpers of the Abis, A-interface, RLC/MAC and PCM-link decoders.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "CZynExpandedMessage.h"
#include "IZydCellRefs_Search.h"
#include "IZynDataState.h"
#include "IZynSchemaAccessor.h"
#include "ZynTypes.h"

namespace veyra::proto {

// Identifier of an attribute name, through the host's schema.
inline ZynAttrId AttrId(const char* name) { return GetSchemaDefsDynamic()->GetAttributeId(name); }

// The data state to write into, or null (none, or read-only).
inline IZynDataState* Writable(IZynDataState* ds) { return ds && !ds->IsReadOnly() ? ds : nullptr; }

// "XX XX XX" of count bytes.
std::string Hex(const uint8_t* bytes, size_t count);

// Appends exp.LineEnd() to the detail without measuring it.
inline void AppendLineEnd(CZynExpandedMessage& exp) {
    if (exp.m_Indent.empty()) exp.m_Detail.append("\r\n", 2);
    else exp.m_Detail += exp.m_IndentedLineEnd;
}

// One detail line: indent + text + line end (only when the detail is wanted).
void Line(CZynExpandedMessage& exp, const char* fmt, ...) ZYN_PRINTF(2, 3);
// A line that joins the interpreter's text: a line end first when the detail
// does not end one, then indent + text, no line end after it.
void JoinLine(CZynExpandedMessage& exp, const char* fmt, ...) ZYN_PRINTF(2, 3);
// Line (join false) or JoinLine (join true).
void LineAs(bool join, CZynExpandedMessage& exp, const char* fmt, ...) ZYN_PRINTF(3, 4);
// Appends to the title when it is wanted.
void Title(CZynExpandedMessage& exp, const char* fmt, ...) ZYN_PRINTF(2, 3);

// Raises the indent for a nested decode and restores it when it ends.
class IndentScope {
public:
    explicit IndentScope(CZynExpandedMessage& exp, const char* step = "  ") : m_Exp(exp), m_Old(exp.m_Indent) {
        m_Exp.m_Indent += step;
    }
    ~IndentScope() { m_Exp.m_Indent = m_Old; }
    IndentScope(const IndentScope&) = delete;
    IndentScope& operator=(const IndentScope&) = delete;

private:
    CZynExpandedMessage& m_Exp;
    std::string m_Old;
};

// The layer-3 message of `length` bytes handed to the GSM layer-3 library:
// its name (GetMsgText(1, 1)) is given back; the text goes one level deeper.
std::string ExpandLayer3(const uint8_t* bytes, size_t length, int direction, int channel, int apply,
                         IZynDataState* ds, CZynExpandedMessage& exp, IZydCellRefs_Search* cells, int technology);

// MCC, MNC (3 octets, TS 24.008 10.5.1.3 BCD order) through libosmocore.
// mnc3 is true when the MNC has three digits.
void DecodePlmn(const uint8_t* bcd, int& mcc, int& mnc, bool& mnc3);
std::string FormatMnc(int mnc, bool mnc3);

// One element of a tag-length-value walk, its layout taken from a
// libosmocore TLV definition (rsl_att_tlvdef, gsm0808_att_tlvdef()).
struct TlvElem {
    uint8_t m_Iei = 0;
    size_t m_Start = 0;     // the identifier octet
    size_t m_Value = 0;     // the first value octet
    size_t m_Length = 0;    // value octets
    size_t m_End = 0;       // the octet after the element
    size_t m_Have = 0;      // value octets there (less than m_Length when truncated)
};
enum TlvStep { TLV_OK, TLV_END, TLV_TRUNCATED, TLV_UNKNOWN };
// Takes the element at pos of bytes[0, size) by the layout of def (a
// `const struct tlv_definition*`). TLV_END: pos is at the end; TLV_TRUNCATED:
// the element does not fit (m_Value / m_Have tell what is there);
// TLV_UNKNOWN: def gives no layout for the identifier.
TlvStep TlvNext(const void* def, const uint8_t* bytes, size_t size, size_t pos, TlvElem& e);
// The RSL and BSSMAP layouts of libosmocore.
const void* RslTlvDef();
const void* BssmapTlvDef();

}  // namespace veyra::proto
