// System information messages (TS 44.018 9.1.31 - 9.1.43) and their
// elements, the radio measurement results, and the optional-element walk.
#include <cstring>

#include "CZynDecodeHsGSM.h"
#include "CZynGSMLayer3Msg.h"
#include "GSMLayer3Internal.h"

extern "C" {
#include <osmocom/gsm/gsm48_rest_octets.h>
}

using namespace veyra::gsm;

namespace {

// The element's bytes under the library's bounding rule, or null (with the
// line "<label> (truncated)") when fewer than need are readable.
const uint8_t* Bounded(const CZynGSMLayer3Msg& msg, const uint8_t* p, size_t need, int available, Text& t,
                       const char* label) {
    const size_t n = Avail(msg, p, need, available);
    if (!p || n < need) {
        t.Line("%s (truncated)%s%s", label, n ? ": " : "", HexOf(p, n).c_str());
        return nullptr;
    }
    return p;
}

int CellIdAt(const uint8_t* p) { return (p[0] << 8) | p[1]; }

}  // namespace

// ---- element expanders of the system information ----

void CZynGSMLayer3Msg::ExpandPLMNPermitted(const uint8_t* bytes, int apply, CZynExpandedMessage& exp,
                                           int available) {
    Text t(exp, TextOn(exp));
    const uint8_t* p = Bounded(*this, bytes, 1, available, t, "NCC Permitted");
    if (!p) return;
    std::string nccs;
    int n = 0;
    IZynDataState* ds = apply == 1 ? Writable() : nullptr;
    const L3Attrs& a = Attrs();
    for (int ncc = 0; ncc < 8; ++ncc) {
        if (p[0] & (1 << ncc)) {
            if (!nccs.empty()) nccs += ' ';
            nccs += std::to_string(ncc);
            PutU8(ds, a.CellNccPermitted, static_cast<uint8_t>(ncc), n);
            ++n;
        }
    }
    if (ds) {
        ds->SetIntValue(a.CellNumNccPermitted, n);
        for (int i = n; i < 8; ++i) ds->ClearValue(a.CellNccPermitted, i);
    }
    t.Line("NCC Permitted: %s", nccs.empty() ? "none" : nccs.c_str());
}

void CZynGSMLayer3Msg::ExpandCellOptions(const uint8_t* bytes, int apply, CZynExpandedMessage& exp, int available) {
    Text t(exp, TextOn(exp));
    const uint8_t* p = Bounded(*this, bytes, 1, available, t, "Cell Options");
    if (!p) return;
    const int pwrc = (p[0] >> 6) & 1;
    const int dtx = (p[0] >> 4) & 3;
    const int rlt = ((p[0] & 0x0F) + 1) * 4;
    static const char* const kDtx[4] = {"The MSs may use uplink discontinuous transmission",
                                        "The MSs shall use uplink discontinuous transmission",
                                        "The MS shall not use uplink discontinuous transmission", "Reserved"};
    t.Line("Cell Options: PWRC %d, DTX: %s, Radio Link Timeout %d", pwrc, kDtx[dtx], rlt);
    IZynDataState* ds = apply == 1 ? Writable() : nullptr;
    const L3Attrs& a = Attrs();
    PutBool(ds, a.CellPowerControl, pwrc != 0);
    PutU8(ds, a.CellDtxBcch, static_cast<uint8_t>(dtx));
    PutU8(ds, a.CellMaxRadioLinkTimeout, static_cast<uint8_t>(rlt));
}

void CZynGSMLayer3Msg::ExpandCellSelectionParms(const uint8_t* bytes, int apply, CZynExpandedMessage& exp,
                                                int available) {
    Text t(exp, TextOn(exp));
    const uint8_t* p = Bounded(*this, bytes, 2, available, t, "Cell Selection Parameters");
    if (!p) return;
    const int hyst = (p[0] >> 5) * 2;
    const int txMax = p[0] & 0x1F;
    const int acs = (p[1] >> 7) & 1;
    const int neci = (p[1] >> 6) & 1;
    const int rxMin = (p[1] & 0x3F) - 110;
    t.Line("Cell Selection Parameters: Cell Reselect Hysteresis %d dB, MS TXPWR MAX CCH %d, ACS %d, NECI %d, "
           "RXLEV ACCESS MIN %d dBm",
           hyst, txMax, acs, neci, rxMin);
    IZynDataState* ds = apply == 1 ? Writable() : nullptr;
    const L3Attrs& a = Attrs();
    PutU8(ds, a.CellReselectHyst, static_cast<uint8_t>(hyst));
    PutI16(ds, a.MsTxPowerMaxCch, static_cast<int16_t>(txMax));
    PutI16(ds, a.CellRxLevAccessMin, static_cast<int16_t>(rxMin));
}

void CZynGSMLayer3Msg::ExpandRACHControlParms(const uint8_t* bytes, int apply, CZynExpandedMessage& exp,
                                              int available) {
    Text t(exp, TextOn(exp));
    const uint8_t* p = Bounded(*this, bytes, 3, available, t, "RACH Control Parameters");
    if (!p) return;
    static const int kRetrans[4] = {1, 2, 4, 7};
    static const int kTx[16] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 20, 25, 32, 50};
    const int retrans = kRetrans[(p[0] >> 6) & 3];
    const int tx = kTx[(p[0] >> 2) & 0x0F];
    const bool barred = (p[0] & 0x02) != 0;
    const bool reNotAllowed = (p[0] & 0x01) != 0;
    const bool ecNotAllowed = (p[1] & 0x04) != 0;
    t.Line("RACH Control Parameters: Max Retrans %d, Tx-integer %d, Cell Barred %s, Call Reestablishment %s, "
           "Emergency Call %s, Access Control Classes 0x%02X%02X",
           retrans, tx, barred ? "Yes" : "No", reNotAllowed ? "not allowed" : "allowed",
           ecNotAllowed ? "not allowed" : "allowed", static_cast<unsigned>(p[1] & 0x03), static_cast<unsigned>(p[2]));
    IZynDataState* ds = apply == 1 ? Writable() : nullptr;
    const L3Attrs& a = Attrs();
    PutU8(ds, a.CellMaxRetrans, static_cast<uint8_t>(retrans));
    PutU8(ds, a.CellTxInteger, static_cast<uint8_t>(tx));
    PutBool(ds, a.CellBarAccess, barred);
    PutBool(ds, a.CellReselectAllowed, !reNotAllowed);
    PutBool(ds, a.CellEmergencyAllowed, !ecNotAllowed);
}

void CZynGSMLayer3Msg::ExpandControlChannelDesc(const uint8_t* bytes, int apply, CZynExpandedMessage& exp,
                                                int available) {
    (void)apply;
    Text t(exp, TextOn(exp));
    const uint8_t* p = Bounded(*this, bytes, 3, available, t, "Control Channel Description");
    if (!p) return;
    const int att = (p[0] >> 6) & 1;
    const int agBlks = (p[0] >> 3) & 7;
    const int ccchConf = p[0] & 7;
    const int paMfrms = (p[1] & 7) + 2;
    static const char* const kConf[8] = {"1 basic physical channel used for CCCH, not combined with SDCCHs",
                                         "1 basic physical channel used for CCCH, combined with SDCCHs",
                                         "2 basic physical channels used for CCCH, not combined with SDCCHs",
                                         "Reserved",
                                         "3 basic physical channels used for CCCH, not combined with SDCCHs",
                                         "Reserved",
                                         "4 basic physical channels used for CCCH, not combined with SDCCHs",
                                         "Reserved"};
    t.Line("Control Channel Description: ATT %d, BS-AG-BLKS-RES %d, CCCH-CONF %s, BS-PA-MFRMS %d, T3212 %d "
           "decihours",
           att, agBlks, kConf[ccchConf], paMfrms, p[2]);
}

void CZynGSMLayer3Msg::ExpandLocationArea(const uint8_t* bytes, int apply, CZynExpandedMessage& exp,
                                          const uint8_t* cellId, int available) {
    Text t(exp, TextOn(exp));
    const uint8_t* p = Bounded(*this, bytes, 5, available, t, "Location Area Identification");
    if (!p) return;
    const Lai lai = DecodeLai(p);
    IZynDataState* ds = apply == 1 ? Writable() : nullptr;
    const L3Attrs& a = Attrs();
    int ci = -1;
    if (cellId && Avail(*this, cellId, 2, -1) >= 2) ci = CellIdAt(cellId);
    if (ci >= 0)
        t.Line("Location Area Identification: %s, Cell Identity %d (0x%04X)", LaiText(lai).c_str(), ci,
               static_cast<unsigned>(ci));
    else
        t.Line("Location Area Identification: %s", LaiText(lai).c_str());
    PutU16(ds, a.ServMcc, static_cast<uint16_t>(lai.m_Mcc));
    PutU16(ds, a.ServMnc, static_cast<uint16_t>(lai.m_Mnc));
    PutU16(ds, a.ServLac, static_cast<uint16_t>(lai.m_Lac));
    if (ci >= 0) PutU16(ds, a.ServCi, static_cast<uint16_t>(ci));
}

void CZynGSMLayer3Msg::ExpandCellChannelDescription(const uint8_t* bytes, int apply, int listKind,
                                                    CZynExpandedMessage& exp, const char* title, int available) {
    Text t(exp, TextOn(exp));
    const char* label = (title && *title) ? title : (listKind == 1 ? "BA List" : "Cell Channel Description");
    const size_t n = Avail(*this, bytes, 16, available);
    if (!bytes || n == 0) {
        t.Line("%s (truncated)", label);
        return;
    }
    const std::vector<int> freqs = DecodeFrequencyList(bytes, n > 16 ? 16 : n);
    t.Line("%s: %s", label, freqs.empty() ? "(none)" : FreqListText(freqs).c_str());
    const L3Attrs& a = Attrs();
    if (listKind == 0) m_CellAllocation = freqs;
    if (apply != 1) return;
    if (listKind == 1)
        WriteList(Writable(), a.CellBaList, a.NumInCellBaList, freqs);
    else
        WriteList(Writable(), a.CellCaList, a.NumInCellCaList, freqs);
}

// ---- system information messages ----

namespace veyra::gsm {

bool IsSysInfoType(int mt) {
    switch (mt) {
    case 0x00: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x07:
    case 0x18: case 0x19: case 0x1A: case 0x1B: case 0x1C: case 0x1D: case 0x1E: case 0x1F:
    case 0x3D: case 0x3E: case 0x40: case 0x41: case 0x42:
        return true;
    default:
        return false;
    }
}

namespace {

// Each fixed element: asks for its bytes (marking truncation) and advances.
const uint8_t* Take(Walk& w, size_t k) {
    if (!w.Need(k)) return nullptr;
    const uint8_t* p = w.Here();
    w.m_Pos += k;
    return p;
}

void CellIdentity(Walk& w) {
    const uint8_t* p = Take(w, 2);
    if (!p) return;
    const int ci = CellIdAt(p);
    w.m_T.Line("Cell Identity: %d (0x%04X)", ci, static_cast<unsigned>(ci));
    PutU16(w.Serving(), Attrs().ServCi, static_cast<uint16_t>(ci));
}

void Lai5(Walk& w) {
    const uint8_t* p = Take(w, 5);
    if (p) w.m_Msg.ExpandLocationArea(p, w.m_Apply, w.m_Exp, nullptr, 5);
}

void ServingBcch(Walk& w) {
    const int bcch = w.m_Msg.GetBcch();
    if (bcch >= 0 && bcch < 1024) PutU16(w.Serving(), Attrs().ServBcch, static_cast<uint16_t>(bcch));
}

void RestOctets(Walk& w, const char* label) {
    if (w.Left() == 0) return;
    w.m_T.Hex(label, w.Here(), w.Left());
    w.m_Pos = w.m_N;
}

void Si3Rest(Walk& w, bool si4) {
    const size_t n = w.Left();
    if (n == 0) return;
    // The rest-octet decoders of libosmocore read a fixed span: hand them a
    // copy padded with the spare pattern.
    uint8_t buf[32];
    std::memset(buf, 0x2B, sizeof buf);
    std::memcpy(buf, w.Here(), n > 20 ? 20 : n);
    osmo_gsm48_si_ro_info ro{};
    if (si4)
        osmo_gsm48_rest_octets_si4_decode(&ro, buf, static_cast<int>(n > 20 ? 20 : n));
    else
        osmo_gsm48_rest_octets_si3_decode(&ro, buf);
    w.m_T.Hex(si4 ? "SI 4 Rest Octets" : "SI 3 Rest Octets", w.Here(), n);
    if (ro.selection_params.present)
        w.m_T.Line("Selection Parameters: CBQ %d, Cell Reselect Offset %d dB, Temporary Offset %d dB, Penalty Time %d s",
                   ro.selection_params.cbq, ro.selection_params.cell_resel_off * 2, ro.selection_params.temp_offs * 10,
                   (ro.selection_params.penalty_time + 1) * 20);
    if (ro.power_offset.present) w.m_T.Line("Power Offset: %d dB", ro.power_offset.power_offset * 2);
    if (!si4) w.m_T.Line("System Information 2ter Indicator: %s", ro.si2ter_indicator ? "Available" : "Not available");
    if (ro.gprs_ind.present)
        w.m_T.Line("GPRS Indicator: RA Colour %d, SI13 Position %s", ro.gprs_ind.ra_colour,
                   ro.gprs_ind.si13_position ? "BCCH Ext" : "BCCH Norm");
    w.m_Pos = w.m_N;
}

void Si13Rest(Walk& w) {
    const size_t n = w.Left();
    if (n == 0) return;
    uint8_t buf[32];
    std::memset(buf, 0x2B, sizeof buf);
    std::memcpy(buf, w.Here(), n > 20 ? 20 : n);
    osmo_gsm48_si13_info si13{};
    w.m_T.Hex("SI 13 Rest Octets", w.Here(), n);
    if (osmo_gsm48_rest_octets_si13_decode(&si13, buf) >= 0)
        w.m_T.Line("BCCH Change Mark %d, SI Change Field %d, RAC %d, Network Control Order NC%d", si13.bcch_change_mark,
                   si13.si_change_field, si13.rac, si13.net_ctrl_ord);
    w.m_Pos = w.m_N;
}

void NeighbourList(Walk& w, bool writeBa, const char* label) {
    const uint8_t* p = Take(w, 16);
    if (!p) return;
    w.m_Msg.ExpandCellChannelDescription(p, writeBa ? w.m_Apply : 0, 1, w.m_Exp, label, 16);
    w.m_T.Line("BA-IND %d, EXT-IND %d", (p[0] >> 4) & 1, (p[0] >> 5) & 1);
}

}  // namespace

void ExpandSysInfo(Walk& w) {
    CZynGSMLayer3Msg& m = w.m_Msg;
    switch (w.m_Mt) {
    case 0x19:  // System Information Type 1
        if (const uint8_t* p = Take(w, 16)) m.ExpandCellChannelDescription(p, w.m_Apply, 0, w.m_Exp, "Cell Channel Description", 16);
        if (const uint8_t* p = Take(w, 3)) m.ExpandRACHControlParms(p, w.m_Apply, w.m_Exp, 3);
        RestOctets(w, "SI 1 Rest Octets");
        break;
    case 0x1A:  // System Information Type 2
        NeighbourList(w, true, "BCCH Frequency List (BA)");
        if (const uint8_t* p = Take(w, 1)) m.ExpandPLMNPermitted(p, w.m_Apply, w.m_Exp, 1);
        if (const uint8_t* p = Take(w, 3)) m.ExpandRACHControlParms(p, w.m_Apply, w.m_Exp, 3);
        break;
    case 0x02:  // System Information Type 2bis
    case 0x03:  // System Information Type 2ter
        NeighbourList(w, false, "Extended BCCH Frequency List");
        if (w.m_Mt == 0x02) {
            if (const uint8_t* p = Take(w, 3)) m.ExpandRACHControlParms(p, w.m_Apply, w.m_Exp, 3);
        }
        RestOctets(w, "Rest Octets");
        break;
    case 0x1B:  // System Information Type 3
        CellIdentity(w);
        Lai5(w);
        if (const uint8_t* p = Take(w, 3)) m.ExpandControlChannelDesc(p, w.m_Apply, w.m_Exp, 3);
        if (const uint8_t* p = Take(w, 1)) m.ExpandCellOptions(p, w.m_Apply, w.m_Exp, 1);
        if (const uint8_t* p = Take(w, 2)) m.ExpandCellSelectionParms(p, w.m_Apply, w.m_Exp, 2);
        if (const uint8_t* p = Take(w, 3)) m.ExpandRACHControlParms(p, w.m_Apply, w.m_Exp, 3);
        if (!w.m_Truncated) ServingBcch(w);
        Si3Rest(w, false);
        break;
    case 0x1C:  // System Information Type 4
        Lai5(w);
        if (const uint8_t* p = Take(w, 2)) m.ExpandCellSelectionParms(p, w.m_Apply, w.m_Exp, 2);
        if (const uint8_t* p = Take(w, 3)) m.ExpandRACHControlParms(p, w.m_Apply, w.m_Exp, 3);
        if (w.m_Truncated) break;
        ServingBcch(w);
        if (w.Left() >= 4 && w.m_D[w.m_Pos] == 0x64) {
            w.m_Pos += 1;
            if (const uint8_t* p = Take(w, 3)) {
                const int type = p[0] >> 3;
                w.m_T.Line("CBCH Channel Description: %s, Timeslot %d", ChannelTypeText(type), p[0] & 7);
            }
        }
        if (w.Left() >= 2 && w.m_D[w.m_Pos] == 0x72) {
            const size_t len = w.m_D[w.m_Pos + 1];
            if (w.Left() < 2 + len) { w.m_Truncated = true; break; }
            w.m_T.Hex("CBCH Mobile Allocation", w.Here() + 2, len);
            w.m_Pos += 2 + len;
        }
        Si3Rest(w, true);
        break;
    case 0x1D:  // System Information Type 5
        NeighbourList(w, true, "BCCH Frequency List (BA)");
        break;
    case 0x05:  // System Information Type 5bis
    case 0x06:  // System Information Type 5ter
        NeighbourList(w, false, "Extended BCCH Frequency List");
        break;
    case 0x1E:  // System Information Type 6
        CellIdentity(w);
        Lai5(w);
        if (const uint8_t* p = Take(w, 1)) {
            const int dtx = ((p[0] >> 5) & 4) | ((p[0] >> 4) & 3);
            w.m_T.Line("Cell Options (SACCH): PWRC %d, DTX %d, Radio Link Timeout %d", (p[0] >> 6) & 1, dtx,
                       ((p[0] & 0x0F) + 1) * 4);
            IZynDataState* ds = w.Serving();
            PutU8(ds, Attrs().CellDtxSacch, static_cast<uint8_t>(dtx));
        }
        if (const uint8_t* p = Take(w, 1)) m.ExpandPLMNPermitted(p, w.m_Apply, w.m_Exp, 1);
        RestOctets(w, "SI 6 Rest Octets");
        break;
    case 0x00:  // System Information Type 13
        Si13Rest(w);
        break;
    default:
        RestOctets(w, "Message octets");
        break;
    }
}

// ---- measurement results ----

namespace {
class Bits {
public:
    Bits(const uint8_t* p, size_t n) : m_P(p), m_N(n * 8) {}
    int Get(int width) {
        int v = 0;
        for (int i = 0; i < width; ++i) {
            v <<= 1;
            if (m_Pos < m_N) v |= (m_P[m_Pos >> 3] >> (7 - (m_Pos & 7))) & 1;
            ++m_Pos;
        }
        return v;
    }

private:
    const uint8_t* m_P;
    size_t m_N;
    size_t m_Pos = 0;
};
}  // namespace

void ExpandMeasurementResults(Walk& w) {
    const uint8_t* p = Take(w, 16);
    if (!p) return;
    Bits b(p, 16);
    const int baUsed = b.Get(1), dtxUsed = b.Get(1), rxFull = b.Get(6);
    const int ba3g = b.Get(1), invalid = b.Get(1), rxSub = b.Get(6);
    b.Get(1);
    const int qFull = b.Get(3), qSub = b.Get(3), nCells = b.Get(3);
    (void)ba3g;
    w.m_T.Line("BA-USED %d, DTX-USED %d, MEAS-VALID %s", baUsed, dtxUsed, invalid ? "No" : "Yes");
    w.m_T.Line("RXLEV-FULL-SERVING-CELL %d dBm, RXLEV-SUB-SERVING-CELL %d dBm", rxFull - 110, rxSub - 110);
    w.m_T.Line("RXQUAL-FULL-SERVING-CELL %d, RXQUAL-SUB-SERVING-CELL %d", qFull, qSub);
    const L3Attrs& a = Attrs();
    IZynDataState* ds = w.Serving();
    PutU8(ds, a.ServMeasInvalid, static_cast<uint8_t>(invalid));
    if (!invalid) {
        PutI16(ds, a.ServRxLevFull, static_cast<int16_t>(rxFull - 110));
        PutI16(ds, a.ServRxLevSub, static_cast<int16_t>(rxSub - 110));
        PutI16(ds, a.ServRxLevEither, static_cast<int16_t>(rxFull - 110));
        PutI16(ds, a.ServRxQualFull, static_cast<int16_t>(qFull));
        PutI16(ds, a.ServRxQualSub, static_cast<int16_t>(qSub));
        PutU8(ds, a.ServDtxUsed, static_cast<uint8_t>(dtxUsed));
        PutU8(ds, a.BaUsed, static_cast<uint8_t>(baUsed));
        PutInt(ds, a.DedicatedMeas, 1);
    }
    if (nCells == 7) {
        w.m_T.Line("NO-NCELL-M: Neighbour cell information not available for serving cell");
        return;
    }
    w.m_T.Line("NO-NCELL-M: %d", nCells);
    CZynGSMNeighbourInfo nb;
    int rows = 0;
    for (int i = 0; i < nCells; ++i) {
        const int lev = b.Get(6), idx = b.Get(5), bsic = b.Get(6);
        int arfcn = -1;
        int64_t v = 0;
        if (LastInt(w.m_Msg.Writable(), a.CellBaList, v, idx)) arfcn = static_cast<int>(v);
        w.m_T.Line("Neighbour %d: RXLEV %d dBm, BCCH-FREQ-NCELL %d%s, BSIC %d%d", i + 1, lev - 110, idx,
                   arfcn >= 0 ? zyFormat(" (ARFCN %d)", arfcn).c_str() : "", bsic >> 3, bsic & 7);
        if (arfcn >= 0)
            nb.SetNeighbour(rows++, arfcn, (bsic >> 3) * 10 + (bsic & 7), lev - 110, CZynGSMNeighbourInfo::kNotGiven,
                            CZynGSMNeighbourInfo::kNotGiven, CZynGSMNeighbourInfo::kNotGiven,
                            CZynGSMNeighbourInfo::kNotGiven);
    }
    if (ds && rows > 0) nb.SetIntoDataState(ds, ZYN_TIME_CURRENT);
}

// ---- the optional elements ----

namespace {

std::string BcdNumber(const uint8_t* p, size_t n) {
    // Octet 3 (type of number, numbering plan) and, when its extension bit is
    // 0, octet 3a; then the digits, low nibble first (TS 24.008 10.5.4.7).
    std::string s;
    if (n == 0) return s;
    size_t i = 1;
    if (!(p[0] & 0x80)) ++i;
    if (((p[0] >> 4) & 7) == 1) s += '+';
    static const char kDigits[] = "0123456789*#abc";
    for (; i < n; ++i) {
        for (int h = 0; h < 2; ++h) {
            const int d = h ? (p[i] >> 4) : (p[i] & 0x0F);
            if (d == 0x0F) break;
            s += kDigits[d];
        }
    }
    return s;
}

}  // namespace

void ExpandOptionalElements(Walk& w) {
    const tlv_definition* def = TlvDefFor(w.m_Pd);
    int guard = 0;
    while (w.m_Pos < w.m_N && guard++ < 256) {
        // Padding of the radio-resource messages (spare octets 0x2B) ends the elements.
        if (w.m_Pd == GSM_PD_RR && w.m_D[w.m_Pos] == 0x2B) {
            w.m_Pos = w.m_N;
            break;
        }
        TlvElem e;
        if (!NextTlvElem(def, w.m_D, w.m_N, w.m_Pos, e)) {
            w.m_Truncated = true;
            return;
        }
        const char* name = ElementName(w.m_Pd, e.m_Iei);
        const std::string label = name ? std::string(name) : zyFormat("Element 0x%02X", static_cast<unsigned>(e.m_Iei));
        const uint8_t* v = w.m_D + e.m_ValPos;
        if (e.m_HalfOctet) {
            w.m_T.Line("%s: %d", label.c_str(), v[0] & 0x0F);
        } else if (e.m_Iei == 0x17 && (w.m_Pd == GSM_PD_RR || w.m_Pd == GSM_PD_MM)) {
            int pos = 0;
            w.m_Msg.ExpandMobileIdIEI(w.m_D + w.m_Pos, pos, w.m_Exp, 2, static_cast<int>(w.Left()));
        } else if (e.m_Iei == 0x08 && w.m_Pd == GSM_PD_CC) {
            int loc = -1;
            const int c = CauseValue(v, e.m_ValLen, loc);
            if (c >= 0) {
                w.m_T.Line("Cause: %s (%d)", CZynGSMLayer3Msg::GetCCCauseText(c), c);
                PutInt(w.m_Ds, Attrs().CcCause, c);
            }
        } else if ((e.m_Iei == 0x5E || e.m_Iei == 0x5C || e.m_Iei == 0x4C || e.m_Iei == 0x74) &&
                   w.m_Pd == GSM_PD_CC) {
            w.m_T.Line("%s: %s", label.c_str(), BcdNumber(v, e.m_ValLen).c_str());
        } else if (w.m_Pd == GSM_PD_RR && e.m_Iei == 0x62) {
            w.m_Msg.ExpandCellChannelDescription(v, w.m_Apply, 0, w.m_Exp, "Cell Channel Description",
                                                 static_cast<int>(e.m_ValLen));
        } else if (w.m_Pd == GSM_PD_RR && (e.m_Iei == 0x05 || e.m_Iei == 0x19)) {
            const std::vector<int> f = DecodeFrequencyList(v, e.m_ValLen);
            w.m_T.Line("%s: %s", label.c_str(), f.empty() ? "(none)" : FreqListText(f).c_str());
        } else if (w.m_Pd == GSM_PD_RR && (e.m_Iei == 0x72 || e.m_Iei == 0x21)) {
            w.m_Msg.ExpandMobileAllocation(w.m_D + w.m_Pos + 1, e.m_Iei == 0x72 ? w.m_Apply : 0, w.m_Exp, "",
                                           static_cast<int>(1 + e.m_ValLen));
        } else if (w.m_Pd == GSM_PD_RR && e.m_Iei == 0x20 && w.m_Mt == 0x16) {
            // Classmark 3 of a Classmark Change (the element's length octet first).
            CZynGSMLayer3MsClassMk cm(w.m_D + w.m_Pos + 1, 3, static_cast<int>(1 + e.m_ValLen));
            if (w.m_T.On()) cm.Expand(nullptr, w.m_Exp);
        } else if (w.m_Pd == GSM_PD_RR && e.m_Iei == 0x7C && e.m_ValLen >= 2) {
            w.m_T.Line("Starting Time: T1' %d, T3 %d, T2 %d", v[0] >> 3, ((v[0] & 7) << 3) | (v[1] >> 5), v[1] & 0x1F);
        } else if (e.m_ValLen == 0) {
            w.m_T.Line("%s", label.c_str());
        } else {
            w.m_T.Hex(label.c_str(), v, e.m_ValLen);
        }
        w.m_Pos = e.m_Next;
    }
}

}  // namespace veyra::gsm
