// The keyword reports of Orbitel and Sagem test handsets: idle and dedicated
// measurement reports, layer-3 and layer-1 messages, SACCH, channel request,
// AGCH, BCCH and paging reports, channel descriptions, C1/C2 reports.
#include <cinttypes>
#include <cstdarg>
#include <string>
#include <utility>

#include "attributes/ZydSharedAttributes.h"
#include "handset/CZynDecodeHsGSMOrbitel.h"
#include "handset/CZynHandsetBinary.h"

namespace {

void SetTitle(CZynExpandedMessage& exp, const std::string& title) {
    if (exp.m_WantTitle) exp.m_Title = title;
}

// One detail line: the indent, the text, the line end.
void DetailLineF(CZynExpandedMessage& exp, const char* fmt, ...) ZYN_PRINTF(2, 3);
void DetailLineF(CZynExpandedMessage& exp, const char* fmt, ...) {
    if (!exp.m_WantDetail) return;
    exp.m_Detail += exp.m_Indent;
    va_list args;
    va_start(args, fmt);
    zyAppendV(exp.m_Detail, fmt, args);
    va_end(args);
    exp.m_Detail += exp.LineEnd();
}

// The first value that is not a message byte, for the detail line that says so.
void NotBytesLine(const COrbitelRecord& r, int first) {
    for (int i = first; i < r.m_Count; ++i) {
        if (!r.IsByte(i)) {
            DetailLineF(r.m_Exp, "Value %d (%" PRId32 ") is not a message byte: layer 3 message not decoded", i,
                        r.Raw(i));
            return;
        }
    }
}

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

int16_t S16(int32_t v) { return static_cast<int16_t>(v); }

// The serving BCCH an earlier record left, when one is held.
bool LastServingBcch(IZynDataState* ds, int32_t& bcch) {
    if (!ds) return false;
    ZynRetVal v;
    if (ds->GetLastValue(v, ATTR_ID_GSM_SERVBCCH, 0, ZYN_TIME_CURRENT) != ZYS_OK || !v.IsHeld()) return false;
    bcch = static_cast<int32_t>(v.AsInt64());
    return true;
}

void RequestReferenceElement(const COrbitelRecord& r, unsigned char request) {
    // Elements are shown beside the detail: built when the detail is wanted.
    if (!r.m_Exp.m_WantDetail) return;
    std::string text = r.m_Exp.m_Indent;
    zyAppendF(text, "Establishment Cause: %s%s", CZynGSMLayer3Msg::ExpandEstablishmentCauseIEI(request, false),
              r.m_Exp.LineEnd());
    r.m_Exp.AddElem("Request Reference", text);
}

}  // namespace

ZysRetc CZynDecodeHsGSMOrbitel::DecodeKeywordRecord(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                                    CZynExpandedMessage& exp, CZynGSMLayer3Msg& l3,
                                                    IZydCellRefs_Search* cells, int keyword, int flag,
                                                    const int32_t* values, int count, const uint8_t* dashMarks) {
    if (!values || count < 0) count = 0;
    const COrbitelRecord r{msg, ds, exp, l3, cells, keyword, flag, values, count, dashMarks};
    switch (keyword) {
        case ORB_KW_IDLE_MODE_RPT: DecodeIdleModeRpt(r); break;
        case ORB_KW_DEDICATED_RPT: DecodeDedicatedRpt(r); break;
        case ORB_KW_L3_DOWNLINK:
        case ORB_KW_L3_UPLINK: DecodeL3Message(r); break;
        case ORB_KW_L1_DOWNLINK:
        case ORB_KW_L1_UPLINK: {
            const bool down = keyword == ORB_KW_L1_DOWNLINK;
            exp.m_MsgClass = down ? 39 : 40;
            if (exp.m_WantTitle || exp.m_WantDetail) exp.m_Title = down ? "L1 DL Message" : "L1 UL Message";
            break;
        }
        case ORB_KW_SACCH_REPORT: DecodeSacchReport(r); break;
        case ORB_KW_CHAN_REQ_REPORT: DecodeChanReqReport(r); break;
        case ORB_KW_AGCH_REPORT: DecodeAgchReport(r); break;
        case ORB_KW_BCCH_REPORT: DecodeBcchReport(r); break;
        case ORB_KW_PAGE_REPORT: DecodePageReport(r); break;
        case ORB_KW_SYNC_REPORT:
            exp.m_MsgClass = 17;
            SetTitle(exp, "L3 DL RR Synch Channel Information");
            break;
        case ORB_KW_CBCH_LAYER_1:
            exp.m_MsgClass = 35;
            SetTitle(exp, "CBCH Layer 1");
            break;
        case ORB_KW_CBCH_LAYER_3:
            exp.m_MsgClass = 36;
            SetTitle(exp, "CBCH Layer 3");
            break;
        case ORB_KW_SACCH_DATA: DecodeSacchData(r); break;
        case ORB_KW_IDLE_CHANNEL: DecodeIdleChannel(r); break;
        case ORB_KW_DEDICATED_CHAN: DecodeDedicatedChan(r); break;
        case ORB_KW_PATH_LOSS_RPT:
        case ORB_KW_C2_RPT: DecodeC1C2Rpt(r); break;
        case ORB_KW_AIRCOM_DEDICATED: DecodeAircomDedicated(r); break;
        case ORB_KW_AIRCOM_IDLE: DecodeAircomIdle(r); break;
        case ORB_KW_AIRCOM_CELL_INFO: DecodeAircomCellInfo(r); break;
        case ORB_KW_AIRCOM_RF: DecodeAircomRFScan(r); break;
        default: break;  // Test_Mode and unknown indexes: nothing to decode
    }
    return ZYS_OK;
}

void CZynDecodeHsGSMOrbitel::DecodeIdleModeRpt(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    SetTitle(exp, "Idle Mode - No Info");
    exp.m_MsgClass = 1;
    if (r.m_Count < 2) return;
    const int32_t bcch = r.Dec(0);
    if (!InRange(bcch, 0, 1024)) return;
    int level = 0;
    if (!ServingLevel(r, 1, level)) return;
    int n = (r.m_Count - 2) / 3;
    if (n > 6) n = 6;
    if (r.m_Count != 3 * n + 2) return;

    ZydTitleF(exp, "Idle: BCCH: %" PRId32 ", RxLev: %d", bcch, level);
    CZynGSMNeighbourInfo neighbours;
    neighbours.SetNumNeighbours(n);
    for (int i = 0; i < n; ++i) {
        const int base = 2 + 3 * i;
        const int arfcn = S16(r.Dec(base));
        if (arfcn < 1) continue;
        neighbours.SetNeighbour(i, arfcn, BsicRule(r.Dec(base + 2)), r.Dec(base + 1) - 110,
                                CZynGSMNeighbourInfo::kNotGiven, CZynGSMNeighbourInfo::kNotGiven,
                                CZynGSMNeighbourInfo::kNotGiven, CZynGSMNeighbourInfo::kNotGiven);
    }
    if (exp.m_WantDetail) neighbours.ExpandText(r.m_pDs, exp, r.m_pCells);
    AppendSiteLine(r, "Likely serving CellID ", bcch, -1);

    IZynDataState* ds = r.m_pDs;
    if (!IdleGuard(ds)) return;
    ds->SetIntValue(ATTR_ID_GSM_HS_MODE, 1);
    ds->SetUShortValue(ATTR_ID_GSM_SERVBCCH, static_cast<uint16_t>(bcch));
    ds->SetShortValue(ATTR_ID_GSM_SERVRXLEVIDLE, S16(level));
    ds->SetShortValue(ATTR_ID_GSM_SERVRXLEV_EITHER, S16(level));
    ds->SetShortValue(ATTR_ID_GSM_SERVRXLEVIDLE_BY_CHAN, S16(level), bcch);
    neighbours.SetIntoDataState(ds, ZYN_TIME_CURRENT);
}

void CZynDecodeHsGSMOrbitel::DecodeDedicatedRpt(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    SetTitle(exp, "Dedicated Mode");
    exp.m_MsgClass = 2;
    if (r.m_Count < 2) return;
    // The six serving values must all be there: fewer cannot make a report.
    if (r.m_Count < 6) return;
    const int32_t ta = r.Dec(0);
    if (!InRange(ta, 0, 100)) return;
    const int32_t txPower = r.Dec(1);
    int rxLevFull = 0, rxLevSub = 0;
    if (!ServingLevel(r, 2, rxLevFull) || !ServingLevel(r, 4, rxLevSub)) return;
    const int32_t rxQualFull = r.Dec(3);
    const int32_t rxQualSub = r.Dec(5);

    ZydTitleF(exp, "Dedicated: RxLevFull: %d, RxQualFull: %" PRId32, rxLevFull, rxQualFull);
    DetailLineF(exp, "RxLev Sub: %d, RxQual Sub: %" PRId32, rxLevSub, rxQualSub);
    DetailLineF(exp, "TA Actual: %" PRId32 ", TxPower Control Level Actual: %d", ta, S16(txPower));

    int n = (r.m_Count - 6) / 3;
    if (n > 6) n = 6;
    const bool withFer = r.m_Count == 3 * n + 7;
    if (r.m_Count != 3 * n + 6 && !withFer) return;
    const int32_t fer = withFer ? r.Dec(r.m_Count - 1) : -1;

    CZynGSMNeighbourInfo neighbours;
    neighbours.SetNumNeighbours(n);
    for (int i = 0; i < n; ++i) {
        const int base = 6 + 3 * i;
        const int32_t arfcn = r.Dec(base);
        const int32_t level = r.Dec(base + 1) - 110;
        const int bsic = BsicRule(r.Dec(base + 2));
        if (!InRange(arfcn, 0, 1024) || !InRange(level, -140, -10) || bsic > 100) return;
        neighbours.SetNeighbour(i, arfcn, bsic, level, CZynGSMNeighbourInfo::kNotGiven,
                                CZynGSMNeighbourInfo::kNotGiven, CZynGSMNeighbourInfo::kNotGiven,
                                CZynGSMNeighbourInfo::kNotGiven);
    }
    if (exp.m_WantDetail) {
        if (withFer) {
            if (fer >= 0)
                DetailLineF(exp, "Frame Erasure Rate: %1.1f%%", static_cast<double>(fer));
            else
                DetailLineF(exp, "Frame Erasure Rate: not available");
        }
        neighbours.ExpandText(r.m_pDs, exp, r.m_pCells);
    }

    IZynDataState* ds = r.m_pDs;
    if (!ds) return;
    ds->SetShortValue(ATTR_ID_GSM_SERVRXLEV_EITHER, S16(rxLevFull));
    if (!DedicatedGuard(ds)) return;
    ds->SetByteValue(ATTR_ID_GSM_SERVTAACTUAL, static_cast<uint8_t>(ta));
    ds->SetShortValue(ATTR_ID_GSM_MSPOWERACTUAL, S16(txPower));
    ds->SetShortValue(ATTR_ID_GSM_SERVRXLEVFULL, S16(rxLevFull));
    ds->SetShortValue(ATTR_ID_GSM_SERVRXLEVSUB, S16(rxLevSub));
    ds->SetShortValue(ATTR_ID_GSM_SERVRXQUALFULL, S16(rxQualFull));
    ds->SetShortValue(ATTR_ID_GSM_SERVRXQUALSUB, S16(rxQualSub));
    int32_t bcch = 0;
    if (LastServingBcch(ds, bcch) && (bcch & 0xFFFF) != 0xFFFF) {
        ds->SetShortValue(ATTR_ID_GSM_SERVRXLEVFULL_BY_CHAN, S16(rxLevFull), bcch);
        ds->SetShortValue(ATTR_ID_GSM_SERVRXLEVSUB_BY_CHAN, S16(rxLevSub), bcch);
        ds->SetByteValue(ATTR_ID_GSM_SERVRXQUALFULL_BY_CHAN, static_cast<uint8_t>(rxQualFull), bcch);
        ds->SetByteValue(ATTR_ID_GSM_SERVRXQUALSUB_BY_CHAN, static_cast<uint8_t>(rxQualSub), bcch);
        ds->SetByteValue(ATTR_ID_GSM_SERVTAACTUAL_BY_CHAN, static_cast<uint8_t>(ta), bcch);
    }
    if (withFer && InRange(fer, 0, 100)) ds->SetDoubleValue(ATTR_ID_GSM_SERVFER, static_cast<double>(fer));
    neighbours.SetIntoDataState(ds, ZYN_TIME_CURRENT);
    ds->SetIntValue(ATTR_ID_GSM_DEDICATED_MEAS, 1);
}

void CZynDecodeHsGSMOrbitel::DecodeL3Message(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    const bool down = r.m_Keyword == ORB_KW_L3_DOWNLINK;
    const int code = r.m_Count > 0 ? (r.Raw(0) & 0x0F) : -1;
    if (down)
        exp.m_MsgClass = code == 3 ? 9 : (code == 6 ? 7 : 11);
    else
        exp.m_MsgClass = code == 3 ? 10 : (code == 6 ? 8 : 12);
    if (r.m_Count < 2) {
        SetTitle(exp, "L3 message less than 2 bytes !");
        return;
    }
    if (r.m_Count == 3 && r.Raw(0) == 6 && r.Raw(1) == 0x11) {
        if (!r.IsByte(2)) {
            SetTitle(exp, "L3 UL RR Channel Request");
            NotBytesLine(r, 2);
            return;
        }
        const auto request = static_cast<unsigned char>(r.Raw(2) & 0xFF);
        if (r.m_pDs) CZynGSMLayer3Msg::DecodeRRChannelRequest(request, r.m_pDs);
        SetTitle(exp, "L3 UL RR Channel Request");
        RequestReferenceElement(r, request);
        return;
    }
    CZynGSMLayer3Msg msg(r.m_pDs, r.m_pCells, 0);
    if (!BuildL3(r, 0, down ? 0 : 1, -1, msg)) {
        SetTitle(exp, "L3 message holds values that are not bytes !");
        NotBytesLine(r, 0);
        return;
    }
    SetTitle(exp, std::string("L3 ") + msg.GetMsgText(1, 1));
    msg.ExpandMsg(1, exp, true, true);
    r.m_L3 = std::move(msg);
}

void CZynDecodeHsGSMOrbitel::DecodeSacchReport(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    exp.m_MsgClass = 33;
    if (r.m_Count < 2) {
        SetTitle(exp, "Partial SACCH report, Less than 2 bytes !");
        return;
    }
    const int32_t timeout = r.Dec(0);
    const int32_t counter = r.Dec(1);
    ZydTitleF(exp, "Partial SACCH report: Radio Link Count %" PRId32 ", Radio Link Timeout %" PRId32, counter,
              timeout);
    if (r.m_Count > 2 && r.Raw(2) == 0xFF && r.IsByte(2)) {
        DetailLineF(exp, "Handset failed to decode SACCH block");
    } else if (r.m_Count < 4) {
        DetailLineF(exp, "SACCH block incomplete");
    } else if (!r.IsByte(2) || !r.IsByte(3)) {
        NotBytesLine(r, 2);
    } else {
        CZynGSMLayer3Msg msg(r.m_Values + 2, 2, 0, -1, -1L, 0, m_TechnologyCode, r.m_pDs, r.m_pCells, 0, -2);
        exp.m_MsgClass = 4;
        if (exp.m_WantDetail) exp.m_Detail = exp.m_Indent + msg.GetMsgText(1, 1);
        r.m_L3 = std::move(msg);
    }

    IZynDataState* ds = r.m_pDs;
    if (!ds) return;
    if (InRange(timeout, 0, 0xFF)) ds->SetByteValue(ATTR_ID_GSM_CELLMAXRADIOLINKTIMEOUT, static_cast<uint8_t>(timeout));
    if (InRange(counter, 0, 0xFF)) ds->SetByteValue(ATTR_ID_GSM_SERVCURRADIOLINKTIMEOUT, static_cast<uint8_t>(counter));
    if (counter == 0) {
        ds->SetIntValue(ATTR_ID_GSM_HS_MODE, 0);
        ds->SetShortValue(ATTR_ID_GSM_RR_CAUSE_CODE, -1001);
    }
}

void CZynDecodeHsGSMOrbitel::DecodeChanReqReport(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    exp.m_MsgClass = 13;
    if (r.m_Count < 1) {
        SetTitle(exp, "L3 UL RR Channel Request, Less than 1 byte !");
        return;
    }
    SetTitle(exp, "L3 UL RR Channel Request");
    if (!r.IsByte(0)) {
        NotBytesLine(r, 0);
        return;
    }
    const auto request = static_cast<unsigned char>(r.Raw(0) & 0xFF);
    if (r.m_pDs) CZynGSMLayer3Msg::DecodeRRChannelRequest(request, r.m_pDs);
    RequestReferenceElement(r, request);
}

void CZynDecodeHsGSMOrbitel::DecodeAgchReport(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    const bool respond = r.m_Flag == ORB_FLAG_RESPOND;
    exp.m_MsgClass = respond ? 14 : 7;
    if (r.m_Count < 2) {
        SetTitle(exp, respond ? "L3 DL RR Immediate Assigment (No Data!)"
                              : "L3 DL RR IGNORED Immediate Assigment (No Data!)");
        return;
    }
    CZynGSMLayer3Msg msg(r.m_pDs, r.m_pCells, 0);
    if (!BuildL3(r, 0, 0, -1, msg)) {
        SetTitle(exp, respond ? "L3 DL RR Immediate Assigment (Bad Data!)"
                              : "L3 DL RR IGNORED Immediate Assigment (Bad Data!)");
        NotBytesLine(r, 0);
        return;
    }
    SetTitle(exp, std::string("L3 DL RR ") + (respond ? "" : "IGNORED ") + msg.GetMsgText(0, 0));
    msg.ExpandMsg(respond ? 1 : 0, exp, true, true);
    r.m_L3 = std::move(msg);
}

void CZynDecodeHsGSMOrbitel::DecodeBcchReport(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    exp.m_MsgClass = 34;
    if (r.m_Count < 1) {
        SetTitle(exp, "BCCH Report, Less than 1 byte !");
        return;
    }
    const int32_t bcch = r.Dec(0);
    if (r.m_Count == 1) {
        ZydTitleF(exp, "BCCH Report, BCCH: %" PRId32, bcch);
        return;
    }
    int offset = 5;
    for (int i = 1; i <= 4; ++i) {
        if (i < r.m_Count && r.Raw(i) == 6) {
            offset = i;
            break;
        }
    }
    CZynGSMLayer3Msg msg(r.m_pDs, r.m_pCells, 0);
    if (offset >= r.m_Count || !BuildL3(r, offset, 0, bcch, msg)) {
        // No message after the header values, or one that holds no bytes.
        ZydTitleF(exp, "BCCH Report, BCCH: %" PRId32, bcch);
        if (offset >= r.m_Count)
            DetailLineF(exp, "No layer 3 message");
        else
            NotBytesLine(r, offset);
        return;
    }
    exp.m_MsgClass = 3;
    ZydTitleF(exp, "L3 %s (BCCH: %" PRId32 ")", msg.GetMsgText(1, 1), bcch);
    int32_t serving = 0;
    const bool ofServing = LastServingBcch(r.m_pDs, serving) && (serving & 0xFFFF) == (bcch & 0xFFFF);
    msg.ExpandMsg(ofServing ? 1 : 0, exp, true, true);
    r.m_L3 = std::move(msg);
}

void CZynDecodeHsGSMOrbitel::DecodePageReport(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    exp.m_MsgClass = 5;
    if (r.m_Count < 2) {
        SetTitle(exp, "L3 Less than 2 bytes !");
        return;
    }
    CZynGSMLayer3Msg msg(r.m_pDs, r.m_pCells, 0);
    const bool built = BuildL3(r, 2, 0, -1, msg);
    std::string name = built ? msg.GetMsgText(0, 0) : "";
    SetTitle(exp, "L3 DL RR Paging: " + name + (name.empty() ? " - incomplete layer 3 info" : ""));
    DetailLineF(exp, "Max. Downlink Signalling Ctr: %" PRId32, r.Dec(0));
    DetailLineF(exp, "Cur. Downlink Signalling Ctr: %" PRId32, r.Dec(1));
    if (!built) {
        NotBytesLine(r, 2);
        return;
    }
    msg.ExpandMsg(0, exp, true, true);
}

void CZynDecodeHsGSMOrbitel::DecodeSacchData(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    exp.m_MsgClass = 32;
    if (r.m_Count < 2) {
        SetTitle(exp, "SACCH Full, Less than 2 bytes !");
        return;
    }
    if (r.m_Count <= 6) {
        exp.m_Title = "Orbitel SACCH Full";
    } else {
        const int32_t type = r.Raw(6) & 0xBF;
        const bool rrType = (r.Raw(5) & 0x0F) == 6 &&
                            (InRange(type, 0, 1) || InRange(type, 5, 8) || InRange(type, 29, 30));
        CZynGSMLayer3Msg msg(r.m_pDs, r.m_pCells, 0);
        if (rrType && BuildL3(r, 5, -1, -1, msg)) {
            exp.m_MsgClass = 4;
            SetTitle(exp, std::string("L3 ") + msg.GetMsgText(1, 1));
            msg.ExpandMsg(1, exp, true, true);
        } else if (rrType) {
            NotBytesLine(r, 5);
        }
    }
    const int32_t timeout = r.Dec(0);
    const int32_t counter = r.Dec(1);
    if (exp.m_WantDetail) {
        exp.m_Detail += exp.m_Indent;
        zyAppendF(exp.m_Detail, "Radio Link Count %" PRId32 ", Radio Link Timeout %" PRId32, counter, timeout);
    }
    IZynDataState* ds = r.m_pDs;
    if (!DedicatedGuard(ds)) return;
    ds->SetIntValue(ATTR_ID_GSM_HS_MODE, 2);
    if (InRange(timeout, 0, 0xFF)) ds->SetByteValue(ATTR_ID_GSM_CELLMAXRADIOLINKTIMEOUT, static_cast<uint8_t>(timeout));
    ds->SetShortValue(ATTR_ID_GSM_SERVCURRADIOLINKTIMEOUT, S16(counter));
    if (counter == 0) {
        ds->SetIntValue(ATTR_ID_GSM_HS_MODE, 0);
        ds->SetShortValue(ATTR_ID_GSM_RR_CAUSE_CODE, -1001);
    }
}

void CZynDecodeHsGSMOrbitel::DecodeIdleChannel(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    exp.m_MsgClass = 37;
    const std::string_view text = r.Text();
    const char* type = nullptr;
    if (text.find("Comb") != std::string_view::npos)
        type = "Combined";
    else if (text.find("NonC") != std::string_view::npos)
        type = "Non-Combined";
    const int32_t bcch = r.Dec(0);
    const int32_t bsic = r.Dec(1);
    // Without its two values, or with values no channel has, the record only names itself.
    if (!type || r.m_Count < 2 || !InRange(bcch, 0, 1024) || !InRange(bsic, 0, 99)) {
        if (exp.m_WantTitle || exp.m_WantDetail) exp.m_Title = "Idle Channel Description";
        return;
    }
    if (r.m_pDs) {
        r.m_pDs->SetUShortValue(ATTR_ID_GSM_SERVBCCH, static_cast<uint16_t>(bcch));
        r.m_pDs->SetByteValue(ATTR_ID_GSM_SERVBSIC, static_cast<uint8_t>(bsic));
    }
    ZydTitleF(exp, "Idle Channel Description, BCCH: %" PRId32 ", BSIC: %02" PRId32, bcch, bsic);
    if (exp.m_WantDetail) exp.m_Detail += std::string("CCCh Type=") + type;
    AppendSiteLine(r, "Likely CellID ", bcch, bsic);
}

void CZynDecodeHsGSMOrbitel::DecodeDedicatedChan(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    exp.m_MsgClass = 38;
    const std::string_view text = r.Text();
    size_t at = text.find("Tch");
    if (at == std::string_view::npos) at = text.find("Sdcch");
    const int32_t bcch = r.Dec(0);
    const int32_t bsic = r.Dec(1);
    if (at == std::string_view::npos || r.m_Count < 2 || !InRange(bcch, 0, 1024) || !InRange(bsic, 0, 99)) {
        SetTitle(exp, "Dedicated Chan");
        return;
    }
    if (r.m_pDs) {
        r.m_pDs->SetUShortValue(ATTR_ID_GSM_SERVBCCH, static_cast<uint16_t>(bcch));
        r.m_pDs->SetByteValue(ATTR_ID_GSM_SERVBSIC, static_cast<uint8_t>(bsic));
    }
    ZydTitleF(exp, "Dedicated Chan, BCCH: %" PRId32 ", BSIC: %02" PRId32, bcch, bsic);
    if (exp.m_WantDetail) {
        std::string_view rest = text.substr(at);
        while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.remove_suffix(1);
        exp.m_Detail += "Channel Type=";
        exp.m_Detail += rest;
    }
    AppendSiteLine(r, "Likely CellID ", bcch, bsic);
}

void CZynDecodeHsGSMOrbitel::DecodeC1C2Rpt(const COrbitelRecord& r) {
    CZynExpandedMessage& exp = r.m_Exp;
    const bool c1 = r.m_Keyword == ORB_KW_PATH_LOSS_RPT;
    const char* name = c1 ? "PathLoss" : "C2Rept";
    const char* label = c1 ? "C1" : "C2";
    ZydTitleF(exp, "%s - No Info", name);
    exp.m_MsgClass = 37;
    if (r.m_Count < 2) return;
    const int32_t bcch = r.Dec(0);
    if (!InRange(bcch, 0, 1024)) return;
    auto cValue = [](int32_t d) { return d == 99 ? -1 : d; };
    const int32_t c = cValue(r.Dec(1));
    int n = (r.m_Count - 2) / 3;
    if (n > 6) n = 6;
    if (r.m_Count != 3 * n + 2) return;

    const std::string cText = c == CZynGSMNeighbourInfo::kNotGiven ? std::string("NA") : zyFormat("%" PRId32, c);
    ZydTitleF(exp, "%s: BCCH: %" PRId32 ", %s: %s", name, bcch, label, cText.c_str());
    CZynGSMNeighbourInfo neighbours;
    neighbours.SetNumNeighbours(n);
    for (int i = 0; i < n; ++i) {
        const int base = 2 + 3 * i;
        const int arfcn = S16(r.Dec(base));
        if (arfcn < 1) continue;
        const int value = cValue(r.Dec(base + 1));
        neighbours.SetNeighbour(i, arfcn, BsicRule(r.Dec(base + 2)), -1, c1 ? value : CZynGSMNeighbourInfo::kNotGiven,
                                c1 ? CZynGSMNeighbourInfo::kNotGiven : value, CZynGSMNeighbourInfo::kNotGiven,
                                CZynGSMNeighbourInfo::kNotGiven);
    }
    if (exp.m_WantDetail) neighbours.ExpandText(r.m_pDs, exp, r.m_pCells);
    AppendSiteLine(r, "Likely serving CellID ", bcch, -1);

    IZynDataState* ds = r.m_pDs;
    if (!IdleGuard(ds)) return;
    ds->SetIntValue(ATTR_ID_GSM_HS_MODE, 1);
    ds->SetUShortValue(ATTR_ID_GSM_SERVBCCH, static_cast<uint16_t>(bcch));
    ds->SetShortValue(c1 ? ATTR_ID_GSM_SERVIDLEC1 : ATTR_ID_GSM_SERVIDLEC2, S16(c));
    neighbours.SetIntoDataState(ds, ZYN_TIME_CURRENT);
}
