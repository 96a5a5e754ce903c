#include "zkcelltest/CZynDecodeHsMultiTechZKCellTestV55.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "CZynFrameSegmentText.h"
#include "DataFile/GSM/ZkCellTestLineFields.h"
#include "IZynDataState.h"
#include "ZynRetVal.h"
#include "module/ZydRegistration.h"
#include "zkcelltest/ZkCellTestLayouts.h"
#include "zkcelltest/ZkTextFieldTokenizer.h"
#include "zyUtils.h"

using Msg = CZynDecodeHsMultiTechZKCellTestV51::Msg;
using zkcelltest::ZkAtof;
using zkcelltest::ZkAtoi;

namespace {

// ---- attributes of the LTE phone record ----
const ZynAttrId kRsrpAnt = ZkBindAttribute("ATTR_ID_LTE_UE_RSRP_Ant");
const ZynAttrId kRsrqAnt = ZkBindAttribute("ATTR_ID_LTE_UE_RSRQ_Ant");
const ZynAttrId kRssiAnt = ZkBindAttribute("ATTR_ID_LTE_UE_RSSI_Ant");
const ZynAttrId kCinrAnt = ZkBindAttribute("ATTR_ID_LTE_UE_CINR_Ant");
const ZynAttrId kCinr = ZkBindAttribute("ATTR_ID_LTE_UE_CINR");
const ZynAttrId kNbrPci = ZkBindAttribute("ATTR_ID_LTE_UE_Nbr_PCI");
const ZynAttrId kNbrRsrp = ZkBindAttribute("ATTR_ID_LTE_UE_Nbr_RSRP");
const ZynAttrId kNbrRsrq = ZkBindAttribute("ATTR_ID_LTE_UE_Nbr_RSRQ");
const ZynAttrId kNbrRssi = ZkBindAttribute("ATTR_ID_LTE_UE_Nbr_RSSI");
const ZynAttrId kPowerTxPusch = ZkBindAttribute("ATTR_ID_LTE_UE_Power_Tx_PUSCH");
const ZynAttrId kPowerTx = ZkBindAttribute("ATTR_ID_LTE_UE_Power_Tx");
const ZynAttrId kRi = ZkBindAttribute("ATTR_ID_LTE_UE_RI");
const ZynAttrId kRsrp = ZkBindAttribute("ATTR_ID_LTE_UE_RSRP");
const ZynAttrId kRsrq = ZkBindAttribute("ATTR_ID_LTE_UE_RSRQ");
const ZynAttrId kRssi = ZkBindAttribute("ATTR_ID_LTE_UE_RSSI");
const ZynAttrId kRsrpForPci = ZkBindAttribute("ATTR_ID_LTE_UE_RSRP_For_PCI");
const ZynAttrId kRsrqForPci = ZkBindAttribute("ATTR_ID_LTE_UE_RSRQ_For_PCI");
const ZynAttrId kRssiForPci = ZkBindAttribute("ATTR_ID_LTE_UE_RSSI_For_PCI");
// Bound with the unit; the LTE scanner records write them through their own bindings.
const ZkLteScanCarrierAttributes kLteScanAttributes = ZkBindLteScanCarrierAttributes();

#define ZK_RECORD(code, name, segments, cls) {code, name, segments, static_cast<int32_t>(std::size(segments)), cls}

constexpr const char* kEol = "\r\n";

}  // namespace

extern const Msg g_ZkCellTestV55GsmRecords[kZkCellTestV55GsmRecordCount] = {
    ZK_RECORD("MK", "Marker Message", g_ZkSegmentsMK, 106), ZK_RECORD("SS", "System Mode", g_ZkSegmentsSS, 111),
    ZK_RECORD("GP", "GPS Data", g_ZkSegmentsGP, 101),       ZK_RECORD("AL", "Alert Message", g_ZkSegmentsAL, 761),
    ZK_RECORD("PG", "GSM Phone", g_ZkSegmentsPG, 0),        ZK_RECORD("NG", "Neighbors", g_ZkSegmentsNG, 0),
    ZK_RECORD("MG", "Over The Air", g_ZkSegmentsMG, 0),     ZK_RECORD("HG", "Handoff", g_ZkSegmentsHG, 0),
    ZK_RECORD("RG", "GSM Scanner", g_ZkSegmentsRG, 775),    ZK_RECORD("RX", "Comarco Scanner", g_ZkSegmentsRX, 776),
};
extern const Msg g_ZkCellTestV55UmtsRecords[kZkCellTestV55UmtsRecordCount] = {
    ZK_RECORD("PU", "UMTS Phone", g_ZkSegmentsPU, 0),
    ZK_RECORD("NU", "UMTS Inter-freq Neighbor", g_ZkSegmentsNU, 0),
    ZK_RECORD("HU", "UMTS Handoff", g_ZkSegmentsHU, 0),
};
extern const Msg g_ZkCellTestV55LteRecords[kZkCellTestV55LteRecordCount] = {
    ZK_RECORD("PL", "LTE Phone", g_ZkSegmentsPL, 0),
    ZK_RECORD("ML", "LTE Over-the-Air", g_ZkSegmentsML, 0),
};

namespace {

constexpr int16_t kTypeUmtsHandset = 326, kTypeUmtsScanner = 327, kTypeLteHandset = 329, kTypeLteScanner = 330;

const CZynDeviceMsgClassInfo kClasses[] = {
    {"Ctrl Ch.A Coverage", 99, 1, 0x000000, 0, "", -1, 0},   {"Ctrl Ch.B Coverage", 100, 1, 0x008000, 0, "", -1, 0},
    {"Ctrl Ch. Info", 108, 1, 0x800000, 0, "", -1, 0},       {"End of Call", 109, 1, 0x808000, 0, "", -1, 0},
    {"GPS Data", 101, 1, 0x000000, 0, "", -1, 0},            {"Marker", 106, 1, 0x808000, 0, "", -1, 0},
    {"Select Ch. Data", 110, 1, 0x000000, 0, "", -1, 0},     {"System Mode", 111, 1, 0x008000, 0, "", -1, 0},
    {"Voice Ch.A Coverage", 102, 1, 0x800000, 0, "", -1, 0}, {"Voice Ch.B Coverage", 103, 1, 0x808000, 0, "", -1, 0},
    {"Voice Ch. Info", 107, 1, 0x008000, 0, "", -1, 0},      {"System ID", 750, 1, 0x008000, 0, "", -1, 0},
    {"Ctrl Ch.A Cellular", 756, 1, 0x008000, 0, "", -1, 0},  {"Ctrl Ch.B Cellular", 757, 1, 0x008000, 0, "", -1, 0},
    {"Alert", 761, 1, 0x008000, 0, "", -1, 0},               {"GSM Phone Info", 0, 1, 0x008000, 0, "", -1, 0},
    {"GSM Neighbors", 0, 1, 0x008000, 0, "", -1, 0},         {"GSM Over The Air", 0, 1, 0x008000, 0, "", -1, 0},
    {"GSM Handoff", 0, 1, 0x008000, 0, "", -1, 0},           {"Others", 167, 1, 0x000000, 0, "", -1, 0},
};

// The line of a message without the NUL that ends it.
std::string_view LineText(const CZynGenericHsMessage& msg) {
    return std::string_view(msg.GetText(), strnlen(msg.GetText(), msg.GetMsgLen()));
}

// The index just after the n-th comma from `from`, or the line's length
// when the line has fewer commas.
size_t PastCommas(std::string_view line, size_t from, int n) {
    size_t at = std::min(from, line.size());
    for (int i = 0; i < n && at < line.size(); ++i) {
        const size_t comma = line.find(',', at);
        at = comma == std::string_view::npos ? line.size() : comma + 1;
    }
    return at;
}

// The text from `at` up to the next comma (or the end); at moves past the comma.
std::string_view ReadToComma(std::string_view line, size_t& at) {
    at = std::min(at, line.size());
    const size_t comma = line.find(',', at);
    const size_t stop = comma == std::string_view::npos ? line.size() : comma;
    const std::string_view text = line.substr(at, stop - at);
    at = comma == std::string_view::npos ? line.size() : comma + 1;
    return text;
}

uint32_t PackLastFour(const std::string& key) {
    uint32_t v = 0;
    const size_t from = key.size() > 4 ? key.size() - 4 : 0;
    for (size_t i = from; i < key.size(); ++i)
        v = (v << 8) | static_cast<uint8_t>(static_cast<int8_t>(key[i]));
    return v;
}

bool EqualsIgnoringCase(std::string_view a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool Writable(IZynDataState* ds) { return ds && !ds->IsReadOnly(); }

}  // namespace

CZynDecodeHsMultiTechZKCellTestV55::CZynDecodeHsMultiTechZKCellTestV55(const CZynDeviceTypeInfo& info)
    : CZynDecodeHsMultiTechZKCellTestV51(info) {
    AddRecordRows(g_ZkCellTestV55GsmRecords, kZkCellTestV55GsmRecordCount);
    switch (info.DeviceTypeCode) {
        case kTypeUmtsHandset:
            m_DeviceKind = kUmtsHandset;
            AddRecordRows(g_ZkCellTestV55UmtsRecords, kZkCellTestV55UmtsRecordCount);
            break;
        case kTypeUmtsScanner: m_DeviceKind = kUmtsScanner; break;
        case kTypeLteScanner: m_DeviceKind = kLteScanner; break;
        case kTypeLteHandset:
            m_DeviceKind = kLteHandset;
            AddRecordRows(g_ZkCellTestV55LteRecords, kZkCellTestV55LteRecordCount);
            break;
        default: m_DeviceKind = kOther; break;
    }
}

CZynDecodeHsMultiTechZKCellTestV55::~CZynDecodeHsMultiTechZKCellTestV55() = default;

ZysRetc CZynDecodeHsMultiTechZKCellTestV55::DecodeMessage(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                                         CZynExpandedMessage& exp, IZydCellRefs_Search* cells) {
    if (CZynDecodeDevice::DecodeMessage(msg, ds, exp, cells) == ZYS_OK) return ZYS_OK;
    const std::string_view line = LineText(msg);
    std::string_view code;
    if (!zkcelltest::ZkRecordCode(line, code)) return ZYS_OK;
    if (exp.m_WantRaw) exp.m_Raw.assign(line.data(), line.size());
    auto scanner = [&](const char* title, const CZynFrameSegmentTextStruct* segments) {
        if (exp.m_WantTitle) exp.m_Title += title;
        CZynFrameTextMsg frame(ds, exp, this, cells, false, &m_FrameSegment);
        int32_t bitPos = static_cast<int32_t>(std::min<size_t>(code.size() + 1, INT32_MAX / 8) * 8);
        RunSegments(frame, msg, segments, 2, bitPos);
        return ZYS_OK;
    };
    switch (m_DeviceKind) {
        case kUmtsScanner: return scanner("UMTS Scanner Message", g_ZkSegmentsUmtsScanner);
        case kLteScanner: return scanner("LTE Scanner Message", g_ZkSegmentsLteScanner);
        case kLteHandset: {
            const bool phone = EqualsIgnoringCase(code, "PL"), ota = EqualsIgnoringCase(code, "ML");
            if (!phone && !ota) return CZynDecodeHsMultiTechZKCellTestV51::DecodeMessage(msg, ds, exp, cells);
            if (CZynDecodeHsMultiTechZKCellTestV51::DecodeMessage(msg, ds, exp, cells) == ZYS_OK) {
                if (phone) DecodeLtePhoneRecord(msg, ds, exp, cells);
                else DecodeLteOtaRecord(msg, ds, exp, cells);
            }
            return ZYS_OK;
        }
        case kUmtsHandset:
            if (code == "MU") {
                DecodeUmtsMeasurementRecord(msg, ds, exp, cells);
                return ZYS_OK;
            }
            return CZynDecodeHsMultiTechZKCellTestV51::DecodeMessage(msg, ds, exp, cells);
        default: return CZynDecodeHsMultiTechZKCellTestV51::DecodeMessage(msg, ds, exp, cells);
    }
}

ZysRetc CZynDecodeHsMultiTechZKCellTestV55::DoDecodeComplete(IZynDataState* ds) {
    if (m_DeviceKind == kUmtsHandset) m_UMTSDecode.DoDecodeComplete(ds);
    return ZYS_OK;
}

void CZynDecodeHsMultiTechZKCellTestV55::GetSupportedMsgClassInfo(CZynMsgClassInfoArray& classes) {
    CZynDecodeDevice::GetSupportedMsgClassInfo(classes);
    AddSupportedMsgClassInfo(classes, kClasses, static_cast<int>(std::size(kClasses)));
}

// ---- signalling records ----

bool CZynDecodeHsMultiTechZKCellTestV55::IsNasKey(const std::string& logicalChannel, const std::string& key) {
    return logicalChannel == "NAS" || (key.size() >= 3 && key.compare(key.size() - 3, 3, "NAS") == 0);
}

int CZynDecodeHsMultiTechZKCellTestV55::UmtsMessageType(char direction, const std::string& key) {
    const uint32_t k = PackLastFour(key);
    if (direction == 'D') {
        if (k == zkcelltest::ZkPackCode("BCB")) return UMTS_RRC_BCCH_BCH;
        if (k == zkcelltest::ZkPackCode("BCFA")) return UMTS_RRC_BCCH_FACH;
        if (k == zkcelltest::ZkPackCode("CCFA")) return UMTS_RRC_DL_CCCH;
        if (k == zkcelltest::ZkPackCode("DCFA")) return UMTS_RRC_DL_DCCH;
        if (k == zkcelltest::ZkPackCode("PCP")) return UMTS_RRC_PCCH;
    } else {
        if (k == zkcelltest::ZkPackCode("CCRA")) return UMTS_RRC_UL_CCCH;
        if (k == zkcelltest::ZkPackCode("DCD")) return UMTS_RRC_UL_DCCH;
    }
    return ZYD_RRC_NO_MESSAGE_TYPE;
}

int CZynDecodeHsMultiTechZKCellTestV55::LteMessageType(char direction, const std::string& channel) {
    if (direction != 'D' && direction != 'U') return ZYD_RRC_NO_MESSAGE_TYPE;
    const bool down = direction == 'D';
    if (channel == "BC") return LTE_RRC_BCCH_BCH;
    if (channel == "CC") return down ? LTE_RRC_DL_CCCH : LTE_RRC_UL_CCCH;
    if (channel == "DC") return down ? LTE_RRC_DL_DCCH : LTE_RRC_UL_DCCH;
    if (channel == "PC") return LTE_RRC_PCCH;
    return ZYD_RRC_NO_MESSAGE_TYPE;
}

void CZynDecodeHsMultiTechZKCellTestV55::DecodeEmbeddedRrc(const CZynGenericHsMessage& msg, size_t lengthAt,
                                                          Protocols protocol, int type, IZynDataState* ds,
                                                          CZynExpandedMessage& exp, IZydCellRefs_Search* cells) {
    const std::string_view line = LineText(msg);
    size_t at = lengthAt;
    const int32_t length = ZkAtoi(ReadToComma(line, at));
    // Each byte is two hexadecimal digits and a separator: the length is
    // held to the bytes the line holds from the byte field on.
    const size_t room = at < line.size() ? (line.size() - at + 2) / 3 : 0;
    const size_t count = length > 0 ? std::min<size_t>(static_cast<size_t>(length), room) : 0;
    if (length > 0 && count < static_cast<size_t>(length) && exp.m_WantDetail)
        zyAppendF(exp.m_Detail, "%sMessage length %d runs past the line: %zu bytes read", exp.m_Detail.empty() ? "" : kEol,
                  length, count);
    if (count == 0) return;
    CZynGenericHsMessage rrc;
    uint8_t* bytes = rrc.AllocMsgBuf(count);
    for (size_t i = 0; i < count; ++i, at += 3) bytes[i] = static_cast<uint8_t>(ZkHexField(line.substr(at)));
    int offset = 0;
    m_UMTSDecode.DecodeMessage(protocol, rrc, ds, exp, offset, static_cast<int>(count), this, cells, type);
}

ZysRetc CZynDecodeHsMultiTechZKCellTestV55::DecodeUmtsMeasurementRecord(const CZynGenericHsMessage& msg,
                                                                       IZynDataState* ds, CZynExpandedMessage& exp,
                                                                       IZydCellRefs_Search* cells) {
    const std::string_view line = LineText(msg);
    const size_t dirAt = PastCommas(line, 0, 23);
    const char direction = dirAt < line.size() ? line[dirAt] : '\0';
    size_t at = dirAt + 2;
    const std::string logical(ReadToComma(line, at));
    const std::string key = logical + std::string(ReadToComma(line, at));
    if (IsNasKey(logical, key)) {
        if (exp.m_WantExpandedDetail) exp.m_Detail = "{Duplicated NAS message}";
        return ZYS_OK;
    }
    const int type = UmtsMessageType(direction, key);
    DecodeEmbeddedRrc(msg, PastCommas(line, at, 4), PROTOCOL_UMTS_RRC, type, ds, exp, cells);
    return ZYS_OK;
}

ZysRetc CZynDecodeHsMultiTechZKCellTestV55::DecodeLteOtaRecord(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                                              CZynExpandedMessage& exp, IZydCellRefs_Search* cells) {
    const std::string_view line = LineText(msg);
    const size_t dirAt = PastCommas(line, 0, 32);
    const char direction = dirAt < line.size() ? line[dirAt] : '\0';
    size_t at = dirAt + 2;
    const std::string channel(ReadToComma(line, at));
    ReadToComma(line, at);  // the transport channel
    const int type = LteMessageType(direction, channel);
    DecodeEmbeddedRrc(msg, PastCommas(line, at, 4), PROTOCOL_LTE_RRC, type, ds, exp, cells);
    return ZYS_OK;
}

// ---- LTE phone record ----

namespace {

struct LteNeighborEntry {
    std::string name;
    int32_t pci = 0;
    double rsrp = 0, rsrq = 0, rssi = 0;
};

}  // namespace

ZysRetc CZynDecodeHsMultiTechZKCellTestV55::DecodeLtePhoneRecord(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                                                CZynExpandedMessage& exp, IZydCellRefs_Search*) {
    const std::string_view line = LineText(msg);
    TextFieldTokenizer tokens(line.data(), line.data() + line.size());
    TextFieldTokenIterator it = tokens.begin();
    static constexpr int kFields[] = {27, 33, 34, 35, 36, 39, 40, 41, 44, 45, 46, 50, 51, 70};
    std::string_view f[std::size(kFields)];
    int at = 0;
    for (size_t i = 0; i < std::size(kFields); ++i) {
        Advance(it, static_cast<uint64_t>(kFields[i] - at));
        at = kFields[i];
        if (it == tokens.end()) return ZYS_OK;
        f[i] = *it;
    }
    enum { kPci, kTx, kRsrpAvg, kRsrp0, kRsrp1, kRsrqAvg, kRsrq0, kRsrq1, kRssiAvg, kRssi0, kRssi1, kSinr0, kSinr1, kN };
    const int32_t pci = ZkAtoi(f[kPci]);
    const double tx = f[kTx].empty() ? -10000.0 : ZkAtof(f[kTx]);
    if (Writable(ds)) {
        if (tx >= -140 && tx <= 30) {
            ds->SetDoubleValue(kPowerTxPusch, tx, 0, ZYN_TIME_CURRENT);
            ds->SetDoubleValue(kPowerTx, tx, 0, ZYN_TIME_CURRENT);
        }
        const struct {
            ZynAttrId id;
            int first;
        } antennas[] = {{kRsrpAnt, kRsrp0}, {kRsrqAnt, kRsrq0}, {kRssiAnt, kRssi0}, {kCinrAnt, kSinr0}};
        for (const auto& a : antennas)
            for (int k = 0; k < 2; ++k) ds->SetDoubleValue(a.id, ZkAtof(f[a.first + k]), k, ZYN_TIME_CURRENT);
        const double s0 = ZkAtof(f[kSinr0]), s1 = ZkAtof(f[kSinr1]);
        ds->SetDoubleValue(kCinr, s0 > s1 ? s0 : s1, 0, ZYN_TIME_CURRENT);
        // The per-PCI values of the serving cell: only the averages this
        // line holds (the layout has just written them), never a value
        // carried over from an earlier line.
        const struct {
            ZynAttrId average, perPci;
            int field;
        } perPci[] = {{kRsrp, kRsrpForPci, kRsrpAvg}, {kRsrq, kRsrqForPci, kRsrqAvg}, {kRssi, kRssiForPci, kRssiAvg}};
        for (const auto& p : perPci) {
            ZynRetVal held;
            if (f[p.field].empty() || ds->GetValue(held, p.average, 0, ZYN_TIME_CURRENT) != ZYS_OK || !held.IsHeld())
                continue;
            ds->SetDoubleValue(p.perPci, ZkAtof(f[p.field]), pci, ZYN_TIME_CURRENT);
        }
    }
    Advance(it, 1);
    AppendLteNeighborList(ds, exp, it, ZkAtoi(f[kN]));
    return ZYS_OK;
}

void CZynDecodeHsMultiTechZKCellTestV55::AppendLteNeighborList(IZynDataState* ds, CZynExpandedMessage& exp,
                                                              TextFieldTokenIterator& it, int n) {
    if (exp.m_WantDetail) {
        exp.m_Detail += std::string(kEol) + "Neighbors List:" + kEol;
        if (n == 0) exp.m_Detail += std::string("Empty") + kEol;
    }
    // The list holds at most kMaxLteNeighbors entries; further blocks are not read.
    const int count = std::clamp(n, 0, kMaxLteNeighbors);
    std::vector<LteNeighborEntry> list(static_cast<size_t>(count));
    const TextFieldTokenIterator end;
    for (LteNeighborEntry& e : list) {
        static constexpr int kSteps[] = {1, 3, 2, 1, 1};
        std::string_view v[5];
        for (int s = 0; s < 5; ++s) {
            Advance(it, static_cast<uint64_t>(kSteps[s]));
            if (it == end) return;
            v[s] = *it;
        }
        e.name.assign(v[0]);
        e.pci = ZkAtoi(v[1]);
        e.rsrp = ZkAtof(v[2]);
        e.rsrq = ZkAtof(v[3]);
        e.rssi = ZkAtof(v[4]);
        Advance(it, 12);
    }
    for (size_t i = 0; i + 1 < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
            if (!(list[i].rsrp >= list[j].rsrp)) std::swap(list[i], list[j]);
    for (size_t k = 0; k < list.size(); ++k) {
        const LteNeighborEntry& e = list[k];
        const ZynAttrIndex index = static_cast<ZynAttrIndex>(k);
        if (Writable(ds)) {
            ds->SetIntValue(kNbrPci, e.pci, index, ZYN_TIME_CURRENT);
            ds->SetDoubleValue(kNbrRsrp, e.rsrp, index, ZYN_TIME_CURRENT);
            ds->SetDoubleValue(kNbrRsrq, e.rsrq, index, ZYN_TIME_CURRENT);
            ds->SetDoubleValue(kNbrRssi, e.rssi, index, ZYN_TIME_CURRENT);
            ds->SetDoubleValue(kRsrpForPci, e.rsrp, e.pci, ZYN_TIME_CURRENT);
            ds->SetDoubleValue(kRsrqForPci, e.rsrq, e.pci, ZYN_TIME_CURRENT);
            ds->SetDoubleValue(kRssiForPci, e.rssi, e.pci, ZYN_TIME_CURRENT);
        }
        if (exp.m_WantDetail)
            zyAppendF(exp.m_Detail, "Neighbor [%zu] Cellname : %s, Cell ID : %4d, RSRP : %4g, RSRQ : %4g, RSSI : %4g%s",
                      k + 1, e.name.c_str(), e.pci, e.rsrp, e.rsrq, e.rssi, kEol);
    }
}

// ---- registration ----

namespace {

const ZydDeviceTypeRow kDeviceTypes[] = {
    {318, 0, 0, 0, 0x10002005, "ZKCellTest GSM", "ZKCellTest GSM", 0},
    {323, 0, 0, 0, 0x10002800, "ZKCellTest Scanner", "ZKCellTest Scanner", 0},
    {326, 0, 15, 0, 0x52002800, "ZKCellTest UMTS", "ZKCellTest UMTS", 0},
    {327, 0, 15, 0, 0x10800800, "ZKCellTest Scanner UMTS", "ZKCellTest Scanner", 0},
    {329, 0, 22, 0, 0x200010000800, "ZKCellTest LTE Handset", "ZKCellTest LTE HS", 0},
    {330, 0, 15, 0, 0x400010000800, "ZKCellTest Scanner LTE", "ZKCellTest Scanner", 0},
};

const ZydDeviceTypeRegistrar RegisterZynDecodeHsMultiTechZKCellTestV55(
    kDeviceTypes, std::size(kDeviceTypes), ZydCreateDecodeDevice<CZynDecodeHsMultiTechZKCellTestV55>);

}  // namespace
