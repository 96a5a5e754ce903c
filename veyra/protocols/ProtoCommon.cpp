#include "protocols/ProtoCommon.h"

#include <cstdio>

#include "CZynGSMLayer3Msg.h"
#include "zyUtils.h"

#include <stddef.h>

#include "ZynByteCursor.h"

extern "C" {
#include <osmocom/gsm/gsm23003.h>
#include <osmocom/gsm/tlv.h>
#include <osmocom/gsm/rsl.h>
// gsm0808.h is not valid C++; the one function used here:
const struct tlv_definition* gsm0808_att_tlvdef(void);
}

namespace veyra::proto {

std::string Hex(const uint8_t* bytes, size_t count) {
    if (!bytes || count == 0) return std::string();
    return zyHexByteStrFromArray(bytes, count, true, " ");
}

__attribute__((format(printf, 3, 0))) static void AppendLine(CZynExpandedMessage& exp, bool join, const char* fmt,
                                                               va_list args) {
    if (!exp.m_WantDetail) return;
    std::string& d = exp.m_Detail;
    if (join && !exp.DetailEmpty() && !exp.DetailEndsLine()) AppendLineEnd(exp);
    d += exp.m_Indent;
    zyAppendV(d, fmt, args);
    if (!join) AppendLineEnd(exp);
}

void Line(CZynExpandedMessage& exp, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    AppendLine(exp, false, fmt, args);
    va_end(args);
}

void JoinLine(CZynExpandedMessage& exp, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    AppendLine(exp, true, fmt, args);
    va_end(args);
}

void LineAs(bool join, CZynExpandedMessage& exp, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    AppendLine(exp, join, fmt, args);
    va_end(args);
}

void Title(CZynExpandedMessage& exp, const char* fmt, ...) {
    if (!exp.m_WantTitle) return;
    va_list args;
    va_start(args, fmt);
    zyAppendV(exp.m_Title, fmt, args);
    va_end(args);
}

std::string ExpandLayer3(const uint8_t* bytes, size_t length, int direction, int channel, int apply,
                         IZynDataState* ds, CZynExpandedMessage& exp, IZydCellRefs_Search* cells, int technology) {
    if (!bytes || length == 0) return std::string();
    const int len = length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(length);
    CZynGSMLayer3Msg l3(bytes, len, direction, -1, -1L, static_cast<eGsmChannelCode>(channel), technology, ds,
                        cells, GSM_DECODE_FULL, -2);
    const char* name = l3.GetMsgText(1, 1);
    std::string result = name ? name : "";
    IndentScope nest(exp);
    l3.ExpandMsg(apply, exp, true, true);
    return result;
}

void DecodePlmn(const uint8_t* bcd, int& mcc, int& mnc, bool& mnc3) {
    osmo_plmn_id plmn{};
    osmo_plmn_from_bcd(bcd, &plmn);
    mcc = plmn.mcc;
    mnc = plmn.mnc;
    mnc3 = plmn.mnc_3_digits;
}

std::string FormatMnc(int mnc, bool mnc3) { return zyFormat(mnc3 ? "%03d" : "%02d", mnc); }

const void* RslTlvDef() { return &rsl_att_tlvdef; }
const void* BssmapTlvDef() { return gsm0808_att_tlvdef(); }

TlvStep TlvNext(const void* defp, const uint8_t* bytes, size_t size, size_t pos, TlvElem& e) {
    e = TlvElem();
    e.m_Start = pos;
    if (!bytes || pos >= size) return TLV_END;
    const tlv_definition& def = *static_cast<const tlv_definition*>(defp);
    ZynByteCursor c(bytes, size, pos);
    uint8_t tag = 0;
    c.U8(tag);
    e.m_Iei = tag;
    size_t len = 0;
    if (def.def[tag & 0xF0].type == TLV_TYPE_SINGLE_TV) {
        // the value is the low nibble of the identifier octet itself
        e.m_Iei = tag & 0xF0;
        e.m_Value = pos;
        e.m_Length = e.m_Have = 1;
        e.m_End = pos + 1;
        return TLV_OK;
    }
    switch (def.def[tag].type) {
        case TLV_TYPE_T: len = 0; break;
        case TLV_TYPE_TV: len = 1; break;
        case TLV_TYPE_FIXED: len = def.def[tag].fixed_len; break;
        case TLV_TYPE_TLV: {
            uint8_t l = 0;
            if (!c.U8(l)) { e.m_Value = c.Pos(); return TLV_TRUNCATED; }
            len = l;
            break;
        }
        case TLV_TYPE_TL16V: {
            uint16_t l = 0;
            if (!c.U16BE(l)) { e.m_Value = size; return TLV_TRUNCATED; }
            len = l;
            break;
        }
        case TLV_TYPE_TvLV: {
            uint8_t l = 0;
            if (!c.U8(l)) { e.m_Value = size; return TLV_TRUNCATED; }
            if (l & 0x80) {
                len = l & 0x7F;
            } else {
                uint8_t l2 = 0;
                if (!c.U8(l2)) { e.m_Value = size; return TLV_TRUNCATED; }
                len = (static_cast<size_t>(l) << 8) | l2;
            }
            break;
        }
        default: e.m_Value = c.Pos(); return TLV_UNKNOWN;
    }
    e.m_Value = c.Pos();
    e.m_Length = len;
    const size_t have = size - e.m_Value;
    if (have < len) {
        e.m_Have = have;
        e.m_End = size;
        return TLV_TRUNCATED;
    }
    e.m_Have = len;
    e.m_End = e.m_Value + len;
    return TLV_OK;
}

}  // namespace veyra::proto
