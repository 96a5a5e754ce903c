// Shared pieces of the GSM layer-3 library: attribute binding, text and
// writer helpers, the bounded element walk over libosmocore's TLV layouts,
// location areas and frequency lists.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GSMLayer3Internal.h"
#include "protocols/ProtoCommon.h"
#include "IZynSchemaAccessor.h"
#include "zyUtils.h"

extern "C" {
#include <osmocom/gsm/gsm23003.h>
#include <osmocom/gsm/gsm48.h>
#include <osmocom/gsm/gsm48_ie.h>
#include <osmocom/gsm/sysinfo.h>
#include <osmocom/gsm/tlv.h>
}

namespace veyra::gsm {

namespace {
// Resolves an attribute name to its numeric id at run time. The writers and LastInt below read an
// id of 0 as "no such attribute" and skip it.
ZynAttrId Bind(const char* name) { return GetSchemaDefsDynamic()->GetAttributeId(name); }
}  // namespace

// The ids are looked up once, on the first call, and kept for the life of the process. The schema
// therefore has to know these names before anything calls Attrs(). C++ guards the initialisation
// of a local static, so simultaneous first calls from several threads still run the lambda once.
const L3Attrs& Attrs() {
    static const L3Attrs a = [] {
        // Starts from zeroed ids: a field added to L3Attrs without a Bind line here stays 0, and
        // the Put functions then skip it silently.
        L3Attrs r{};
        r.HandsetMode = Bind("ATTR_ID_HANDSETMODE");
        r.HsMode = Bind("ATTR_ID_GSM_HS_MODE");
        r.RrCause = Bind("ATTR_ID_GSM_RR_CAUSE_CODE");
        r.MmCause = Bind("ATTR_ID_GSM_MM_CAUSE_CODE");
        r.CcCause = Bind("ATTR_ID_GSM_CC_CAUSE_CODE");
        r.CallReleased = Bind("ATTR_ID_GSM_CALL_RELEASED");
        r.CallDropped = Bind("ATTR_ID_GSM_CALL_DROPPED");
        r.OutgoingSetupOk = Bind("ATTR_ID_GSM_OUTGOING_CALL_SETUP_OK");
        r.IncomingSetupOk = Bind("ATTR_ID_GSM_INCOMING_CALL_SETUP_OK");
        r.OutgoingSetupFail = Bind("ATTR_ID_GSM_OUTGOING_CALL_SETUP_FAILURE");
        r.IncomingSetupFail = Bind("ATTR_ID_GSM_INCOMING_CALL_SETUP_FAILURE");
        r.HandoffOk = Bind("ATTR_ID_GSM_HANDOFF_OK");
        r.HandoffFail = Bind("ATTR_ID_GSM_HANDOFF_FAIL");
        r.AssignmentOk = Bind("ATTR_ID_GSM_ASSIGNMENT_OK");
        r.AssignmentFail = Bind("ATTR_ID_GSM_ASSIGNMENT_FAIL");
        r.LocUpdOk = Bind("ATTR_ID_GSM_LOCATION_UPDATE_OK");
        r.LocUpdFail = Bind("ATTR_ID_GSM_LOCATION_UPDATE_FAIL");
        r.ServMcc = Bind("ATTR_ID_GSM_SERVMCC");
        r.ServMnc = Bind("ATTR_ID_GSM_SERVMNC");
        r.ServLac = Bind("ATTR_ID_GSM_SERVLAC");
        r.ServCi = Bind("ATTR_ID_GSM_SERVCI");
        r.ServBcch = Bind("ATTR_ID_GSM_SERVBCCH");
        r.ServBsic = Bind("ATTR_ID_GSM_SERVBSIC");
        r.ServTch = Bind("ATTR_ID_GSM_SERVTCH");
        r.ServTimeslot = Bind("ATTR_ID_GSM_SERVTIMESLOT");
        r.ServTsc = Bind("ATTR_ID_GSM_SERVTRAININGSEQ");
        r.ServChannelType = Bind("ATTR_ID_GSM_SERVCHANNELTYPE");
        r.ServSubCh = Bind("ATTR_ID_GSM_SERV_SUB_CH_NO");
        r.ServIsHopping = Bind("ATTR_ID_GSM_SERVISHOPPING");
        r.ServMaio = Bind("ATTR_ID_GSM_SERVMAIO");
        r.ServHsn = Bind("ATTR_ID_GSM_SERVHSN");
        r.ServTaActual = Bind("ATTR_ID_GSM_SERVTAACTUAL");
        r.ServPowerOrdered = Bind("ATTR_ID_GSM_SERVPOWERORDERED");
        r.MsPowerActual = Bind("ATTR_ID_GSM_MSPOWERACTUAL");
        r.ServFcs = Bind("ATTR_ID_GSM_SERVFCS");
        r.ServDtxUsed = Bind("ATTR_ID_GSM_SERVDTXUSED");
        r.ServMeasInvalid = Bind("ATTR_ID_GSM_SERVMEASINVALID");
        r.ServRxLevFull = Bind("ATTR_ID_GSM_SERVRXLEVFULL");
        r.ServRxLevSub = Bind("ATTR_ID_GSM_SERVRXLEVSUB");
        r.ServRxQualFull = Bind("ATTR_ID_GSM_SERVRXQUALFULL");
        r.ServRxQualSub = Bind("ATTR_ID_GSM_SERVRXQUALSUB");
        r.ServRxLevEither = Bind("ATTR_ID_GSM_SERVRXLEV_EITHER");
        r.BaUsed = Bind("ATTR_ID_GSM_BA_USED");
        r.DedicatedMeas = Bind("ATTR_ID_GSM_DEDICATED_MEAS");
        r.TargetTch = Bind("ATTR_ID_GSM_TARGETTCH");
        r.TargetTimeslot = Bind("ATTR_ID_GSM_TARGETTIMESLOT");
        r.TargetTsc = Bind("ATTR_ID_GSM_TARGETTRAININGSEQ");
        r.TargetChannelType = Bind("ATTR_ID_GSM_TARGETCHANNELTYPE");
        r.TargetSubCh = Bind("ATTR_ID_GSM_TARGET_SUB_CH_NO");
        r.TargetIsHopping = Bind("ATTR_ID_GSM_TARGETISHOPPING");
        r.TargetMaio = Bind("ATTR_ID_GSM_TARGETMAIO");
        r.TargetHsn = Bind("ATTR_ID_GSM_TARGETHSN");
        r.CellBaList = Bind("ATTR_ID_GSM_CELLBALIST");
        r.NumInCellBaList = Bind("ATTR_ID_GSM_NUMINCELLBALIST");
        r.CellCaList = Bind("ATTR_ID_GSM_CELLCALIST");
        r.NumInCellCaList = Bind("ATTR_ID_GSM_NUMINCELLCALIST");
        r.CellMaList = Bind("ATTR_ID_GSM_CELLMALIST");
        r.NumInCellMaList = Bind("ATTR_ID_GSM_NUMINCELLMALIST");
        r.CellNccPermitted = Bind("ATTR_ID_GSM_CELLNCCPERMITTED");
        r.CellNumNccPermitted = Bind("ATTR_ID_GSM_CELLNUMNCCPERMITTED");
        r.CellPowerControl = Bind("ATTR_ID_GSM_CELLPOWERCONTROL");
        r.CellDtxBcch = Bind("ATTR_ID_GSM_CELLDTXUSAGEBCCH");
        r.CellDtxSacch = Bind("ATTR_ID_GSM_CELLDTXUSAGESACCH");
        r.CellMaxRadioLinkTimeout = Bind("ATTR_ID_GSM_CELLMAXRADIOLINKTIMEOUT");
        r.CellReselectHyst = Bind("ATTR_ID_GSM_CELLRESELECTHYST");
        r.CellRxLevAccessMin = Bind("ATTR_ID_GSM_CELLRXLEVACCESSMIN");
        r.CellMaxRetrans = Bind("ATTR_ID_GSM_CELLMAXRETRANS");
        r.CellBarAccess = Bind("ATTR_ID_GSM_CELLBARACCESS");
        r.CellReselectAllowed = Bind("ATTR_ID_GSM_CELLRESELECTALLOWED");
        r.CellEmergencyAllowed = Bind("ATTR_ID_GSM_CELLEMERGENCYALLOWED");
        r.CellTxInteger = Bind("ATTR_ID_GSM_CELLTXINTEGER");
        r.MsTxPowerMaxCch = Bind("ATTR_ID_GSM_MSTXPOWERMAXCCH");
        r.NborNum = Bind("ATTR_ID_GSM_NBORNUM");
        r.NborBcch = Bind("ATTR_ID_GSM_NBORBCCH");
        r.NborBsic = Bind("ATTR_ID_GSM_NBORBSIC");
        r.NborRxLev = Bind("ATTR_ID_GSM_NBORRXLEV");
        r.NborIdleC1 = Bind("ATTR_ID_GSM_NBORIDLEC1");
        r.NborIdleC2 = Bind("ATTR_ID_GSM_NBORIDLEC2");
        r.NborRxLevByChan = Bind("ATTR_ID_GSM_NBORRXLEV_BY_CHAN");
        r.MsImsi = Bind("ATTR_ID_GSM_MS_IMSI");
        r.MsTmsi = Bind("ATTR_ID_GSM_MS_TMSI");
        r.UmMsgGroup = Bind("ATTR_ID_GSM_UM_MSG_GROUP");
        r.UmMsgCode = Bind("ATTR_ID_GSM_UM_MSG_CODE");
        // Not one of the shared identifiers: a dynamic attribute of the host's own.
        r.EstablishmentCause =
            GetSchemaDefsDynamic()->AddDynamicAttribute("ATTR_ID_GSM_RR_ESTABLISHMENT_CAUSE", ZYN_VT_UINT8, false);
        return r;
    }();
    return a;
}

// ---- text ----

void Text::Line(const char* fmt, ...) {
    // Leaves before any formatting is done, so callers can describe a message unconditionally and
    // pay little when text is switched off.
    if (!m_On) return;
    std::string& d = m_Exp.m_Detail;
    d += m_Exp.m_Indent;
    va_list args;
    va_start(args, fmt);
    zyAppendV(d, fmt, args);
    va_end(args);
    veyra::proto::AppendLineEnd(m_Exp);
}

// Tests m_On itself although Line does so too, because the hex string would otherwise be built and
// thrown away.
void Text::Hex(const char* label, const uint8_t* p, size_t n) {
    if (!m_On) return;
    std::string hex = HexOf(p, n);
    Line("%s: %s", label, hex.c_str());
}

std::string HexOf(const uint8_t* p, size_t n) { return zyHexByteStrFromArray(p, n); }

// Tells how many octets may be read from p. A non-negative available wins, with 0 meaning none; a
// negative one means unknown, and the size is then measured up to the end of the message. Example:
// a 23-octet message with p at its sixth octet leaves 18.
size_t Avail(const CZynGSMLayer3Msg& msg, const uint8_t* p, size_t fixedSize, int available) {
    if (!p) return 0;
    if (available >= 0) return static_cast<size_t>(available);
    const uint8_t* b = msg.GetMsgBytes();
    const uint8_t* e = b + msg.GetMsgLen();
    // Compare as integers: the pointer may belong to another buffer.
    const uintptr_t pi = reinterpret_cast<uintptr_t>(p), bi = reinterpret_cast<uintptr_t>(b),
                    ei = reinterpret_cast<uintptr_t>(e);
    // The end address itself counts as inside, so an element that starts right behind the last
    // octet gets 0 and not fixedSize.
    if (pi >= bi && pi <= ei) return static_cast<size_t>(ei - pi);
    // Outside the message there is no end to measure against, so the caller's fixedSize must be
    // the number of octets that really exist at p.
    return fixedSize;
}

// ---- writers ----

namespace {
// Shared gate of the Put functions. Thanks to it, decoders can call them without a data state,
// with a read-only one or with an unbound id, and the write is simply dropped.
bool Usable(IZynDataState* ds, ZynAttrId id) { return ds && !ds->IsReadOnly() && id != 0; }
}  // namespace

void PutInt(IZynDataState* ds, ZynAttrId id, int32_t v, ZynAttrIndex idx) {
    if (Usable(ds, id)) ds->SetIntValue(id, v, idx);
}
void PutBool(IZynDataState* ds, ZynAttrId id, bool v, ZynAttrIndex idx) {
    if (Usable(ds, id)) ds->SetBoolValue(id, v, idx);
}
void PutU8(IZynDataState* ds, ZynAttrId id, uint8_t v, ZynAttrIndex idx) {
    if (Usable(ds, id)) ds->SetByteValue(id, v, idx);
}
void PutU16(IZynDataState* ds, ZynAttrId id, uint16_t v, ZynAttrIndex idx) {
    if (Usable(ds, id)) ds->SetUShortValue(id, v, idx);
}
void PutI16(IZynDataState* ds, ZynAttrId id, int16_t v, ZynAttrIndex idx) {
    if (Usable(ds, id)) ds->SetShortValue(id, v, idx);
}
void PutU32(IZynDataState* ds, ZynAttrId id, uint32_t v, ZynAttrIndex idx) {
    if (Usable(ds, id)) ds->SetULongValue(id, v, idx);
}
void PutStr(IZynDataState* ds, ZynAttrId id, const std::string& v, ZynAttrIndex idx) {
    if (Usable(ds, id)) ds->SetStringValue(id, v, idx);
}

// Works on the printed form of the identity. "IMSI " is 5 characters and the digits after it are
// stored as text. "TMSI 0x" is 7, and with eight hex digits the length must be 15: "TMSI
// 0x1A2B3C4D" stores 0x1A2B3C4D. Other texts write nothing, so a change in the printed form must
// be matched here.
void PutMobileIdentity(IZynDataState* ds, const std::string& id) {
    if (id.rfind("IMSI ", 0) == 0) {
        PutStr(ds, Attrs().MsImsi, id.substr(5));
    } else if (id.rfind("TMSI 0x", 0) == 0 && id.size() == 15) {
        char* end = nullptr;
        const unsigned long tmsi = std::strtoul(id.c_str() + 7, &end, 16);
        // strtoul stops at the first character that is not a hex digit; requiring the end of the
        // string rejects such text instead of storing a partial number.
        if (end && *end == '\0') PutU32(ds, Attrs().MsTmsi, static_cast<uint32_t>(tmsi));
    }
}

// On false, v keeps what the caller put in it, so a default set beforehand survives.
bool LastInt(IZynDataState* ds, ZynAttrId id, int64_t& v, ZynAttrIndex idx) {
    if (!ds || id == 0) return false;
    ZynRetVal r;
    if (ds->GetLastValue(r, id, idx, ZYN_TIME_CURRENT) != 0 || !r.IsHeld()) return false;
    v = r.AsInt64();
    return true;
}

// ---- TLV layouts ----

const tlv_definition* TlvDefFor(int pd) {
    // The result is non-null for any pd, as unknown protocols fall back to the call control
    // layout. The value is not masked here: pass the bare discriminator, without the upper bits of
    // its octet.
    switch (pd) {
    case GSM_PD_RR: return &gsm48_rr_att_tlvdef;
    case GSM_PD_MM: return &gsm48_mm_att_tlvdef;
    case GSM_PD_CC:
    case GSM_PD_SS: return &gsm48_att_tlvdef;
    default: return &gsm48_att_tlvdef;
    }
}

// Reads one element at pos. To walk a message, start at the first optional element and continue
// from out.m_Next until false comes back. On true, the value lies within size and m_Next is beyond
// pos, so the walk must end. On false, out may be partly filled with positions past the end and
// must not be used.
bool NextTlvElem(const tlv_definition* def, const uint8_t* data, size_t size, size_t pos, TlvElem& out) {
    out = TlvElem{};
    if (!data || pos >= size) return false;
    const uint8_t iei = data[pos];
    out.m_Iei = iei;
    // Type-1 elements carry their identifier in the high nibble (TS 24.007 11.2.4).
    if (def && def->def[iei & 0xF0].type == TLV_TYPE_SINGLE_TV) {
        out.m_Iei = iei & 0xF0;
        out.m_HalfOctet = true;
        // The value shares the octet with the identifier, so m_ValPos points at the identifier
        // itself and the reader has to mask the low nibble.
        out.m_ValPos = pos;
        out.m_ValLen = 1;
        out.m_Next = pos + 1;
        return true;
    }
    // Without a layout, each element goes through the generic rule for unlisted identifiers below.
    enum tlv_type t = def ? def->def[iei].type : TLV_TYPE_NONE;
    size_t fixed = def ? def->def[iei].fixed_len : 0;
    if (t == TLV_TYPE_NONE) {
        // An element the layout does not list: by TS 24.007 an identifier with
        // bit 8 set is a one-octet element, any other has a length octet.
        if (iei & 0x80) {
            out.m_HalfOctet = true;
            out.m_Iei = iei & 0xF0;
            out.m_ValPos = pos;
            out.m_ValLen = 1;
            out.m_Next = pos + 1;
            return true;
        }
        t = TLV_TYPE_TLV;
    }
    switch (t) {
    case TLV_TYPE_T:
        out.m_ValPos = pos + 1;
        out.m_ValLen = 0;
        out.m_Next = pos + 1;
        return true;
    case TLV_TYPE_TV:
        // TV is handled as a fixed element of one octet, which lets it share the bounds check.
        fixed = 1;
        [[fallthrough]];
    case TLV_TYPE_FIXED:
        out.m_ValPos = pos + 1;
        out.m_ValLen = fixed;
        out.m_Next = pos + 1 + fixed;
        // With pos 4 and a fixed length of 5, the value takes octets 5 to 9 and m_Next is 10; a
        // size of 9 makes this false.
        return out.m_Next <= size;
    case TLV_TYPE_TL16V:
        if (pos + 3 > size) return false;
        out.m_ValPos = pos + 3;
        out.m_ValLen = (static_cast<size_t>(data[pos + 1]) << 8) | data[pos + 2];
        out.m_Next = out.m_ValPos + out.m_ValLen;
        return out.m_Next <= size;
    case TLV_TYPE_TvLV:
        if (pos + 2 > size) return false;
        // Bit 8 of the first length octet selects the form. Set, the other 7 bits are the length:
        // 0x85 is 5. Clear, a second octet follows: 0x01 0x2C is 300.
        if (data[pos + 1] & 0x80) {
            out.m_ValPos = pos + 2;
            out.m_ValLen = data[pos + 1] & 0x7F;
        } else {
            if (pos + 3 > size) return false;
            out.m_ValPos = pos + 3;
            out.m_ValLen = (static_cast<size_t>(data[pos + 1] & 0x7F) << 8) | data[pos + 2];
        }
        out.m_Next = out.m_ValPos + out.m_ValLen;
        return out.m_Next <= size;
    case TLV_TYPE_TLV:
    // Types without a case of their own are read as identifier, one length octet and value.
    default:
        if (pos + 2 > size) return false;
        out.m_ValPos = pos + 2;
        out.m_ValLen = data[pos + 1];
        out.m_Next = out.m_ValPos + out.m_ValLen;
        return out.m_Next <= size;
    }
}

// ---- location areas ----

Lai DecodeLai(const uint8_t* p) {
    // Takes no length, so the caller must make sure that 5 octets are readable at p.
    Lai r;
    gsm48_loc_area_id raw{};
    std::memcpy(&raw, p, sizeof raw);  // 5 octets
    osmo_location_area_id d{};
    gsm48_decode_lai2(&raw, &d);
    r.m_Mcc = d.plmn.mcc;
    r.m_Mnc = d.plmn.mnc;
    // Keeps the digit count of the network code, since 01 and 001 are different networks with the
    // same number.
    r.m_Mnc3 = d.plmn.mnc_3_digits;
    r.m_Lac = d.lac;
    return r;
}

// LAC 4660 in network 001-01 reads "MCC 001, MNC 01, LAC 4660 (0x1234)".
std::string LaiText(const Lai& lai) {
    return zyFormat(lai.m_Mnc3 ? "MCC %03d, MNC %03d, LAC %d (0x%04X)" : "MCC %03d, MNC %02d, LAC %d (0x%04X)",
                    lai.m_Mcc, lai.m_Mnc, lai.m_Lac, static_cast<unsigned>(lai.m_Lac));
}

// ---- frequency lists ----

std::vector<int> DecodeFrequencyList(const uint8_t* p, size_t n, uint8_t mask) {
    std::vector<int> out;
    if (!p || n == 0) return out;
    // libosmocore takes a writable buffer and may look a few octets ahead in
    // the range formats: hand it a zero-padded copy of what is there.
    uint8_t buf[192] = {0};
    // The cap also keeps the copy inside buf, leaves at least 61 zero octets behind it and lets
    // the length fit the uint8_t parameter.
    const size_t len = n > 131 ? 131 : n;  // the longest Frequency List value
    std::memcpy(buf, p, len);
    // One table per thread avoids both a lock and a large stack frame. Its contents outlive the
    // call, so without the memset channels of an earlier list would show up again.
    static thread_local gsm_sysinfo_freq f[1024];
    std::memset(f, 0, sizeof f);
    // A list that cannot be decoded comes back empty, just like one without channels.
    if (gsm48_decode_freq_list(f, buf, static_cast<uint8_t>(len), mask, 1) != 0) return out;
    // Bit 1 is the flag passed to the decoder above. Starting at 1 leaves channel 0 for the end:
    // channels 0, 5 and 20 come out as 5, 20, 0.
    for (int i = 1; i < 1024; ++i)
        if (f[i].mask & 1) out.push_back(i);
    // ARFCN 0 sorts last (TS 44.018 10.5.2.20: the BA list order of the
    // measurement report's BCCH-FREQ-NCELL index).
    if (f[0].mask & 1) out.push_back(0);
    return out;
}

std::string FreqListText(const std::vector<int>& freqs, const char* separator) {
    std::string s;
    for (size_t i = 0; i < freqs.size(); ++i) {
        if (i) s += separator ? separator : " ";
        s += std::to_string(freqs[i]);
    }
    return s;
}

// Expects the value part of a call control cause, without identifier and length. Example: 0xE0
// 0x90 has bit 8 set in the first octet, so the cause follows directly: location 0, cause 16. In
// 0x60 0x80 0x90 that bit is clear, one octet is skipped, and the cause is again 16.
int CauseValue(const uint8_t* p, size_t len, int& location) {
    location = -1;
    if (!p || len < 2) return -1;
    location = p[0] & 0x0F;
    size_t i = 1;
    if (!(p[0] & 0x80)) ++i;  // octet 3a follows
    // The location is already set at this point, so a caller can get a valid location together
    // with cause -1.
    if (i >= len) return -1;
    return p[i] & 0x7F;
}

// Fills a list attribute of 64 slots in the given order. The ids are not tested for 0 here, unlike
// in the Put functions, so both must be bound.
void WriteList(IZynDataState* ds, ZynAttrId list, ZynAttrId count, const std::vector<int>& freqs) {
    if (!ds || ds->IsReadOnly()) return;
    // The stored count is capped as well, so it agrees with the slots that are filled.
    const int n = static_cast<int>(freqs.size() > 64 ? 64 : freqs.size());
    ds->SetIntValue(count, n);
    for (int i = 0; i < n; ++i) ds->SetUShortValue(list, static_cast<uint16_t>(freqs[i]), i);
    // Clears the unused slots so that a shorter list does not keep the tail of a longer one: with
    // 3 channels, slots 3 to 63 are cleared.
    for (int i = n; i < 64; ++i) ds->ClearValue(list, i);
}

}  // namespace veyra::gsm
