#include "calltrace/CZynDecodeDeviceCallTraceGSMSiemens.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstring>
#include <string>

#include "CZynExpandedMessage.h"
#include "CZynGSMLayer3Msg.h"
#include "IZynDataState.h"
#include "ZypGSMA.h"
#include "attributes/ZydSharedAttributes.h"
#include "calltrace/CZynDecodeDeviceCallTraceGSMMotorola.h"
#include "calltrace/SiemensMessageDefinitions.h"
#include "module/ZydRegistration.h"
#include "zyUtils.h"

namespace {

const ZynAttrId ATTR_ID_SIEMENS_ELEMENT_NAME = ZydBindAttribute("ATTR_ID_SIEMENS_ELEMENT_NAME");

using Self = CZynDecodeDeviceCallTraceGSMSiemens;

const SiemensRecordTypeRow g_SiemensRecordTypeTable[] = {
    {0x0400, "Trace Reference Header", g_SiemensTraceReferenceSegments, kSiemensTraceReferenceSegmentCount,
     Self::kClassTraceReferenceHeader},
    {0x2D00, "Invoking Event", g_SiemensInvokingEventSegments, kSiemensInvokingEventSegmentCount,
     Self::kClassInvokingEvent},
    {0x2D02, "TRX Accessed", g_SiemensTrxAccessedSegments, kSiemensTrxAccessedSegmentCount, Self::kClassTrxAccessed},
    {0x2D0D, "BTS Identity Code", g_SiemensBtsIdentityCodeSegments, kSiemensBtsIdentityCodeSegmentCount,
     Self::kClassBtsIdentifier},
    {0x2D04, "Radio channel info", g_SiemensRadioChannelInfoSegments, kSiemensRadioChannelInfoSegmentCount,
     Self::kClassRadioChannelInfo},
    {0x2D0E, "Circuit Identity Code", g_SiemensCircuitIdentitySegments, kSiemensCircuitIdentitySegmentCount,
     Self::kClassCircuitIdentityCode},
    {0x2D1A, "Measurement report", g_SiemensMeasurementResultSegments, kSiemensMeasurementResultSegmentCount,
     Self::kClassMeasurementResult},
};

const SiemensRecordTypeRow g_SiemensAbisRecordTable[] = {
    {0x0843, "Intercell HO Condition Indication", g_SiemensIntercellHoConditionSegments,
     kSiemensIntercellHoConditionSegmentCount, ZYN_MSGCLASS_OTHER},
    {0x0841, "MS RF Power Capability Indication", g_SiemensMsRfPowerCapabilitySegments,
     kSiemensMsRfPowerCapabilitySegmentCount, ZYN_MSGCLASS_OTHER},
};

constexpr int32_t kAbisIntercellHoCondition = 0x0843;
// Frame header of an Abis message handed to the PCM-link decoder.
const uint8_t kAbisFrameHeader[4] = {0x00, 0x01, 0x00, 0x00};
// Record bytes after an embedded message: a byte and the 4-byte time.
constexpr size_t kEmbeddedTrailer = 5;
constexpr size_t kEmbeddedStart = 3;

// Snapshot entries.
constexpr size_t kCellEntries = 33;
constexpr size_t kCellEntrySize = 13;
constexpr size_t kCellEntriesAt = 2;
constexpr size_t kTargetEntries = 64;
constexpr size_t kTargetEntrySize = 18;
constexpr size_t kTargetEntriesAt = 431;

const char* const kNotDecoded = "Message Not Decoded:";

CZynDecodeDevice* CreateZynDecodeDeviceCallTraceGSMSiemens(const CZynDeviceTypeInfo& info) {
    return ZydCreateDecodeDevice<CZynDecodeDeviceCallTraceGSMSiemens>(info);
}

ZYD_REGISTER_DEVICE_TYPE(RegisterZynDecodeDeviceCallTraceGSMSiemens, 163, 0, 0, 0, 0x10000006ULL, "Siemens BSS GSM",
                         "Siemens", 0, CreateZynDecodeDeviceCallTraceGSMSiemens);

bool Writable(IZynDataState* ds) { return ds && !ds->IsReadOnly(); }

void NewLine(CZynExpandedMessage& exp) {
    if (!exp.m_Detail.empty() && exp.m_Detail.back() != '\n') exp.m_Detail += exp.LineEnd();
}

int BigEndianSigned16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1])); }
int BigEndianUnsigned16(const uint8_t* p) { return p[0] << 8 | p[1]; }
int LittleEndianSigned16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[1] << 8 | p[0])); }

struct CellEntry {
    int state, bcch, ncc, bcc, mcc, mnc, lac, ci;
    bool AnySet() const { return state || bcch || ncc || bcc || mcc || mnc || lac || ci; }
};

CellEntry ReadCell(const uint8_t* b, size_t n, size_t i) {
    const size_t at = kCellEntriesAt + kCellEntrySize * i;
    const uint8_t* e = b + at;
    return CellEntry{e[0],
                     BigEndianSigned16(e + 1),
                     e[3],
                     e[4],
                     Self::DecodeBcdNumber(b, n, at + 5),
                     Self::DecodeBcdNumber(b, n, at + 7),
                     BigEndianUnsigned16(e + 9),
                     BigEndianUnsigned16(e + 11)};
}

// A value in decimal, as "%d" shows it.
void AppendDecimal(std::string& out, int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Removes the line ends and blanks that lead a detail.
void TrimLeading(std::string& detail) {
    size_t i = 0;
    while (i < detail.size() && (detail[i] == '\r' || detail[i] == '\n' || detail[i] == ' ' || detail[i] == '\t')) ++i;
    detail.erase(0, i);
}

}  // namespace

int16_t CZynDecodeDeviceCallTraceGSMSiemens::DecodeBcdNumber(const uint8_t* bytes, size_t length, size_t offset) {
    if (!bytes || offset + 1 >= length) return -1;
    const int a = bytes[offset], b = bytes[offset + 1];
    const int d1 = a & 0x0F, d2 = a >> 4, d3 = b & 0x0F;
    if (d2 > 9 || d1 > 9) return -1;
    if (d3 == 0xF) return static_cast<int16_t>(d1 * 10 + d2);
    if (d3 > 9) return -1;
    return static_cast<int16_t>(d1 * 100 + d2 * 10 + d3);
}

CZynDecodeDeviceCallTraceGSMSiemens::CZynDecodeDeviceCallTraceGSMSiemens(const CZynDeviceTypeInfo& info)
    : CZynDecodeDevice(info), m_PcmLink(std::make_unique<CZynDecodeDevicePCMLinkGSM>(info)) {
    for (const SiemensRecordTypeRow& row : g_SiemensRecordTypeTable) m_RecordTypes[row.Code] = row;
    for (const SiemensRecordTypeRow& row : g_SiemensAbisRecordTable) m_AbisRecordTypes[row.Code] = row;
}

CZynDecodeDeviceCallTraceGSMSiemens::~CZynDecodeDeviceCallTraceGSMSiemens() = default;

ZysRetc CZynDecodeDeviceCallTraceGSMSiemens::PrepareDataState(IZynDataState* ds, const IZynSchemaAccessor* schema,
                                                             unsigned long flags, IZydCellRefs_File* cellFile) {
    CZynDecodeDevice::PrepareDataState(ds, schema, flags, cellFile);
    return m_PcmLink->PrepareDataState(ds, schema, flags, cellFile);
}

void CZynDecodeDeviceCallTraceGSMSiemens::GetSupportedMsgClassInfo(CZynMsgClassInfoArray& classes) {
    CZynDecodeDevice::GetSupportedMsgClassInfo(classes);
    static const CZynDeviceMsgClassInfo rows[] = {
        {"Trace Reference Header", kClassTraceReferenceHeader, 1, 0xC0, 0, "", -1, 0},
        {"Invoking Event", kClassInvokingEvent, 1, 0x800000, 0, "", -1, 0},
        {"TRX accessed", kClassTrxAccessed, 1, 0xC0, 0, "", -1, 0},
        {"BTS Identifier", kClassBtsIdentifier, 1, 0x8000, 0, "", -1, 0},
        {"Radio channel info", kClassRadioChannelInfo, 1, 0xC0, 1, "", -1, 0},
        {"Circuit Identity Code", kClassCircuitIdentityCode, 1, 0x800000, 1, "", -1, 0},
        {"MEASurement RESult", kClassMeasurementResult, 1, 0x808000, 1, "", -1, 0},
        {"BTS accessed", kClassBtsAccessed, 1, 0x8000, 0, "", -1, 0},
        {"A-Event", kClassAEvent, 1, 0x8000, 0, "", -1, 0},
        {"Abis-Event", kClassAbisEvent, 1, 0x8000, 0, "", -1, 0},
        {"Others", ZYN_MSGCLASS_OTHER, 1, 0xC0, 1, "", -1, 0},
    };
    AddSupportedMsgClassInfo(classes, rows, static_cast<int>(sizeof(rows) / sizeof(rows[0])));
}

ZysRetc CZynDecodeDeviceCallTraceGSMSiemens::GetMsgBrowseGroupDefn(CZynMsgBrowseGroupDefn& defn) {
    CZynDecodeDevice::GetMsgBrowseGroupDefn(defn);
    ZydAddCallTraceBrowseGroups(defn);
    return ZYS_OK;
}

void CZynDecodeDeviceCallTraceGSMSiemens::Process(const SiemensRecordTypeRow& row, const CZynGenericHsMessage& msg,
                                                  int32_t bitPos, IZynDataState* ds, CZynExpandedMessage& exp,
                                                  IZydCellRefs_Search* cells) {
    CZynFrameBinaryMsg frame(ds, exp, this, cells);
    try {
        frame.Process(msg, row.Segments, row.SegmentCount, bitPos, nullptr);
    } catch (...) {
        // What the walk wrote before stays.
    }
}

void CZynDecodeDeviceCallTraceGSMSiemens::DecodeTimeCollection(const uint8_t* b, size_t n, CZynExpandedMessage& exp,
                                                               const char* label) {
    if (!exp.m_WantDetail) return;
    const char* text = reinterpret_cast<const char*>(b + 2);
    std::string t(text, strnlen(text, std::min<size_t>(16, n - 2)));
    // year/month/day hour:minute:second, then the last two characters
    static const size_t kAt[] = {4, 7, 10, 13, 16};
    static const char kSep[] = {'/', '/', ' ', ':', ':'};
    for (size_t k = 0; k < 5 && kAt[k] <= t.size(); ++k) t.insert(kAt[k], 1, kSep[k]);
    exp.m_Detail += label;
    exp.m_Detail += t;
}

void CZynDecodeDeviceCallTraceGSMSiemens::AppendBtsText(const uint8_t* b, size_t, IZynDataState* ds,
                                                        CZynExpandedMessage& exp) {
    const int bts = b[2];
    ZynRetVal v;
    if (ds && ds->GetValue(v, ATTR_ID_SIEMENS_ELEMENT_NAME, 19 + 15 * bts, ZYN_TIME_STREAM) == ZYS_OK &&
        v.IsHeld() && !v.IsNumeric()) {
        exp.m_Detail += "BTS Identifier: " + v.AsString();
    } else {
        zyAppendF(exp.m_Detail, "BTS Identifier: BTS_%d", bts);
    }
}

void CZynDecodeDeviceCallTraceGSMSiemens::DecodeA(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                                  CZynExpandedMessage& exp, IZydCellRefs_Search* cells) {
    const size_t n = msg.GetMsgLen();
    const size_t count = n > kEmbeddedStart + kEmbeddedTrailer ? n - kEmbeddedStart - kEmbeddedTrailer : 0;
    m_Copy.SetContent(msg.GetBuf() + kEmbeddedStart, count);
    m_Copy.m_MsgCode = msg.m_MsgCode;
    ::DecodeA(ZYP_A_DETECT, m_Copy, ds, exp, this, cells);
    exp.m_MsgClass = kClassAEvent;
}

void CZynDecodeDeviceCallTraceGSMSiemens::DecodeLayer3(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                                       CZynExpandedMessage& exp, IZydCellRefs_Search* cells) {
    const uint8_t* b = msg.GetBuf();
    const size_t n = msg.GetMsgLen();
    // The layer-3 message is the record's length byte long: the trailer is not part of it.
    const size_t count = std::min<size_t>(b[2], n - kEmbeddedStart);
    const uint8_t* l3bytes = b + kEmbeddedStart;
    CZynGSMLayer3Msg l3(l3bytes, static_cast<int>(count), -1, -1, -1L, 0, 0, ds, cells, 0, -2);
    if (exp.m_WantTitle) exp.m_Title = l3.GetMsgText(1, 1);
    const uint8_t nibble = count > 0 ? l3bytes[0] : 0, type = count > 1 ? l3bytes[1] : 0;
    l3.ExpandMsg(MotorolaLayer3Direction(ds, nibble, type), exp, true, true);
    exp.m_MsgClass = ZYN_MSGCLASS_OTHER;
}

void CZynDecodeDeviceCallTraceGSMSiemens::DecodeAbis(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                                     CZynExpandedMessage& exp, IZydCellRefs_Search* cells) {
    const uint8_t* b = msg.GetBuf();
    const size_t n = msg.GetMsgLen();
    const size_t count = std::min<size_t>(b[2], n - kEmbeddedStart);
    uint8_t* copy = m_Copy.AllocMsgBuf(sizeof kAbisFrameHeader + count);
    std::memcpy(copy, kAbisFrameHeader, sizeof kAbisFrameHeader);
    std::memcpy(copy + sizeof kAbisFrameHeader, b + kEmbeddedStart, count);
    m_Copy.m_MsgCode = msg.m_MsgCode;
    // A message shorter than its discriminator and type has no code: the PCM-link decoder reports it.
    auto it = count >= 2 ? m_AbisRecordTypes.find(copy[4] * 256 + copy[5]) : m_AbisRecordTypes.end();
    if (it == m_AbisRecordTypes.end()) {
        m_PcmLink->DecodeDataFrameAbisInterface(m_Copy, ds, exp, cells, this, 0);
        exp.m_MsgClass = kClassAbisEvent;
        return;
    }
    const SiemensRecordTypeRow& row = it->second;
    exp.m_MsgClass = row.MsgClass;
    if (exp.m_WantTitle) exp.m_Title += row.Name;
    // The element after the channel number is read as a cell identifier list.
    if (row.Code == kAbisIntercellHoCondition && m_Copy.GetMsgLen() > 8) copy[8] = 0x1A;
    Process(row, m_Copy, 48, ds, exp, cells);
    TrimLeading(exp.m_Detail);
    exp.m_MsgClass = row.MsgClass;
}

void CZynDecodeDeviceCallTraceGSMSiemens::DecodeCellSnapshot(const uint8_t* b, size_t n, IZynDataState* ds,
                                                             CZynExpandedMessage& exp) {
    const bool write = Writable(ds);
    const bool text = exp.m_WantDetail;
    if (text) exp.m_Detail += "Cell\tState\tBCCH\tNCC\tBCC\tMCC\tMNC\tLAC\tCI";
    for (size_t i = 0; i < kCellEntries; ++i) {
        const CellEntry c = ReadCell(b, n, i);
        if (i == 0) {
            if (write) {
                ds->SetShortValue(ATTR_ID_GSM_SERVBCCH, static_cast<int16_t>(c.bcch));
                ds->SetIntValue(ATTR_ID_GSM_SERVBSIC, c.ncc * 10 + c.bcc);
                ds->SetShortValue(ATTR_ID_GSM_SERVMCC, static_cast<int16_t>(c.mcc));
                ds->SetShortValue(ATTR_ID_GSM_SERVMNC, static_cast<int16_t>(c.mnc));
                ds->SetUShortValue(ATTR_ID_GSM_SERVLAC, static_cast<uint16_t>(c.lac));
                ds->SetUShortValue(ATTR_ID_GSM_SERVCI, static_cast<uint16_t>(c.ci));
            }
        } else if (c.bcch > 0 && write) {
            ds->SetShortValue(ATTR_ID_GSM_CELLBALIST, static_cast<int16_t>(c.bcch), static_cast<ZynAttrIndex>(i - 1));
        }
        if (!text) continue;
        NewLine(exp);
        // "Serv" or "Nbr<i>", then each value after a tab (as "\t%d" gives it).
        std::string& d = exp.m_Detail;
        if (i == 0) {
            d += "Serv";
        } else {
            d += "Nbr";
            AppendDecimal(d, static_cast<int64_t>(i));
        }
        for (const int v : {c.state, c.bcch, c.ncc, c.bcc, c.mcc, c.mnc, c.lac, c.ci}) {
            d += '\t';
            AppendDecimal(d, v);
        }
    }
}

void CZynDecodeDeviceCallTraceGSMSiemens::Decode3GCellSnapshot(const uint8_t* b, size_t n, CZynExpandedMessage& exp) {
    if (!exp.m_WantDetail) return;
    exp.m_Detail += "32 Adjacent cells and 64 Target Adjacent 3G";
    NewLine(exp);
    exp.m_Detail += "Here are displayed those with values different from null";
    NewLine(exp);
    exp.m_Detail += "Cell\tState\tBCCH\tBSIC_NCC\tBSIC_BCC\tMCC\tMNC\tLAC\tCI";
    for (size_t i = 0; i < kCellEntries; ++i) {
        const CellEntry c = ReadCell(b, n, i);
        if (i > 0 && !c.AnySet()) continue;
        NewLine(exp);
        if (i == 0) exp.m_Detail += "Serv";
        else zyAppendF(exp.m_Detail, "Nbr%zu", i);
        zyAppendF(exp.m_Detail, "\t%d\t%d\t\t%d\t\t%d\t%d\t%d\t%d\t%d", c.state, c.bcch, c.ncc, c.bcc, c.mcc, c.mnc,
                  c.lac, c.ci);
    }
    bool headed = false;
    for (size_t k = 0; k < kTargetEntries; ++k) {
        const size_t at = kTargetEntriesAt + kTargetEntrySize * k;
        const uint8_t* e = b + at;
        const int state = e[0], type = e[1];
        const int arfcn = LittleEndianSigned16(e + 2), div = LittleEndianSigned16(e + 4);
        const int scrambling = LittleEndianSigned16(e + 6);
        const int mcc = DecodeBcdNumber(b, n, at + 8), mnc = DecodeBcdNumber(b, n, at + 10);
        const int lac = BigEndianUnsigned16(e + 12), ci = BigEndianUnsigned16(e + 14);
        const int rnc = LittleEndianSigned16(e + 16);
        if (!(state || type || arfcn || div || scrambling || mcc || mnc || lac || ci || rnc)) continue;
        if (!headed) {
            NewLine(exp);
            exp.m_Detail += "Cell\tState\tTGTType\tFDDARFCN\tFDDDIV\tFDDSCRMC\tMCC\tMNC\tLAC\tCI\tRNCID";
            headed = true;
        }
        NewLine(exp);
        zyAppendF(exp.m_Detail, "Trg%zu\t%d\t%d\t%d\t%d\t%x\t%d\t%d\t%d\t%d\t%d", k, state, type, arfcn, div,
                  static_cast<unsigned>(scrambling), mcc, mnc, lac, ci, rnc);
    }
}

ZysRetc CZynDecodeDeviceCallTraceGSMSiemens::DecodeMessage(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                                           CZynExpandedMessage& exp, IZydCellRefs_Search* cells) {
    if (CZynDecodeDevice::DecodeMessage(msg, ds, exp, cells) == ZYS_OK) return ZYS_OK;
    const uint8_t* b = msg.GetBuf();
    const size_t n = msg.GetMsgLen();
    if (exp.m_WantRaw) ZydCallTraceRawText(exp, b, n);
    const int32_t t = n >= 2 ? b[0] + 256 * b[1] : -1;
    // Every record the reader cuts is as long as its type: one shorter than
    // what its decode reads is shown as not decoded.
    size_t need = 3;
    if (t == 0x2000 || t == 0x2400) need = 18;
    else if (t == 0xFD00) need = 4;
    else if (t == 0xFD04) need = kCellEntriesAt + kCellEntrySize * kCellEntries;
    else if (t == 0xFD05) need = kTargetEntriesAt + kTargetEntrySize * kTargetEntries;
    if (t < 0 || n < need) {
        exp.m_Detail += kNotDecoded;
        exp.m_MsgClass = ZYN_MSGCLASS_OTHER;
        return ZYS_OK;
    }
    auto title = [&](const char* text) {
        if (exp.m_WantTitle) exp.m_Title += text;
    };
    const bool detail = exp.m_WantDetail;
    switch (t) {
    case 0x0000: {
        title("Mobile Identity");
        CZynGSMLayer3Msg l3(ds, cells, GSM_DECODE_ELEMENTS);
        int pos = 0;
        l3.ExpandMobileIdIEI(b + 2, pos, exp, 1, static_cast<int>(n - 2));
        break;
    }
    case 0x2000:
    case 0x2400:
        title(t == 0x2000 ? "Start Time Collection" : "End Time Collection");
        exp.m_MsgClass = t == 0x2000 ? kClassTraceReferenceHeader : ZYN_MSGCLASS_OTHER;
        DecodeTimeCollection(b, n, exp, t == 0x2000 ? "Start Time Collection: " : "End Time Collection: ");
        break;
    case 0x2800:
        title("Recording Entity");
        exp.m_MsgClass = kClassTraceReferenceHeader;
        if (detail) zyAppendF(exp.m_Detail, "Recording Entity: BSC_%d", b[2]);
        break;
    case 0x2D01:
        title("BTS Accessed");
        exp.m_MsgClass = kClassBtsAccessed;
        AppendBtsText(b, n, ds, exp);
        break;
    case 0x2D03:
        title("TRAU Accessed");
        exp.m_MsgClass = kClassBtsAccessed;
        if (detail) zyAppendF(exp.m_Detail, "TRAU identifier: %d", b[2]);
        break;
    case 0x2D15:
        DecodeA(msg, ds, exp, cells);
        break;
    case 0x2D16:
    case 0x2D17:
        DecodeLayer3(msg, ds, exp, cells);
        break;
    case 0x2D18:
        DecodeAbis(msg, ds, exp, cells);
        break;
    case 0x3000:
        title("Sequence Number");
        exp.m_MsgClass = kClassTraceReferenceHeader;
        if (detail) zyAppendF(exp.m_Detail, "Sequence Number: %d", b[2]);
        break;
    case 0xFC00:
        title("Cell Trace BTS Identify");
        exp.m_MsgClass = kClassBtsIdentifier;
        AppendBtsText(b, n, ds, exp);
        break;
    case 0xFC01:
        title("CTR Trace Record Type");
        exp.m_MsgClass = kClassTraceReferenceHeader;
        if (detail) {
            if (b[2] == 1) exp.m_Detail += "Record type: All";
            else zyAppendF(exp.m_Detail, "Record type: %d", b[2]);
        }
        break;
    case 0xFD00:
        title("SCCP Connection Number");
        exp.m_MsgClass = kClassCircuitIdentityCode;
        if (detail) zyAppendF(exp.m_Detail, "Connection Number: %d", b[2] * 256 + b[3]);
        break;
    case 0xFD01:
        title("Call Start");
        exp.m_MsgClass = ZYN_MSGCLASS_OTHER;
        break;
    case 0xFD03:
        title("Call End");
        exp.m_MsgClass = ZYN_MSGCLASS_OTHER;
        if (detail) zyAppendF(exp.m_Detail, "Cause: %d", b[2]);
        break;
    case 0xFD04:
        title("Adjacent Cell Snapshot");
        exp.m_MsgClass = kClassTraceReferenceHeader;
        DecodeCellSnapshot(b, n, ds, exp);
        break;
    case 0xFD05:
        title("Adjacent 3G Cell Snapshot");
        exp.m_MsgClass = kClassTraceReferenceHeader;
        Decode3GCellSnapshot(b, n, exp);
        break;
    default: {
        auto it = m_RecordTypes.find(t);
        if (it == m_RecordTypes.end()) {
            exp.m_Detail += kNotDecoded;
            exp.m_MsgClass = ZYN_MSGCLASS_OTHER;
            break;
        }
        const SiemensRecordTypeRow& row = it->second;
        title(row.Name);
        exp.m_MsgClass = row.MsgClass;
        Process(row, msg, 0, ds, exp, cells);
        break;
    }
    }
    return ZYS_OK;
}
