// The Aircom records that Orbitel and Sagem handsets log beside their own
// reports: "Dedicated" and "Idle" measurements, "Cell_Info" (the serving cell
// identity) and "RF" (a whole-band scan, one level per channel in channel order).
//
// The RF scan writes each channel's level, then the channels sorted by level
// (strongest first) as one list, as a GSM 900 list and as a GSM 1800 list.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "ZydDecodeDeviceUtils.h"
#include "attributes/ZydSharedAttributes.h"
#include "handset/CZynDecodeHsGSMOrbitel.h"
#include "module/ZydRegistration.h"

namespace {

// The scan attributes this unit writes, bound here at load.
namespace scan {
const ZynAttrId kNumFrequencies = ZydBindAttribute("ATTR_ID_SCAN_LOG_NUM_FREQUENCIES");
const ZynAttrId kSortSigLevel = ZydBindAttribute("ATTR_ID_SCAN_SORT_SIGLEVEL_BY_SIGLEV");
const ZynAttrId kSortIndex = ZydBindAttribute("ATTR_ID_SCAN_SORT_INDEX_BY_SIGLEV");
const ZynAttrId kSortChanNo = ZydBindAttribute("ATTR_ID_SCAN_SORT_CHANNO_BY_SIGLEV");
const ZynAttrId kSortSigLevel900 = ZydBindAttribute("ATTR_ID_SCAN_SORT_SIGLEVEL_BY_SIGLEV_GSM900");
const ZynAttrId kSortChanNo900 = ZydBindAttribute("ATTR_ID_SCAN_SORT_CHANNO_BY_SIGLEV_GSM900");
const ZynAttrId kSortSigLevel1800 = ZydBindAttribute("ATTR_ID_SCAN_SORT_SIGLEVEL_BY_SIGLEV_GSM1800");
const ZynAttrId kSortChanNo1800 = ZydBindAttribute("ATTR_ID_SCAN_SORT_CHANNO_BY_SIGLEV_GSM1800");
const ZynAttrId kSigLevel = ZydBindAttribute("ATTR_ID_SCAN_LOG_SIGLEVEL");
const ZynAttrId kFreqStr = ZydBindAttribute("ATTR_ID_SCAN_LOG_FREQ_STR");
}  // namespace scan

using NZynDecodeDeviceUtils::CWScanMeasurementStruct;

constexpr int kNotGiven = CZynGSMNeighbourInfo::kNotGiven;

// A level in dBm from a decimal reading (minus 110). Values handed over by
// binary records may take any 32-bit value: the result saturates instead of
// overflowing.
int LevelOf(int32_t decimal) {
    return decimal < INT32_MIN + 110 ? INT32_MIN : decimal - 110;
}

// ---- RF scan bands ----

// Entries of one scan: P-GSM 900 (124), DCS 1800 (374) and the E-GSM 900
// extension (975..1023 and 0: 50).
constexpr int kRFScanMaxEntries = 548;
constexpr int kGsm900Count = 124;
constexpr int kGsm1800Count = 374;
constexpr int kDualBandCount = kGsm900Count + kGsm1800Count;  // 498

enum RFScanBand : int {
    RF_BAND_GSM900 = 1,     // exactly 124 values
    RF_BAND_GSM1800 = 2,    // exactly 374 values
    RF_BAND_DUAL = 3,       // 375..498 values: 900 then 1800
    RF_BAND_DUAL_EGSM = 4,  // any other count: 900, 1800, then the E-GSM extension
};

// Which sorted band list an entry joins.
enum RFScanPart : int { RF_PART_900, RF_PART_1800, RF_PART_EXTENSION };

}  // namespace

// The band code of a scan of `count` values.
static int RFScanBandOf(int count) {
    if (count == kGsm900Count) return RF_BAND_GSM900;
    if (count == kGsm1800Count) return RF_BAND_GSM1800;
    if (count > kGsm1800Count && count <= kDualBandCount) return RF_BAND_DUAL;
    return RF_BAND_DUAL_EGSM;
}

static const char* RFScanBandText(int band) {
    switch (band) {
        case RF_BAND_GSM900: return "\n GSM 900 - 124 channels";
        case RF_BAND_GSM1800: return "\n GSM 1800 - 374 channels";
        case RF_BAND_DUAL: return "\n GSM 900 & GSM 1800 - Dual band - 498 channels";
        default: return "\n E-GSM 900 & GSM 1800 - Dual band - 548 channels";
    }
}

// Channel number and band part of position p (from 0) of a scan. A dual-band
// scan with the extension holds, after its 124 GSM 900 and 374 GSM 1800
// values, the E-GSM 900 extension channels 975 to 1023 and then channel 0.
static void RFScanChannelOf(int band, int p, int& channel, int& part) {
    switch (band) {
        case RF_BAND_GSM900:
            channel = p + 1;
            part = RF_PART_900;
            return;
        case RF_BAND_GSM1800:
            channel = p + 512;
            part = RF_PART_1800;
            return;
        default:
            if (p < kGsm900Count) {
                channel = p + 1;
                part = RF_PART_900;
            } else if (p < kDualBandCount || band == RF_BAND_DUAL) {
                channel = p + 388;  // 124 -> 512
                part = RF_PART_1800;
            } else {
                const int e = p - kDualBandCount;  // 0..49
                channel = e < 49 ? 975 + e : 0;
                part = RF_PART_EXTENSION;
            }
            return;
    }
}

// ---- "Dedicated" (21) ----

void CZynDecodeHsGSMOrbitel::DecodeAircomDedicated(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    IZynDataState* ds = r.m_pDs;
    exp.m_MsgClass = 2;
    if (exp.m_WantTitle) exp.m_Title = "Aircom Dedicated";
    if (r.m_Count < 2) return;

    const int bcch = r.Dec(0), tch = r.Dec(1), bsic = r.Dec(2);
    if (exp.m_WantTitle) exp.m_Title = zyFormat("Aircom Dedicated, BCCH: %d, TCH: %d, BSIC: %02d", bcch, tch, bsic);

    int rxLevFull = 0, rxLevSub = 0;
    if (!ServingLevel(r, 3, rxLevFull) || !ServingLevel(r, 4, rxLevSub)) return;
    const int rxQualFull = r.Dec(5), rxQualSub = r.Dec(6), ta = r.Dec(7), txPower = r.Dec(8);
    const int timeout = r.Dec(9), counter = r.Dec(10);
    if (ta < 0 || ta > 100) return;
    if (r.m_Count < 30) return;

    // Six neighbour triples from value 11; the rows before the first invalid one stand.
    CZynGSMNeighbourInfo nbrs;
    nbrs.SetNumNeighbours(6);
    for (int row = 0; row < 6; ++row) {
        const int base = 11 + 3 * row;
        const int arfcn = r.Dec(base);
        const int level = LevelOf(r.Dec(base + 1));
        const int nbsic = BsicRule(r.Dec(base + 2));
        if (arfcn < 1 || arfcn > 1024 || level < -140 || level > -10 || nbsic > 100) break;
        nbrs.SetNeighbour(row, arfcn, nbsic, level, kNotGiven, kNotGiven, kNotGiven, kNotGiven);
    }

    if (exp.m_WantDetail) {
        const char* end = exp.LineEnd();
        exp.AppendDetail("%sRxLevFull: %d, RxQualFull: %d%s", exp.m_Indent.c_str(), rxLevFull, rxQualFull, end);
        exp.AppendDetail("%sRxLev Sub: %d, RxQual Sub: %d%s", exp.m_Indent.c_str(), rxLevSub, rxQualSub, end);
        exp.AppendDetail("%sTA Actual: %d, TxPower Control Level Actual: %d%s", exp.m_Indent.c_str(), ta, txPower,
                         end);
        exp.AppendDetail("%sRadio Link Count %d, Radio Link Timeout %d%s", exp.m_Indent.c_str(), counter, timeout,
                         end);
        nbrs.ExpandText(ds, exp, r.m_pCells);
    }

    if (!ds) return;
    ds->SetShortValue(ATTR_ID_GSM_SERVRXLEV_EITHER, static_cast<int16_t>(rxLevFull));
    if (!DedicatedGuard(ds)) return;
    ds->SetUShortValue(ATTR_ID_GSM_SERVBCCH, static_cast<uint16_t>(bcch));
    if (tch > 0)
        ds->SetUShortValue(ATTR_ID_GSM_SERVTCH, static_cast<uint16_t>(tch));
    else if (tch == -1)
        ds->ClearValue(ATTR_ID_GSM_SERVTCH);
    ds->SetByteValue(ATTR_ID_GSM_SERVBSIC, static_cast<uint8_t>(bsic));
    ds->SetByteValue(ATTR_ID_GSM_SERVTAACTUAL, static_cast<uint8_t>(ta));
    ds->SetIntValue(ATTR_ID_GSM_MSPOWERACTUAL, txPower);
    ds->SetShortValue(ATTR_ID_GSM_SERVRXLEVFULL, static_cast<int16_t>(rxLevFull));
    ds->SetShortValue(ATTR_ID_GSM_SERVRXLEVSUB, static_cast<int16_t>(rxLevSub));
    ds->SetShortValue(ATTR_ID_GSM_SERVRXQUALFULL, static_cast<int16_t>(rxQualFull));
    ds->SetShortValue(ATTR_ID_GSM_SERVRXQUALSUB, static_cast<int16_t>(rxQualSub));
    // Per-channel values only for a BCCH that is a channel number (-1: not known).
    if (bcch >= 0) {
        const ZynAttrIndex idx = static_cast<ZynAttrIndex>(bcch);
        ds->SetShortValue(ATTR_ID_GSM_SERVRXLEVFULL_BY_CHAN, static_cast<int16_t>(rxLevFull), idx);
        ds->SetShortValue(ATTR_ID_GSM_SERVRXLEVSUB_BY_CHAN, static_cast<int16_t>(rxLevSub), idx);
        ds->SetByteValue(ATTR_ID_GSM_SERVRXQUALFULL_BY_CHAN, static_cast<uint8_t>(rxQualFull), idx);
        ds->SetByteValue(ATTR_ID_GSM_SERVRXQUALSUB_BY_CHAN, static_cast<uint8_t>(rxQualSub), idx);
        ds->SetByteValue(ATTR_ID_GSM_SERVTAACTUAL_BY_CHAN, static_cast<uint8_t>(ta), idx);
    }
    nbrs.SetIntoDataState(ds, ZYN_TIME_CURRENT);
    ds->SetIntValue(ATTR_ID_GSM_DEDICATED_MEAS, 1);
    AppendSiteLine(r, "Likely CellID ", bcch, bsic);
}

// ---- "Idle" (22) ----

void CZynDecodeHsGSMOrbitel::DecodeAircomIdle(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    IZynDataState* ds = r.m_pDs;
    exp.m_MsgClass = 1;
    if (exp.m_WantTitle) exp.m_Title = "Aircom Idle";
    if (r.m_Count < 2) return;

    const int bcch = r.Dec(0);
    if (bcch < 0 || bcch > 1024) return;
    const int bsic = r.Dec(1);
    int level = 0;
    if (!ServingLevel(r, 2, level)) return;

    const int n = std::min((r.m_Count - 3) / 3, 32);
    if (r.m_Count != 3 * n + 3) return;

    if (exp.m_WantTitle) exp.m_Title = zyFormat("Aircom Idle: BCCH: %d, BSIC: %02d, RxLev: %d", bcch, bsic, level);

    CZynGSMNeighbourInfo nbrs;
    nbrs.SetNumNeighbours(n);
    for (int i = 0; i < n; ++i) {
        const int base = 3 + 3 * i;
        const int arfcn = static_cast<int16_t>(r.Dec(base));
        if (arfcn < 1) continue;
        nbrs.SetNeighbour(i, arfcn, BsicRule(r.Dec(base + 2)), LevelOf(r.Dec(base + 1)), kNotGiven, kNotGiven,
                          kNotGiven, kNotGiven);
    }
    nbrs.ExpandText(ds, exp, r.m_pCells);
    AppendSiteLine(r, "Likely serving CellID ", bcch, -1);

    if (!ds || !IdleGuard(ds)) return;
    ds->SetIntValue(ATTR_ID_GSM_HS_MODE, 1);
    ds->SetUShortValue(ATTR_ID_GSM_SERVBCCH, static_cast<uint16_t>(bcch));
    ds->SetUShortValue(ATTR_ID_GSM_SERVBSIC, static_cast<uint16_t>(bsic));
    ds->SetShortValue(ATTR_ID_GSM_SERVRXLEVIDLE, static_cast<int16_t>(level));
    ds->SetShortValue(ATTR_ID_GSM_SERVRXLEV_EITHER, static_cast<int16_t>(level));
    ds->SetShortValue(ATTR_ID_GSM_SERVRXLEVIDLE_BY_CHAN, static_cast<int16_t>(level), static_cast<ZynAttrIndex>(bcch));
    nbrs.SetIntoDataState(ds, ZYN_TIME_CURRENT);
}

// ---- "Cell_Info" (23) ----

void CZynDecodeHsGSMOrbitel::DecodeAircomCellInfo(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    IZynDataState* ds = r.m_pDs;
    exp.m_MsgClass = 56;
    // Exactly CI, LAC, MNC, MCC; a dash mark or negative number is no identity.
    bool valid = r.m_Count == 4;
    for (int i = 0; valid && i < 4; ++i) valid = r.Dec(i) >= 0;
    if (!valid) {
        if (exp.m_WantTitle) exp.m_Title = "Aircom CellIDInfo: no valid cell identity";
        return;
    }
    const int ci = r.Dec(0), lac = r.Dec(1), mnc = r.Dec(2), mcc = r.Dec(3);
    if (exp.m_WantTitle)
        exp.m_Title = "Aircom CellIDInfo: " + CZynGSMLayer3Msg::FormatCGI(mcc, mnc, lac, ci);
    AppendSiteLineByCI(r, "Likely CellID ", ci);

    if (!ds || !IdleGuard(ds)) return;
    ds->SetIntValue(ATTR_ID_GSM_HS_MODE, 1);
    ds->SetUShortValue(ATTR_ID_GSM_SERVMCC, static_cast<uint16_t>(mcc));
    ds->SetUShortValue(ATTR_ID_GSM_SERVMNC, static_cast<uint16_t>(mnc));
    ds->SetULongValue(ATTR_ID_GSM_SERVLAC, static_cast<uint32_t>(lac));
    ds->SetULongValue(ATTR_ID_GSM_SERVCI, static_cast<uint32_t>(ci));
}

// ---- "RF" (24) ----

void CZynDecodeHsGSMOrbitel::DecodeAircomRFScan(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    IZynDataState* ds = r.m_pDs;
    exp.m_MsgClass = 295;
    if (exp.m_WantTitle || exp.m_WantDetail) exp.m_Title = "Aircom RF Scan";

    const int band = RFScanBandOf(r.m_Count);
    if (exp.m_WantDetail) exp.AppendDetail("%s%s%s", exp.m_Indent.c_str(), RFScanBandText(band), exp.LineEnd());

    const int count = std::clamp(r.m_Count, 0, kRFScanMaxEntries);
    std::array<CWScanMeasurementStruct, kRFScanMaxEntries> table{};
    std::array<uint8_t, kRFScanMaxEntries> partOf{};  // by position
    for (int p = 0; p < count; ++p) {
        int channel = 0, part = 0;
        RFScanChannelOf(band, p, channel, part);
        partOf[static_cast<size_t>(p)] = static_cast<uint8_t>(part);
        table[static_cast<size_t>(p)] = {p, channel, 0, LevelOf(r.Dec(p)), 0};
    }

    // Each channel's level, with the channel's name kept for the whole stream.
    if (ds) {
        for (int p = 0; p < count; ++p) {
            const CWScanMeasurementStruct& e = table[static_cast<size_t>(p)];
            if (e.m_RxLev < -110) continue;
            const ZynAttrIndex idx = static_cast<ZynAttrIndex>(e.m_Channel);
            ds->SetStringValue(scan::kFreqStr, zyFormat("~_for_ARFCN_%d", static_cast<int>(e.m_Channel)), idx, 0);
            ds->SetIntValue(scan::kSigLevel, e.m_RxLev, idx);
        }
    }

    NZynDecodeDeviceUtils::CWScanSortByRxLev(table.data(), count);

    if (ds) {
        ZynRetVal held;
        if (count != 0 && ds->GetValue(held, scan::kNumFrequencies, 0, 0) != ZYS_OK)
            ds->SetIntValue(scan::kNumFrequencies, count, 0, 0);
        ds->SetIntValue(scan::kNumFrequencies, count);

        ZynAttrIndex n900 = 0, n1800 = 0;
        for (int k = 0; k < count; ++k) {
            const CWScanMeasurementStruct& e = table[static_cast<size_t>(k)];
            const ZynAttrIndex idx = static_cast<ZynAttrIndex>(k);
            ds->SetIntValue(scan::kSortSigLevel, e.m_RxLev, idx);
            ds->SetIntValue(scan::kSortIndex, e.m_Index, idx);
            ds->SetIntValue(scan::kSortChanNo, e.m_Channel, idx);
            const int part = partOf[static_cast<size_t>(e.m_Index)];
            if (part == RF_PART_900) {
                ds->SetIntValue(scan::kSortSigLevel900, e.m_RxLev, n900);
                ds->SetIntValue(scan::kSortChanNo900, e.m_Channel, n900);
                ++n900;
            } else if (part == RF_PART_1800) {
                ds->SetIntValue(scan::kSortSigLevel1800, e.m_RxLev, n1800);
                ds->SetIntValue(scan::kSortChanNo1800, e.m_Channel, n1800);
                ++n1800;
            }
        }
    }

    if (exp.m_WantDetail) {
        std::string block = "\n Displaying top ten:\n";
        block += exp.m_Indent;
        block += exp.LineEnd();
        for (int k = 0; k < std::min(count, 10); ++k) {
            const CWScanMeasurementStruct& e = table[static_cast<size_t>(k)];
            zyAppendF(block, " ARFCN: %d\tRxLev: %d dBm\n", static_cast<int>(e.m_Channel), static_cast<int>(e.m_RxLev));
        }
        exp.m_Detail += exp.m_Indent;
        exp.m_Detail += block;
        exp.m_Detail += exp.LineEnd();
    }
}
