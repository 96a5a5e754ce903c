// The Abis RSL decoder (3GPP TS 48.058): element decoders, the message walk
// and the decode functions of the binary interpreter.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "CZynDecodeDevice.h"
#include "CZynExpandedMessage.h"
#include "CZynGSMLayer3Msg.h"
#include "CZynGenericHsMessage.h"
#include "IZynDataState.h"
#include "ZynByteCursor.h"
#include "ZypGSMAbis.h"
#include "protocols/ProtoCommon.h"

extern "C" {
#include <osmocom/gsm/tlv.h>
#include <osmocom/gsm/rsl.h>
}

using namespace veyra::proto;

namespace {

// Attributes the Abis decoders write, bound by name once.
struct AbisAttrs {
    ZynAttrId msgGroup = AttrId("ATTR_ID_GSM_ABIS_MSG_GROUP");
    ZynAttrId msgCode = AttrId("ATTR_ID_GSM_ABIS_MSG_CODE");
    ZynAttrId chanType = AttrId("ATTR_ID_GSM_ABIS_TDMA_CHAN_TYPE");
    ZynAttrId ts = AttrId("ATTR_ID_GSM_ABIS_TDMA_TS");
    ZynAttrId actType = AttrId("ATTR_ID_GSM_ABIS_ACTIVATION_TYPE");
    ZynAttrId spchDataInd = AttrId("ATTR_ID_GSM_ABIS_SPCH_DATA_IND");
    ZynAttrId chanRateType = AttrId("ATTR_ID_GSM_ABIS_CHAN_RATE_TYPE");
    ZynAttrId spchCoding = AttrId("ATTR_ID_GSM_ABIS_SPCH_CODING");
    ZynAttrId hoRef = AttrId("ATTR_ID_GSM_ABIS_HO_REF");
    ZynAttrId cause = AttrId("ATTR_ID_GSM_ABIS_CAUSE_VAL");
    ZynAttrId rlmCause = AttrId("ATTR_ID_GSM_ABIS_RLM_CAUSE_VAL");
    ZynAttrId bsPowerOrdered = AttrId("ATTR_ID_GSM_BSPOWERORDERED");
    ZynAttrId bsPowerActual = AttrId("ATTR_ID_GSM_BSPOWERACTUAL");
    ZynAttrId msPowerOrdered = AttrId("ATTR_ID_GSM_MSPOWERORDERED");
    ZynAttrId msPowerActual = AttrId("ATTR_ID_GSM_MSPOWERACTUAL");
    ZynAttrId taOrdered = AttrId("ATTR_ID_GSM_SERVTAORDERED");
    ZynAttrId taActual = AttrId("ATTR_ID_GSM_SERVTAACTUAL");
    ZynAttrId dlDtx = AttrId("ATTR_ID_GSM_DLDTXUSED");
    ZynAttrId ulLevFull = AttrId("ATTR_ID_GSM_ULRXLEVFULL");
    ZynAttrId ulLevSub = AttrId("ATTR_ID_GSM_ULRXLEVSUB");
    ZynAttrId ulQualFull = AttrId("ATTR_ID_GSM_ULRXQUALFULL");
    ZynAttrId ulQualSub = AttrId("ATTR_ID_GSM_ULRXQUALSUB");
    ZynAttrId dlLevFull = AttrId("ATTR_ID_GSM_SERVRXLEVFULL");
    ZynAttrId dlLevSub = AttrId("ATTR_ID_GSM_SERVRXLEVSUB");
    ZynAttrId dlLevEither = AttrId("ATTR_ID_GSM_SERVRXLEV_EITHER");
    ZynAttrId handsetMode = AttrId("ATTR_ID_HANDSETMODE");
};
const AbisAttrs& A() {
    static const AbisAttrs attrs;
    return attrs;
}

void WriteInt(IZynDataState* ds, ZynAttrId id, int32_t v) {
    if (IZynDataState* w = Writable(ds)) w->SetIntValue(id, v, 0, ZYN_TIME_CURRENT, 0);
}

const char* ElementName(uint8_t iei, char* buf, size_t size) {
    if (const char* n = GetAbisElementName(iei)) return n;
    std::snprintf(buf, size, "Element 0x%02X", iei);
    return buf;
}

// What the walk knows of the message while it decodes its elements.
struct RslContext {
    IZynDataState* ds = nullptr;
    CZynExpandedMessage* exp = nullptr;
    IZydCellRefs_Search* cells = nullptr;
    int technology = 0;
    int discriminator = -1;
    int messageType = -1;
    int chanCbits = -1;   // C-bits of the Channel Number, -1 none
    bool sacch = false;   // Link Identifier names the SACCH
    std::string l3Name;   // name of the first embedded layer-3 message
};

// 9.3.1 C-bits: channel description.
std::string ChannelText(int cbits, int tn) {
    uint8_t type = 0, subch = 0, ts = 0;
    const uint8_t nr = static_cast<uint8_t>(((cbits & 0x1F) << 3) | (tn & 7));
    std::string name;
    if (rsl_dec_chan_nr(nr, &type, &subch, &ts) == 0) {
        switch (type) {
            case RSL_CHAN_Bm_ACCHs: name = "TCH/F + ACCH"; break;
            case RSL_CHAN_Lm_ACCHs: name = zyFormat("TCH/H + ACCH, sub-channel %u", subch); break;
            case RSL_CHAN_SDCCH4_ACCH: name = zyFormat("SDCCH/4 + ACCH, sub-channel %u", subch); break;
            case RSL_CHAN_SDCCH8_ACCH: name = zyFormat("SDCCH/8 + ACCH, sub-channel %u", subch); break;
            case RSL_CHAN_BCCH: name = "BCCH"; break;
            case RSL_CHAN_RACH: name = "Uplink CCCH (RACH)"; break;
            case RSL_CHAN_PCH_AGCH: name = "Downlink CCCH (PCH + AGCH)"; break;
            default: break;
        }
    }
    if (name.empty()) name = zyFormat("channel 0x%02X", cbits & 0x1F);
    return zyFormat("%s, TS %d", name.c_str(), tn & 7);
}

int ModeForChannel(int cbits) {
    if (cbits == 1 || cbits == 2 || cbits == 3) return GSM_HSMODE_DEDICATED_TRAFFIC;
    if (cbits >= 4 && cbits <= 15) return GSM_HSMODE_DEDICATED_SIGNALLING;
    return -1;
}

// 9.3.7 / 48.008 3.2.2.10: algorithm identifier.
std::string AlgorithmText(int id) {
    if (id == 1) return "no encryption";
    if (id >= 2 && id <= 8) return zyFormat("A5/%d", id - 1);
    return zyFormat("algorithm 0x%02X", id);
}

const char* ActivationTypeText(int a) {
    switch (a & 7) {
        case 0: return "intra-cell channel change, immediate assignment procedure";
        case 1: return "intra-cell channel change, normal assignment procedure";
        case 2: return "inter-cell channel change, asynchronous handover procedure";
        case 3: return "inter-cell channel change, synchronous handover procedure";
        case 4: return "secondary channels, additional assignment procedure";
        case 5: return "secondary channels, multislot configuration";
        default: return "reserved";
    }
}

const char* ChannelRateTypeText(int v) {
    switch (v) {
        case 0x01: return "SDCCH";
        case 0x08: return "Full rate TCH channel Bm";
        case 0x09: return "Half rate TCH channel Lm";
        case 0x0A: return "Full rate TCH channel bi-directional Bm, multislot configuration";
        case 0x1A: return "Full rate TCH channel uni-directional downlink Bm, multislot configuration";
        case 0x18: return "Full rate TCH channel Bm, group call channel";
        case 0x19: return "Half rate TCH channel Lm, group call channel";
        case 0x28: return "Full rate TCH channel Bm, broadcast call channel";
        case 0x29: return "Half rate TCH channel Lm, broadcast call channel";
        default: return nullptr;
    }
}

const char* SpeechCodingText(int v) {
    switch (v) {
        case 0x01: return "GSM speech coding algorithm version 1";
        case 0x11: return "GSM speech coding algorithm version 2";
        case 0x21: return "GSM speech coding algorithm version 3";
        case 0x31: return "GSM speech coding algorithm version 4";
        case 0x09: return "GSM speech coding algorithm version 5";
        case 0x0D: return "GSM speech coding algorithm version 6";
        default: return nullptr;
    }
}

const char* RlmCauseText(int v) {
    switch (v) {
        case 0x01: return "timer T200 expired (N200+1) times";
        case 0x02: return "re-establishment request";
        case 0x03: return "unsolicited UA response";
        case 0x04: return "unsolicited DM response";
        case 0x05: return "unsolicited DM response, multiple frame established state";
        case 0x06: return "unsolicited supervisory response";
        case 0x07: return "sequence error";
        case 0x08: return "U-frame with incorrect parameters";
        case 0x09: return "S-frame with incorrect parameters";
        case 0x0A: return "I-frame with incorrect use of M bit";
        case 0x0B: return "I-frame with incorrect length";
        case 0x0C: return "frame not implemented";
        case 0x0D: return "SABM command, multiple frame established state";
        case 0x0E: return "SABM frame with information not allowed in this state";
        default: return nullptr;
    }
}

const char* SystemInfoTypeText(int v) {
    switch (v) {
        case 0x00: return "SYSTEM INFORMATION 8";
        case 0x01: return "SYSTEM INFORMATION 1";
        case 0x02: return "SYSTEM INFORMATION 2";
        case 0x03: return "SYSTEM INFORMATION 3";
        case 0x04: return "SYSTEM INFORMATION 4";
        case 0x05: return "SYSTEM INFORMATION 5";
        case 0x06: return "SYSTEM INFORMATION 6";
        case 0x07: return "SYSTEM INFORMATION 7";
        case 0x08: return "SYSTEM INFORMATION 16";
        case 0x09: return "SYSTEM INFORMATION 17";
        case 0x0A: return "SYSTEM INFORMATION 2bis";
        case 0x0B: return "SYSTEM INFORMATION 2ter";
        case 0x0D: return "SYSTEM INFORMATION 5bis";
        case 0x0E: return "SYSTEM INFORMATION 5ter";
        case 0x0F: return "SYSTEM INFORMATION 10";
        case 0x28: return "SYSTEM INFORMATION 13";
        default: return nullptr;
    }
}

// TDMA frame number fields of the Frame Number and Starting Time elements.
std::string FrameNumberText(const uint8_t* v) {
    const int t1 = v[0] >> 3;
    const int t3 = ((v[0] & 7) << 3) | (v[1] >> 5);
    const int t2 = v[1] & 0x1F;
    return zyFormat("T1' %d, T3 %d, T2 %d", t1, t3, t2);
}

// A message carried with its layer-2 pseudo length first (BCCH, AGCH).
void StripPseudoLength(const uint8_t*& v, size_t& len) {
    if (len >= 2 && (v[0] & 0x03) == 0x01 && (v[1] & 0x0F) == GSM_PD_RR) {
        ++v;
        --len;
    }
}

// Direction of the layer-3 message an RSL message carries: 0 down, 1 up, -1 not known.
int Layer3Direction(const RslContext& c) {
    if ((c.discriminator & 0xFE) == 0x02) {
        switch (c.messageType & 0x7F) {
            case 0x01: case 0x04: case 0x0A: return 0;  // requests: BSC to MS
            case 0x02: case 0x05: case 0x06: case 0x0B: return 1;  // indications: MS to BSC
            default: return -1;
        }
    }
    if ((c.messageType & 0x7F) == 0x28) return 1;  // Measurement Result: the MS report
    return 0;  // the other messages that carry one are BSC to BTS
}

int Layer3Channel(const RslContext& c) {
    if (c.sacch || (c.messageType & 0x7F) == 0x28) return GSM_CHAN_SACCH;
    if (c.chanCbits >= 1 && c.chanCbits <= 3) return GSM_CHAN_FACCH;
    if (c.chanCbits >= 4 && c.chanCbits <= 15) return GSM_CHAN_SDCCH;
    if (c.chanCbits == 0x10) return GSM_CHAN_BCCH;
    if (c.chanCbits == 0x12) return GSM_CHAN_PCH;
    return GSM_CHAN_UNKNOWN;
}

void Layer3(RslContext& c, const uint8_t* v, size_t len, int direction, int channel, int apply) {
    if (len == 0) return;
    std::string name = ExpandLayer3(v, len, direction, channel, apply, c.ds, *c.exp, c.cells, c.technology);
    if (c.l3Name.empty()) c.l3Name = name;
}

// Uplink Measurements value (9.3.25).
void UplinkMeasurements(IZynDataState* ds, CZynExpandedMessage& exp, const uint8_t* v, size_t len, bool join) {
    if (len < 3) {
        LineAs(join, exp, "Uplink Measurements: %zu octets, too short", len);
        return;
    }
    const int dtx = (v[0] >> 6) & 1;
    const int full = v[0] & 0x3F, sub = v[1] & 0x3F;
    const int qFull = (v[2] >> 3) & 7, qSub = v[2] & 7;
    if (IZynDataState* w = Writable(ds)) {
        w->SetIntValue(A().dlDtx, dtx, 0, ZYN_TIME_CURRENT, 0);
        w->SetIntValue(A().ulLevFull, full, 0, ZYN_TIME_CURRENT, 0);
        w->SetIntValue(A().ulLevSub, sub, 0, ZYN_TIME_CURRENT, 0);
        w->SetIntValue(A().ulQualFull, qFull, 0, ZYN_TIME_CURRENT, 0);
        w->SetIntValue(A().ulQualSub, qSub, 0, ZYN_TIME_CURRENT, 0);
    }
    LineAs(join, exp,
                             "Uplink Measurements: DTX %s, RxLev Full %d (%d dBm), RxLev Sub %d (%d dBm), "
                             "RxQual Full %d, RxQual Sub %d",
                             dtx ? "used" : "not used", full, full - 110, sub, sub - 110, qFull, qSub);
    if (len > 3) LineAs(join, exp, "  Supplementary measurement information: %s", Hex(v + 3, len - 3).c_str());
}

// One element of an RSL message, its value v of len octets (all there).
void DecodeElement(RslContext& c, uint8_t iei, const uint8_t* v, size_t len) {
    CZynExpandedMessage& exp = *c.exp;
    char nb[24];
    const char* name = ElementName(iei, nb, sizeof nb);
    const AbisAttrs& at = A();
    const int type = c.messageType & 0x7F;
    switch (iei) {
        case 0x01:  // Channel Number
            if (len < 1) break;
            c.chanCbits = v[0] >> 3;
            WriteInt(c.ds, at.chanType, v[0] >> 3);
            WriteInt(c.ds, at.ts, v[0] & 7);
            Line(exp, "Channel Number: %s", GetAbisChannelNumberText(v[0]).c_str());
            return;
        case 0x02:  // Link Identifier
            if (len < 1) break;
            c.sacch = ((v[0] >> 6) & 3) == 1;
            Line(exp, "Link Identifier: %s, SAPI %d%s", c.sacch ? "SACCH" : "main signalling channel (FACCH or SDCCH)",
                 v[0] & 7, (v[0] & 0x20) ? ", not applicable" : "");
            return;
        case 0x03:  // Activation Type
            if (len < 1) break;
            WriteInt(c.ds, at.actType, v[0] & 7);
            Line(exp, "Activation Type: %s%s", ActivationTypeText(v[0]), (v[0] & 0x80) ? ", reactivation" : "");
            return;
        case 0x04: {  // BS Power
            if (len < 1) break;
            const int level = v[0] & 0x0F;
            WriteInt(c.ds, type == 0x28 ? at.bsPowerActual : at.bsPowerOrdered, level);
            Line(exp, "BS Power: level %d (Pn - %d dB)%s", level, 2 * level, (v[0] & 0x10) ? ", fast power control" : "");
            return;
        }
        case 0x05: {  // Channel Identification: Channel Description and Mobile Allocation with their identifiers
            Line(exp, "Channel Identification:");
            IndentScope nest(exp);
            CZynGSMLayer3Msg l3(c.ds, c.cells, GSM_DECODE_ELEMENTS);
            size_t p = 0;
            if (len >= 4) {
                l3.ExpandChannelDesc(v + 1, 1, exp, "", 3);
                p = 4;
            }
            if (p + 2 <= len) {
                l3.ExpandMobileAllocation(v + p + 1, 1, exp, "", static_cast<int>(len - p - 1));
            } else if (p < len) {
                Line(exp, "%s", Hex(v + p, len - p).c_str());
            }
            return;
        }
        case 0x06: {  // Channel Mode
            if (len < 4) break;
            WriteInt(c.ds, at.spchDataInd, v[1]);
            WriteInt(c.ds, at.chanRateType, v[2]);
            WriteInt(c.ds, at.spchCoding, v[3]);
            const char* ind = v[1] == 1 ? "speech" : v[1] == 2 ? "data" : v[1] == 3 ? "signalling" : "reserved";
            const char* rate = ChannelRateTypeText(v[2]);
            std::string coding;
            if (v[1] == 1) {
                const char* s = SpeechCodingText(v[3]);
                coding = s ? s : zyFormat("speech coding 0x%02X", v[3]);
            } else if (v[1] == 2) {
                coding = zyFormat("%s data rate 0x%02X", (v[3] & 0x40) ? "non-transparent" : "transparent", v[3] & 0x3F);
            } else if (v[1] == 3) {
                coding = v[3] == 0 ? "no resources required" : zyFormat("0x%02X", v[3]);
            } else {
                coding = zyFormat("0x%02X", v[3]);
            }
            Line(exp, "Channel Mode: %s, %s, %s, DTX downlink %s, uplink %s", ind,
                 rate ? rate : zyFormat("channel rate and type 0x%02X", v[2]).c_str(), coding.c_str(),
                 (v[0] & 2) ? "on" : "off", (v[0] & 1) ? "on" : "off");
            if (len > 4) Line(exp, "  %s", Hex(v + 4, len - 4).c_str());
            return;
        }
        case 0x07:  // Encryption Information
            if (len < 1) break;
            Line(exp, "Encryption Information: %s%s%s", AlgorithmText(v[0]).c_str(), len > 1 ? ", key " : "",
                 len > 1 ? Hex(v + 1, len - 1).c_str() : "");
            return;
        case 0x08:  // Frame Number
        case 0x17:  // Starting Time
            if (len < 2) break;
            Line(exp, "%s: %s", name, FrameNumberText(v).c_str());
            return;
        case 0x09:  // Handover Reference
            if (len < 1) break;
            WriteInt(c.ds, at.hoRef, v[0]);
            Line(exp, "Handover Reference: %u", v[0]);
            return;
        case 0x0A: {  // L1 Information
            if (len < 2) break;
            const int power = v[0] >> 3, ta = v[1] >> 2;
            WriteInt(c.ds, at.msPowerActual, power);
            WriteInt(c.ds, at.taActual, ta);
            Line(exp, "L1 Information: MS power level %d, actual timing advance %d%s", power, ta,
                 (v[0] & 0x04) ? ", fast power control" : "");
            return;
        }
        case 0x0B:  // L3 Information
            Line(exp, "L3 Information: %zu octets", len);
            Layer3(c, v, len, Layer3Direction(c), Layer3Channel(c),
                   ((c.discriminator & 0xFE) == 0x0C || type == 0x1A) ? 0 : 1);
            return;
        case 0x0C: {  // MS Identity (the value is a mobile identity)
            CZynGSMLayer3Msg l3(c.ds, c.cells, GSM_DECODE_ELEMENTS);
            int pos = 0;
            const size_t before = exp.m_Detail.size();
            std::string id = l3.ExpandMobileIdIEI(v, pos, exp, 0, static_cast<int>(len));
            if (exp.m_Detail.size() == before)
                Line(exp, "MS Identity: %s", id.empty() ? Hex(v, len).c_str() : id.c_str());
            return;
        }
        case 0x0D: {  // MS Power
            if (len < 1) break;
            const int level = v[0] & 0x1F;
            WriteInt(c.ds, at.msPowerOrdered, level);
            Line(exp, "MS Power: level %d%s", level, (v[0] & 0x20) ? ", fast power control" : "");
            return;
        }
        case 0x0E:  // Paging Group
        case 0x11:  // Access Delay
        case 0x1B:  // Measurement Result Number
            if (len < 1) break;
            Line(exp, "%s: %u", name, v[0]);
            return;
        case 0x0F:  // Paging Load
            if (len < 2) break;
            Line(exp, "Paging Load: paging buffer space %u", (v[0] << 8) | v[1]);
            return;
        case 0x13: {  // Request Reference
            if (len < 3) break;
            CZynGSMLayer3Msg::DecodeRRChannelRequest(v[0], Writable(c.ds));
            Line(exp, "Request Reference: RA 0x%02X (%s), %s", v[0], CZynGSMLayer3Msg::ExpandEstablishmentCauseIEI(v[0]),
                 FrameNumberText(v + 1).c_str());
            return;
        }
        case 0x14:  // Release Mode
            if (len < 1) break;
            Line(exp, "Release Mode: %s", (v[0] & 1) ? "local end release" : "normal release");
            return;
        case 0x15: {  // Resource Information: channel number and interference level pairs
            Line(exp, "Resource Information:");
            for (size_t i = 0; i + 2 <= len; i += 2)
                Line(exp, "  %s: interference band %d", GetAbisChannelNumberText(v[i]).c_str(), v[i + 1] >> 5);
            if (len % 2) Line(exp, "  %s", Hex(v + len - 1, 1).c_str());
            return;
        }
        case 0x16: {  // RLM Cause
            if (len < 1) break;
            WriteInt(c.ds, at.rlmCause, v[0] & 0x7F);
            const char* t = RlmCauseText(v[0] & 0x7F);
            Line(exp, "RLM Cause: %s (%d)", t ? t : "reserved", v[0] & 0x7F);
            return;
        }
        case 0x18: {  // Timing Advance
            if (len < 1) break;
            WriteInt(c.ds, at.taOrdered, v[0] & 0x3F);
            Line(exp, "Timing Advance: %d", v[0] & 0x3F);
            return;
        }
        case 0x19:  // Uplink Measurements
            UplinkMeasurements(c.ds, exp, v, len, false);
            return;
        case 0x1A: {  // Cause
            if (len < 1) break;
            const int cause = v[0] & 0x7F;
            WriteInt(c.ds, at.cause, cause);
            const char* t = GetAbisCauseText(cause);
            Line(exp, "Cause: %s (%d)%s%s", t ? t : "reserved", cause, len > 1 ? ", diagnostics " : "",
                 len > 1 ? Hex(v + 1, len - 1).c_str() : "");
            return;
        }
        case 0x1E: {  // System Info Type
            if (len < 1) break;
            const char* t = SystemInfoTypeText(v[0]);
            Line(exp, "System Info Type: %s", t ? t : zyFormat("0x%02X", v[0]).c_str());
            return;
        }
        case 0x25:  // MS Timing Offset
            if (len < 1) break;
            Line(exp, "MS Timing Offset: %d", static_cast<int>(v[0] & 0x7F) - 63);
            return;
        case 0x27: {  // Full BCCH Information
            Line(exp, "Full BCCH Information: %zu octets", len);
            const uint8_t* m = v;
            size_t n = len;
            StripPseudoLength(m, n);
            Layer3(c, m, n, 0, GSM_CHAN_BCCH, 0);
            return;
        }
        case 0x28:  // Channel Needed
            if (len < 1) break;
            {
                static const char* const kNeeded[] = {"any channel", "SDCCH", "TCH/F (full rate)", "TCH/H or TCH/F"};
                Line(exp, "Channel Needed: %s", kNeeded[v[0] & 3]);
            }
            return;
        case 0x2B: {  // Full Immediate Assign Info
            Line(exp, "Full Immediate Assign Info: %zu octets", len);
            const uint8_t* m = v;
            size_t n = len;
            StripPseudoLength(m, n);
            Layer3(c, m, n, 0, GSM_CHAN_AGCH, 0);
            return;
        }
        case 0x2C: {  // SACCH Information: count, then type, length and message each
            if (len < 1) break;
            Line(exp, "SACCH Information: %u messages", v[0]);
            size_t p = 1;
            for (unsigned i = 0; i < v[0]; ++i) {
                if (p + 2 > len || p + 2 + v[p + 1] > len) {
                    Line(exp, "  SACCH Information: message %u truncated: %s", i + 1, Hex(v + p, len - p).c_str());
                    return;
                }
                const char* t = SystemInfoTypeText(v[p]);
                Line(exp, "  %s, %u octets", t ? t : zyFormat("type 0x%02X", v[p]).c_str(), v[p + 1]);
                const uint8_t* m = v + p + 2;
                size_t n = v[p + 1];
                StripPseudoLength(m, n);
                Layer3(c, m, n, 0, GSM_CHAN_SACCH, 0);
                p += 2 + v[p + 1];
            }
            if (p < len) Line(exp, "  %s", Hex(v + p, len - p).c_str());
            return;
        }
        case 0x35:  // Main Channel Reference
            if (len < 1) break;
            Line(exp, "Main Channel Reference: TS %d", v[0] & 7);
            return;
        case 0x36: {  // MultiRate Configuration (TS 44.018 10.5.2.21aa)
            if (len < 2) break;
            static const char* const kModes[] = {"4.75", "5.15", "5.90", "6.70", "7.40", "7.95", "10.2", "12.2"};
            std::string set;
            for (int b = 7; b >= 0; --b)
                if (v[1] & (1 << b)) set += std::string(set.empty() ? "" : ", ") + kModes[b];
            Line(exp, "MultiRate Configuration: version %d, ICMI %d, start mode %d, codec modes %s kbit/s", v[0] >> 5,
                 (v[0] >> 3) & 1, v[0] & 3, set.empty() ? "none" : set.c_str());
            if (len > 2) Line(exp, "  thresholds and hystereses: %s", Hex(v + 2, len - 2).c_str());
            return;
        }
        case 0x37:  // MultiRate Control
            if (len < 1) break;
            Line(exp, "MultiRate Control: TFO %s, RAE %d, PRE %d", (v[0] & 1) ? "disabled" : "enabled", (v[0] >> 1) & 3,
                 (v[0] >> 3) & 1);
            return;
        default:
            break;
    }
    Line(exp, "%s: %s", name, len ? Hex(v, len).c_str() : "(empty)");
}

// The bytes of an interpreter message at a byte-aligned bit position, or false.
bool ElementAt(int32_t bitPosition, const CZynGenericHsMessage& msg, size_t need, const uint8_t*& p, size_t& have) {
    if (bitPosition < 0 || (bitPosition & 7) != 0) return false;
    const size_t pos = static_cast<size_t>(bitPosition) / 8;
    const size_t n = msg.GetMsgLen();
    if (pos >= n || n - pos < need) return false;
    p = msg.GetBuf() + pos;
    have = n - pos;
    return true;
}

int TechnologyOf(CZynDecodeDevice* device) { return device ? device->GetTypeInfo().TechnologyCode : 0; }

}  // namespace

std::string GetAbisChannelNumberText(uint8_t channelNumber) { return ChannelText(channelNumber >> 3, channelNumber & 7); }

// ---- decode functions ----

int32_t DecodeChannelNumber(int32_t bitPosition, const CZynFrameSegmentStruct&, const CZynGenericHsMessage& msg,
                            IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice*, IZydCellRefs_Search*) {
    const uint8_t* p = nullptr;
    size_t have = 0;
    if (!ElementAt(bitPosition, msg, 2, p, have)) return bitPosition;
    WriteInt(ds, A().chanType, p[1] >> 3);
    WriteInt(ds, A().ts, p[1] & 7);
    JoinLine(exp, "Channel Number: %s", GetAbisChannelNumberText(p[1]).c_str());
    return bitPosition + 16;
}

int32_t DecodeEncryptionInfo(int32_t bitPosition, const CZynFrameSegmentStruct&, const CZynGenericHsMessage& msg,
                             IZynDataState*, CZynExpandedMessage& exp, CZynDecodeDevice*, IZydCellRefs_Search*) {
    const uint8_t* p = nullptr;
    size_t have = 0;
    if (!ElementAt(bitPosition, msg, 2, p, have)) return bitPosition;
    const size_t len = p[1];
    if (len < 1 || have - 2 < len) return bitPosition;
    JoinLine(exp, "Encryption Information: %s%s%s", AlgorithmText(p[2]).c_str(), len > 1 ? ", key " : "",
             len > 1 ? Hex(p + 3, len - 1).c_str() : "");
    return bitPosition + 16 + 8 * static_cast<int32_t>(len);
}

int32_t UplinkMeasurementsCP(int32_t bitPosition, const CZynFrameSegmentStruct&, const CZynGenericHsMessage& msg,
                             IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice*, IZydCellRefs_Search*) {
    const uint8_t* p = nullptr;
    size_t have = 0;
    if (!ElementAt(bitPosition, msg, 2, p, have)) return bitPosition;
    const size_t len = p[1];
    if (len < 3 || have - 2 < len) return bitPosition;
    UplinkMeasurements(ds, exp, p + 2, len, true);
    CalcULDLRxLevRxQual(ds);
    return bitPosition + 16 + 8 * static_cast<int32_t>(len);
}

int32_t AirGSML3InfoAbis(int32_t bitPosition, const CZynFrameSegmentStruct&, const CZynGenericHsMessage& msg,
                         IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice* device,
                         IZydCellRefs_Search* cells) {
    const uint8_t* p = nullptr;
    size_t have = 0;
    if (!ElementAt(bitPosition, msg, 3, p, have)) return bitPosition;
    const size_t len = (static_cast<size_t>(p[1]) << 8) | p[2];
    if (have - 3 < len) return bitPosition;
    JoinLine(exp, "L3 Information: %zu octets", len);
    if (exp.m_WantDetail) exp.m_Detail += exp.LineEnd();
    ExpandLayer3(p + 3, len, -1, GSM_CHAN_UNKNOWN, 1, ds, exp, cells, TechnologyOf(device));
    return bitPosition + 24 + 8 * static_cast<int32_t>(len);
}

void CalcULDLRxLevRxQual(IZynDataState* ds) {
    IZynDataState* w = Writable(ds);
    if (!w) return;
    const int32_t now = w->GetCurrentMessageNumber();
    // A value this message wrote (a carried one belongs to an earlier report).
    auto current = [&](ZynAttrId id, int32_t& out) {
        ZynRetVal v;
        if (w->GetValue(v, id, 0, ZYN_TIME_CURRENT) != 0 || !v.IsHeld() || v.m_Stamp != now) return false;
        out = v.AsInt();
        return true;
    };
    int32_t full = 0, sub = 0, dtx = 0;
    const bool hasFull = current(A().dlLevFull, full);
    const bool hasSub = current(A().dlLevSub, sub);
    const bool dtxUsed = current(A().dlDtx, dtx) && dtx != 0;  // the BTS used DTX on the downlink
    if (hasSub && (dtxUsed || !hasFull))
        w->SetIntValue(A().dlLevEither, sub, 0, ZYN_TIME_CURRENT, 0);
    else if (hasFull)
        w->SetIntValue(A().dlLevEither, full, 0, ZYN_TIME_CURRENT, 0);
}

// ---- whole messages ----

ZysRetc DecodeAbisRslMessage(const uint8_t* bytes, size_t length, IZynDataState* ds, CZynExpandedMessage& exp,
                             IZydCellRefs_Search* cells, int technology) {
    if (!bytes || length == 0) {
        Title(exp, "Abis empty message");
        Line(exp, "Abis: empty message");
        return ZYS_END_OR_LENGTH;
    }
    RslContext c;
    c.ds = ds;
    c.exp = &exp;
    c.cells = cells;
    c.technology = technology;
    c.discriminator = bytes[0];
    const char* group = GetAbisMessageGroupName(bytes[0]);
    if (length < 2) {
        Title(exp, "Abis %s", group ? group : "message");
        Line(exp, "Abis: message truncated after the message discriminator 0x%02X: %s", bytes[0], Hex(bytes, length).c_str());
        return ZYS_END_OR_LENGTH;
    }
    c.messageType = bytes[1];
    const int type = bytes[1] & 0x7F;
    WriteInt(ds, A().msgGroup, bytes[0] >> 1);
    WriteInt(ds, A().msgCode, type);
    const char* name = GetAbisMessageName(bytes[0], bytes[1]);
    const std::string shown = name ? std::string(name) : zyFormat("Unknown message 0x%02X", type);
    Line(exp, "Abis %s: %s (discriminator 0x%02X, type 0x%02X), %zu octets", group ? group : "unknown group",
         shown.c_str(), bytes[0], type, length);

    ZysRetc rc = ZYS_OK;
    size_t pos = 2;
    TlvElem e;
    while (true) {
        const TlvStep step = TlvNext(RslTlvDef(), bytes, length, pos, e);
        if (step == TLV_END) break;
        char nb[24];
        const char* en = ElementName(e.m_Iei, nb, sizeof nb);
        if (step == TLV_UNKNOWN) {
            Line(exp, "%s: layout not known, the rest is not decoded: %s", en, Hex(bytes + pos, length - pos).c_str());
            break;
        }
        if (step == TLV_TRUNCATED) {
            if (e.m_Length > 0)
                Line(exp, "%s: truncated (%zu of %zu octets): %s", en, e.m_Have, e.m_Length,
                     Hex(bytes + pos, length - pos).c_str());
            else
                Line(exp, "%s: truncated before its length: %s", en, Hex(bytes + pos, length - pos).c_str());
            Line(exp, "Abis message truncated");
            rc = ZYS_END_OR_LENGTH;
            break;
        }
        DecodeElement(c, e.m_Iei, bytes + e.m_Value, e.m_Length);
        if (e.m_End <= pos) break;  // cannot happen: every element has its identifier octet
        pos = e.m_End;
    }

    if (type == 0x21 && (bytes[0] & 0xFE) == 0x08) {  // Channel Activation: the mobile goes dedicated
        const int mode = ModeForChannel(c.chanCbits);
        if (mode >= 0) WriteInt(ds, A().handsetMode, mode);
    }
    if (type == 0x28 && (bytes[0] & 0xFE) == 0x08) CalcULDLRxLevRxQual(ds);

    if (c.l3Name.empty())
        Title(exp, "Abis %s", shown.c_str());
    else
        Title(exp, "Abis %s: %s", shown.c_str(), c.l3Name.c_str());
    return rc;
}
