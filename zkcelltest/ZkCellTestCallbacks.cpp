// Field callbacks of the DXC records that a flat field table cannot express:
// per-channel and per-PN lists of the AMPS / IS-136 and CDMA records, the CDMA
// pilot sets, the IS-95 overhead message, the data-testing status record and
// the iDEN records.
//
// Every callback reads one segment row from the bit position it is given and
// returns the position after what it read (ZynFrameTextDecodeFn). Texts are
// added only when the detail is wanted; values go through the data state,
// which ignores them while it is read-only.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CZynDecodeHsCDMA.h"
#include "CZynDecodeHsIDEN.h"
#include "CZynExpandedMessage.h"
#include "CZynGenericHsMessage.h"
#include "IZynDataState.h"
#include "zkcelltest/CZynDecodeHsMultiTechZKCellTestV51.h"
#include "zkcelltest/ZkCellTestLayouts.h"
#include "zyUtils.h"

using NZynDecodeDevicePNScannerUtils::Pn_and_EcIo;

// ---- attributes the callbacks write ----
namespace {

// Data task.
const ZynAttrId kAppTxCumulative = ZkBindAttribute("ATTR_ID_Application_Tx_Bytes_Cumulative");
const ZynAttrId kAppRxCumulative = ZkBindAttribute("ATTR_ID_Application_Rx_Bytes_Cumulative");
const ZynAttrId kAppTxRem = ZkBindAttribute("ATTR_ID_Application_Tx_Bytes_Rem");
const ZynAttrId kAppRxRem = ZkBindAttribute("ATTR_ID_Application_Rx_Bytes_Rem");
const ZynAttrId kThroughputUl = ZkBindAttribute("ATTR_ID_App_Throughput_UL");
const ZynAttrId kThroughputUlMean = ZkBindAttribute("ATTR_ID_App_Throughput_UL_Mean");
const ZynAttrId kThroughputDl = ZkBindAttribute("ATTR_ID_App_Throughput_DL");
const ZynAttrId kThroughputDlMean = ZkBindAttribute("ATTR_ID_App_Throughput_DL_Mean");
const ZynAttrId kAppTxInstant = ZkBindAttribute("ATTR_ID_Application_Tx_Bytes_Instantaneous");
const ZynAttrId kAppRxInstant = ZkBindAttribute("ATTR_ID_Application_Rx_Bytes_Instantaneous");
const ZynAttrId kTaskStart = ZkBindAttribute("ATTR_ID_Event_Task_Start");
const ZynAttrId kTaskEnd = ZkBindAttribute("ATTR_ID_Event_Task_End");
const ZynAttrId kTaskFail = ZkBindAttribute("ATTR_ID_Event_Task_Fail");
const ZynAttrId kTaskFailureCause = ZkBindAttribute("ATTR_ID_Task_Failure_Cause");
const ZynAttrId kTaskApplicationType = ZkBindAttribute("ATTR_ID_Task_Application_Type");
const ZynAttrId kTaskFtpFileSize = ZkBindAttribute("ATTR_ID_Task_FTP_File_Size");
const ZynAttrId kTaskFtpFileName = ZkBindAttribute("ATTR_ID_Task_FTP_File_Name");
const ZynAttrId kTaskServerIp = ZkBindAttribute("ATTR_ID_Task_Server_IP_Address");
const ZynAttrId kTaskServerUrl = ZkBindAttribute("ATTR_ID_Task_Server_URL");
[[maybe_unused]] const ZynAttrId kConnectionIp = ZkBindAttribute("ATTR_ID_Connection_IP_Address");
[[maybe_unused]] const ZynAttrId kConnectionUrl = ZkBindAttribute("ATTR_ID_Connection_Server_URL");

// Pilots.
const ZynAttrId kActiveEcIoForPn = ZkBindAttribute("ATTR_ID_ACTIVE_PILOTS_ECIO_FOR_PN");
const ZkPilotSetAttributes kPilotSets[3] = {
    {kActiveEcIoForPn, ZkBindAttribute("ATTR_ID_BEST_ECIO_ACTIVE"), ZkBindAttribute("ATTR_ID_PN_FOR_BEST_ECIO_ACTIVE")},
    {ZkBindAttribute("ATTR_ID_CANDIDATE_PILOTS_ECIO_FOR_PN"), ZkBindAttribute("ATTR_ID_BEST_ECIO_CANDIDATE"),
     ZkBindAttribute("ATTR_ID_PN_FOR_BEST_ECIO_CANDIDATE")},
    {ZkBindAttribute("ATTR_ID_NBOR_PLTS_ECIO_FOR_PN"), ZkBindAttribute("ATTR_ID_BEST_ECIO_NBOR"),
     ZkBindAttribute("ATTR_ID_PN_FOR_BEST_ECIO_NBOR")},
};
const ZynAttrId kHoBeforeEcIo = ZkBindAttribute("ATTR_ID_ZKSAM_EC_HO_BEFORE_ECIO");
const ZynAttrId kHoAfterEcIo = ZkBindAttribute("ATTR_ID_ZKSAM_EC_HO_AFTER_ECIO");

// AMPS / IS-136 lists.
const ZynAttrId kSlctChRssi = ZkBindAttribute("ATTR_ID_ZKSAM_SLCT_CH_RSSI");
const ZynAttrId kSlctChSat = ZkBindAttribute("ATTR_ID_ZKSAM_SLCT_CH_SAT");
const ZynAttrId kSlctChDcc = ZkBindAttribute("ATTR_ID_ZKSAM_SLCT_CH_DCC");
const ZynAttrId kSlctChSid = ZkBindAttribute("ATTR_ID_ZKSAM_SLCT_CH_SID");
const ZynAttrId kNborRssi = ZkBindAttribute("ATTR_ID_ZKSAM_SERV_CH_NBOR_RSSI");
const ZynAttrId kNborDvcc = ZkBindAttribute("ATTR_ID_ZKSAM_SERV_CH_NBOR_DVCC");
const ZynAttrId kCtrlChARssi = ZkBindAttribute("ATTR_ID_ZKSAM_CTRL_CH_A_RSSI");
const ZynAttrId kCtrlChBRssi = ZkBindAttribute("ATTR_ID_ZKSAM_CTRL_CH_B_RSSI");
const ZynAttrId kCtrlPcsARssi = ZkBindAttribute("ATTR_ID_ZKSAM_CTRL_PCSA_RSSI");
const ZynAttrId kCtrlPcsBRssi = ZkBindAttribute("ATTR_ID_ZKSAM_CTRL_PCSB_RSSI");
const ZynAttrId kCtrlPcsCRssi = ZkBindAttribute("ATTR_ID_ZKSAM_CTRL_PCSC_RSSI");
const ZynAttrId kCtrlPcsDRssi = ZkBindAttribute("ATTR_ID_ZKSAM_CTRL_PCSD_RSSI");
const ZynAttrId kCtrlPcsERssi = ZkBindAttribute("ATTR_ID_ZKSAM_CTRL_PCSE_RSSI");
const ZynAttrId kCtrlPcsFRssi = ZkBindAttribute("ATTR_ID_ZKSAM_CTRL_PCSF_RSSI");

// ---- values ----

// The number of a value by its type; text (or no value) gives 0.
double Num(const ZynRetVal& v) {
    if (!v.IsHeld() || v.m_Type == ZYN_VT_STRING) return 0.0;
    return v.AsDouble();
}
// The integer of a value, truncated toward zero; 0 for text or no value.
int32_t Int(const ZynRetVal& v) {
    if (!v.IsHeld() || v.m_Type == ZYN_VT_STRING) return 0;
    if (v.m_Type == ZYN_VT_DOUBLE || v.m_Type == ZYN_VT_FLOAT) {
        const double d = v.AsDouble();
        if (!(d > -2147483648.0 && d < 2147483648.0)) return d > 0 ? INT32_MAX : INT32_MIN;
        return static_cast<int32_t>(d);
    }
    const int64_t i = v.AsInt64();
    return static_cast<int32_t>(std::clamp<int64_t>(i, INT32_MIN, INT32_MAX));
}

// The value of row i of a segment (read inline: the list callbacks ask a
// few for every entry); a value that is not held out of range.
const ZynRetVal& At(const CZynFrameSegmentText& seg, int32_t i) {
    const std::span<const ZynRetVal> values = seg.GetValues();
    return i >= 0 && static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : seg.GetValue(i);
}

// ---- detail text of the list entries ----

// "%g" of a value, as a piece of an entry's text.
struct General {
    double v;
};

// Room for the text of one number: "%f" of the largest double is 309 digits
// and six decimals.
constexpr size_t kNumberRoom = 400;

// "%f" of v at p (room for kNumberRoom characters): its end, or null when
// the library cannot write it. Six decimals, correctly rounded: written
// directly where the rounding is certain (zyFixedChars), else as
// std::to_chars writes them with a precision, which is what printf writes.
char* FixedChars(char* p, double v) {
    if (char* q = zyFixedChars(p, v, 6)) return q;
    const auto r = std::to_chars(p, p + kNumberRoom, v, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? r.ptr : nullptr;
}

// The entries' texts are put together piece by piece, as printf writes them
// ("%d" of an int, "%f" of a double, "%g" of a General), without a format to
// read: one text per list entry makes the format's reading a good part of a
// record's time. The pieces go into a buffer appended to the text when it is
// full and when the writer ends (a writer that lives for one expression
// appends at its end); literal pieces have their lengths known where they
// are written. Nothing else may append to the text while a writer lives.
class PieceWriter {
public:
    explicit PieceWriter(std::string& out) : m_Out(out) {}
    ~PieceWriter() { Flush(); }
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    template <size_t N>
    PieceWriter& operator<<(const char (&text)[N]) {
        return Text(text, N - 1);
    }
    PieceWriter& operator<<(std::string_view text) { return Text(text.data(), text.size()); }
    PieceWriter& operator<<(int v) {
        if (Room() < 16) Flush();
        m_P = std::to_chars(m_P, m_P + 16, v).ptr;
        return *this;
    }
    PieceWriter& operator<<(double v) {
        if (Room() < kNumberRoom) Flush();
        if (char* q = FixedChars(m_P, v)) {
            m_P = q;
        } else {
            Flush();
            zyAppendF(m_Out, "%f", v);
        }
        return *this;
    }
    PieceWriter& operator<<(General g) {
        if (Room() < kNumberRoom) Flush();
        const double v = g.v;
        // A whole number below 10^6 has at most six digits: "%g" writes them
        // without a point or an exponent.
        if (v != 0.0 && std::fabs(v) < 1e6 && v == std::trunc(v)) {
            m_P = std::to_chars(m_P, m_P + 16, static_cast<int>(v)).ptr;
            return *this;
        }
        // std::to_chars with a precision writes what printf writes.
        const auto r = std::to_chars(m_P, m_P + kNumberRoom, v, std::chars_format::general, 6);
        if (r.ec == std::errc()) {
            m_P = r.ptr;
        } else {
            Flush();
            zyAppendF(m_Out, "%g", v);
        }
        return *this;
    }

private:
    PieceWriter& Text(const char* text, size_t length) {
        if (length > Room()) {
            Flush();
            if (length > sizeof m_Buf) {
                m_Out.append(text, length);
                return *this;
            }
        }
        std::memcpy(m_P, text, length);
        m_P += length;
        return *this;
    }
    size_t Room() const { return static_cast<size_t>(m_Buf + sizeof m_Buf - m_P); }
    void Flush() {
        m_Out.append(m_Buf, static_cast<size_t>(m_P - m_Buf));
        m_P = m_Buf;
    }

    std::string& m_Out;
    char m_Buf[1024];
    char* m_P = m_Buf;
};

bool WantDetail(const CZynExpandedMessage& exp) { return exp.m_WantDetail; }

// ---- group rows ----

// The group row in the thread's work object: its fields without labels,
// and the fields whose attributes the group writes at its entry number (all
// with an attribute, except type-0 fields and the attributes the callback
// writes under a channel or PN index: a row index must not land in a
// per-channel array). Kept for the rest of the message while the device's
// line is known; made afresh for each call otherwise.
void UseGroup(ZkEntryWork& work, const CZynFrameSegmentTextStruct& row, const CZynGenericHsMessage& msg,
              ZynAttrId perChannelA, ZynAttrId perChannelB) {
    const bool known = work.lineText == msg.GetText() && work.lineMsgLen == msg.GetMsgLen();
    if (known && work.groupFields == row.Fields && work.groupCount == row.FieldCount &&
        work.groupExceptA == perChannelA && work.groupExceptB == perChannelB && row.Fields)
        return;
    const size_t n = row.Fields && row.FieldCount > 0 ? static_cast<size_t>(row.FieldCount) : 0;
    work.quietFields.assign(row.Fields, row.Fields + n);
    work.writtenFields.clear();
    work.groupCommas = true;
    for (size_t i = 0; i < n; ++i) {
        MsgFieldText& f = work.quietFields[i];
        f.Label = nullptr;
        work.groupCommas = work.groupCommas && f.Separator && f.Separator[0] == ',' && f.Separator[1] == '\0';
        if (f.AttributeId == 0 || f.Type == ZYN_TT_SKIP) continue;
        if (f.AttributeId == perChannelA || f.AttributeId == perChannelB) continue;
        work.writtenFields.push_back(static_cast<int32_t>(i));
    }
    work.groupFields = known ? row.Fields : nullptr;
    work.groupCount = row.FieldCount;
    work.groupExceptA = perChannelA;
    work.groupExceptB = perChannelB;
}

// Writes the attributes of the group's fields (UseGroup) at its entry number.
void WriteGroupFields(const ZkEntryWork& work, const CZynFrameSegmentTextStruct& row, IZynDataState* ds,
                      int32_t entry) {
    if (!ds || ds->IsReadOnly()) return;
    const std::span<const ZynRetVal> values = work.seg.GetValues();
    for (const int32_t i : work.writtenFields) {
        if (static_cast<size_t>(i) >= values.size()) break;
        const ZynRetVal& v = values[static_cast<size_t>(i)];
        if (v.IsHeld()) ds->SetValue(row.Fields[i].AttributeId, v, entry, ZYN_TIME_CURRENT);
    }
}

// Reads one group of a list whose groups begin at field `firstField`, `size`
// fields each, with the thread's segment object, and writes its fields'
// attributes at its entry number (the position of the group in its list).
int32_t ReadGroup(ZkEntryWork& work, int32_t bitOffset, const CZynFrameSegmentTextStruct& row,
                  const CZynGenericHsMessage& msg, IZynDataState* ds, int firstField, int size,
                  ZynAttrId perChannelA = 0, ZynAttrId perChannelB = 0) {
    UseGroup(work, row, msg, perChannelA, perChannelB);
    const int32_t after = work.seg.unpack(msg, work.quietFields.data(), row.FieldCount, bitOffset, nullptr, 0, true);
    const int field = ZkFieldNumberAt(work, msg, bitOffset);
    // A group read whole (the line goes on after it) ended each field at its
    // comma: the next entry's count goes on from its end, with no counting.
    const int64_t lineEndBits = static_cast<int64_t>(std::min<size_t>(msg.GetMsgLen(), INT32_MAX / 8)) * 8;
    if (work.groupCommas && work.groupFields == row.Fields && bitOffset > 0 && after < lineEndBits &&
        work.countedTo == static_cast<size_t>(bitOffset) / 8 && static_cast<size_t>(after) / 8 <= work.lineLen) {
        work.countedTo = static_cast<size_t>(after) / 8;
        work.countedFields = field + row.FieldCount;
    }
    WriteGroupFields(work, row, ds, field > firstField && size > 0 ? (field - firstField) / size : 0);
    return after;
}

// First field and size of the groups of each list.
constexpr int kPcPilotField = 31, kHcBeforePilotField = 38, kHcAfterPilotField = 90, kPilotSize = 5;
constexpr int kCnChannelField = 14, kCnChannelSize = 7;
constexpr int kNbNeighborField = 21, kNbNeighborSize = 4;
constexpr int kCtrlChannelField = 14, kCtrlChannelSize = 4;

// ---- shared list entries ----

// A control-channel RSSI entry: Channel Number, RSSI, two reserved fields.
int32_t ControlChannelEntry(int32_t bitOffset, const CZynFrameSegmentTextStruct& row, const CZynGenericHsMessage& msg,
                            IZynDataState* ds, CZynExpandedMessage& exp, ZynAttrId rssiAttribute,
                            std::string_view name) {
    ZkEntryWork& work = ZkWork();
    const CZynFrameSegmentText& seg = work.seg;
    const int32_t after = ReadGroup(work, bitOffset, row, msg, ds, kCtrlChannelField, kCtrlChannelSize);
    const ZynRetVal &ch = At(seg, 0), &rssi = At(seg, 1);
    if (!ch.IsHeld() || !rssi.IsHeld()) return after;
    const int32_t channel = Int(ch);
    const double level = Num(rssi);
    if (ds) ds->SetDoubleValue(rssiAttribute, level, channel);
    if (WantDetail(exp)) PieceWriter(exp.m_Detail) << " RSSI for " << name << "[" << channel << "]: " << level << " ";
    return after;
}

// A pilot of a handoff list: Cell Name, PN, Reserved, Ec/Io, Reserved.
int32_t HandoffPilotEntry(int32_t bitOffset, const CZynFrameSegmentTextStruct& row, const CZynGenericHsMessage& msg,
                          IZynDataState* ds, CZynExpandedMessage& exp, int firstField, ZynAttrId handoffAttribute,
                          std::string_view when) {
    ZkEntryWork& work = ZkWork();
    const CZynFrameSegmentText& seg = work.seg;
    const int32_t after = ReadGroup(work, bitOffset, row, msg, ds, firstField, kPilotSize);
    const ZynRetVal &pnValue = At(seg, 1), &ecioValue = At(seg, 3);
    if (!pnValue.IsHeld() || !ecioValue.IsHeld()) return after;
    const int32_t pn = Int(pnValue);
    const double ecio = Num(ecioValue);
    if (ds) {
        ds->SetDoubleValue(handoffAttribute, ecio, pn);
        ds->SetDoubleValue(kActiveEcIoForPn, ecio, pn);
    }
    if (WantDetail(exp)) PieceWriter(exp.m_Detail) << " Ecio " << when << " handoff for PN[" << pn << "]: " << ecio << " ";
    return after;
}

// Ec/Io values at or below this are not written.
constexpr double kEcIoFloor = -31.0;

}  // namespace

// ---- AMPS / IS-136 and CDMA lists ----

ZK_CALLBACK(DecodeActivePnEcIoList) {
    (void)unused, (void)device, (void)cells;
    ZkEntryWork& work = ZkWork();
    const CZynFrameSegmentText& seg = work.seg;
    const int32_t after = ReadGroup(work, bitOffset, row, msg, ds, kPcPilotField, kPilotSize);
    const ZynRetVal &pnValue = At(seg, 1), &ecioValue = At(seg, 3);
    if (!pnValue.IsHeld()) return after;
    const int32_t pn = Int(pnValue);
    if (ecioValue.IsHeld()) {
        const double ecio = Num(ecioValue);
        if (ecio > kEcIoFloor && ds) ds->SetDoubleValue(kActiveEcIoForPn, ecio, pn);
        if (WantDetail(exp)) PieceWriter(exp.m_Detail) << " Ec/Io for Active PN[" << pn << "]: " << ecio << " ";
    }
    return after;
}

#define ZK_CONTROL_CHANNEL_LIST(fn, attribute, name)                                     \
    ZK_CALLBACK(fn) {                                                                    \
        (void)unused, (void)device, (void)cells;                                         \
        return ControlChannelEntry(bitOffset, row, msg, ds, exp, attribute, name);       \
    }
ZK_CONTROL_CHANNEL_LIST(DecodeChannelARssiList, kCtrlChARssi, "channelA")
ZK_CONTROL_CHANNEL_LIST(DecodeChannelBRssiList, kCtrlChBRssi, "channelB")
ZK_CONTROL_CHANNEL_LIST(DecodePcsARssiList, kCtrlPcsARssi, "PCSA")
ZK_CONTROL_CHANNEL_LIST(DecodePcsBRssiList, kCtrlPcsBRssi, "PCSB")
ZK_CONTROL_CHANNEL_LIST(DecodePcsCRssiList, kCtrlPcsCRssi, "PCSC")
ZK_CONTROL_CHANNEL_LIST(DecodePcsDRssiList, kCtrlPcsDRssi, "PCSD")
ZK_CONTROL_CHANNEL_LIST(DecodePcsERssiList, kCtrlPcsERssi, "PCSE")
ZK_CONTROL_CHANNEL_LIST(DecodePcsFRssiList, kCtrlPcsFRssi, "PCSF")

ZK_CALLBACK(DecodeEcIoBeforeHandoffList) {
    (void)unused, (void)device, (void)cells;
    return HandoffPilotEntry(bitOffset, row, msg, ds, exp, kHcBeforePilotField, kHoBeforeEcIo, "before");
}

ZK_CALLBACK(DecodeEcIoAfterHandoffList) {
    (void)unused, (void)device, (void)cells;
    return HandoffPilotEntry(bitOffset, row, msg, ds, exp, kHcAfterPilotField, kHoAfterEcIo, "after");
}

ZK_CALLBACK(DecodeSelectChannelList) {
    (void)unused, (void)device, (void)cells;
    ZkEntryWork& work = ZkWork();
    const CZynFrameSegmentText& seg = work.seg;
    const int32_t after = ReadGroup(work, bitOffset, row, msg, ds, kCnChannelField, kCnChannelSize);
    if (!At(seg, 1).IsHeld()) return after;
    const int32_t channel = Int(At(seg, 1));
    const bool text = WantDetail(exp);
    PieceWriter out(exp.m_Detail);
    if (At(seg, 2).IsHeld()) {
        const double v = Num(At(seg, 2));
        if (ds) ds->SetDoubleValue(kSlctChRssi, v, channel);
        if (text) out << " RSSI for channel[" << channel << "]: " << v << ",";
    }
    if (At(seg, 3).IsHeld()) {
        const double v = Num(At(seg, 3));
        if (ds) ds->SetDoubleValue(kSlctChSat, v, channel);
        if (text) out << " SAT for channel[" << channel << "]: " << v << ",";
    }
    if (At(seg, 4).IsHeld()) {
        const double v = Num(At(seg, 4));
        if (ds) ds->SetDoubleValue(kSlctChDcc, v, channel);
        if (text) out << " DCC for channel[" << channel << "]: " << (Int(At(seg, 4)) & 0xFF) << ",";
    }
    if (At(seg, 5).IsHeld()) {
        const double v = Num(At(seg, 5));
        if (ds) ds->SetDoubleValue(kSlctChSid, v, channel);
        if (text) out << " SID for channel[" << channel << "]: " << Int(At(seg, 5)) << ",";
    }
    return after;
}

ZK_CALLBACK(DecodeNeighborRssiList) {
    (void)unused, (void)device, (void)cells;
    ZkEntryWork& work = ZkWork();
    const CZynFrameSegmentText& seg = work.seg;
    const int32_t after =
        ReadGroup(work, bitOffset, row, msg, ds, kNbNeighborField, kNbNeighborSize, kNborRssi, kNborDvcc);
    if (!At(seg, 1).IsHeld()) return after;
    const int32_t channel = Int(At(seg, 1));
    const bool text = WantDetail(exp);
    PieceWriter out(exp.m_Detail);
    if (At(seg, 2).IsHeld()) {
        const double v = Num(At(seg, 2));
        if (ds) ds->SetDoubleValue(kNborRssi, v, channel);
        if (text) out << " RSSI for channel[" << channel << "]: " << v << ",";
    }
    if (At(seg, 3).IsHeld()) {
        const double v = Num(At(seg, 3));
        if (ds) ds->SetDoubleValue(kNborDvcc, v, channel);
        if (text) out << " DVCC for channel[" << channel << "]: " << v << ",";
    }
    return after;
}

// ---- CDMA pilot sets ----

ZK_CALLBACK(DecodeCdmaPilotSets) {
    (void)unused, (void)device, (void)cells;
    CZynFrameSegmentText& seg = ZkWork().seg;
    seg.unpack(msg, row.Fields, row.FieldCount, bitOffset, ds, 0, false);
    const bool text = WantDetail(exp);
    if (text) exp.m_Detail += "\r\n";
    struct Set {
        int firstField;
        std::string_view name;
    };
    const Set sets[3] = {{17, "Active"}, {41, "Candidate"}, {61, "Neighbor"}};
    const ZkLineFields line(msg);
    std::vector<Pn_and_EcIo> pilots;
    for (int k = 0; k < 3; ++k) {
        const ZynRetVal& count = At(seg, k);
        if (!count.IsHeld()) continue;
        const Set& s = sets[k];
        const ZkPilotSetAttributes& a = kPilotSets[k];
        // Pilot i takes fields s+1+4i and s+2+4i: a count is capped by the pilots the line holds.
        const int room = line.Count() > s.firstField + 2 ? (line.Count() - s.firstField - 3) / 4 + 1 : 0;
        const int n = std::min(Int(count), room);
        pilots.clear();
        if (n > 0) pilots.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            Pn_and_EcIo p;
            p.Pn = line.Atoi(s.firstField + 1 + 4 * i);
            p.EcIo = static_cast<float>(line.Atof(s.firstField + 2 + 4 * i));
            pilots.push_back(p);
        }
        if (pilots.empty()) continue;
        NZynDecodeDevicePNScannerUtils::SortByEcIo(pilots.data(), static_cast<int>(pilots.size()));
        if (text) {
            PieceWriter out(exp.m_Detail);
            for (size_t i = 0; i < pilots.size(); ++i) {
                const Pn_and_EcIo& p = pilots[i];
                out << s.name << "(" << static_cast<int>(i) << ") - EcIo = " << General{p.EcIo} << ", PN Offset = "
                    << static_cast<int>(static_cast<uint16_t>(p.Pn)) << "\r\n";
            }
        }
        if (ds)
            for (const Pn_and_EcIo& p : pilots)
                if (p.EcIo > kEcIoFloor) ds->SetDoubleValue(a.perPn, p.EcIo, p.Pn);
        for (size_t i = 0; i < pilots.size() && i < 6; ++i) {
            const Pn_and_EcIo& p = pilots[i];
            if (!(p.EcIo > kEcIoFloor) || !ds) continue;
            ds->SetDoubleValue(a.best, p.EcIo, static_cast<ZynAttrIndex>(i));
            ds->SetIntValue(a.bestPn, p.Pn, static_cast<ZynAttrIndex>(i));
        }
    }
    return ZkMessageEndBits(msg);
}

const ZkPilotSetAttributes& ZkPilotSetAttrs(ZkPilotSet set) { return kPilotSets[set]; }

// ---- IS-95 overhead message ----

ZK_CALLBACK(DecodeIs95OverheadMessage) {
    (void)unused, (void)row;
    const int32_t end = ZkMessageEndBits(msg);
    if (bitOffset < 0 || bitOffset >= end) return end;
    // The rest of the line, its NUL included: "hh " per byte.
    const std::vector<uint8_t> frameBytes = ZkHexDumpFrame(msg, bitOffset);
    // The channel of the message by the phone state (field 14).
    const std::string state = ZkLineField(msg, 14);
    int32_t channel = 0;
    if (state == "A") channel = CDMA_LOG_ACCESS_CHANNEL_MSG;
    else if (state == "R") channel = CDMA_LOG_REVERSE_TRAFFIC_MSG;
    else if (state == "S") channel = CDMA_LOG_SYNC_CHANNEL_MSG;
    else if (state == "P") channel = CDMA_LOG_PAGING_CHANNEL_MSG;
    else if (state == "F") channel = CDMA_LOG_FORWARD_TRAFFIC_MSG;

    // The message is decoded as a CDMA handset's (type 15, technology 5);
    // the device keeps its own type for the records after it.
    CZynDecodeHsMultiTechZKCellTestV51* zk = dynamic_cast<CZynDecodeHsMultiTechZKCellTestV51*>(device);
    CZynDecodeHsMultiTechZKCellTestV51::TypeCodes saved;
    if (zk) saved = zk->SetTypeCodes({15, 5});
    CZynGenericHsMessage copy(msg);
    copy.SetContent(frameBytes.data(), frameBytes.size());
    CZynDecodeMsgCDMAFrameMDM frame(nullptr);
    frame = copy;
    frame.m_MsgCode = channel;
    frame.PrepareDataState(ds);
    frame.ExpandMessage(ds, exp, cells, false);
    if (zk) zk->SetTypeCodes(saved);
    return end;
}

// ---- data testing ----

void StoreServerAddress(IZynDataState* ds, const std::string& address) {
    if (!ds) return;
    size_t b = 0, e = address.size();
    while (b < e && address[b] == '"') ++b;
    while (e > b && address[e - 1] == '"') --e;
    const std::string text = address.substr(b, e - b);
    const bool name = std::any_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    if (name) {
        ds->SetStringValue(kTaskServerUrl, text);
        return;
    }
    uint32_t value = 0;
    size_t pos = 0;
    for (int part = 0; part < 4 && pos <= text.size(); ++part) {
        size_t dot = text.find('.', pos);
        if (dot == std::string::npos) dot = text.size();
        const uint32_t octet = static_cast<uint32_t>(zyAtoi(text.substr(pos, dot - pos)));
        value += octet << (24 - 8 * part);
        if (dot >= text.size()) break;
        pos = dot + 1;
    }
    ds->SetULongValue(kTaskServerIp, value);
}

namespace {

const char* FailureCause(char c) {
    switch (c) {
        case 'C': return "Connect Failure";
        case 'D': return "Connection Dropped";
        case 'L': return "Login Failure";
        case 'T': return "Timeout";
        default: return nullptr;
    }
}

// Task start: the start event, the server, the application type.
void StartTask(IZynDataState* ds, const ZkLineFields& line, int64_t remaining) {
    ds->SetIntValue(kTaskStart, 1);
    const std::string ip = line.Text(27), path = line.Text(28), test = line.Text(29), source = line.Text(30);
    if (!ip.empty()) StoreServerAddress(ds, ip);
    if (test == "H") {
        ds->SetIntValue(kTaskApplicationType, 1);
    } else if (test == "F") {
        if (source == "U") {
            ds->SetIntValue(kTaskApplicationType, 2);
            ds->SetInt64Value(kTaskFtpFileSize, remaining);
        } else if (source == "D") {
            ds->SetIntValue(kTaskApplicationType, 3);
        }
        if (!path.empty()) ds->SetStringValue(kTaskFtpFileName, path);
    }
}

// A new task starts when the last task end is later than the last task start.
bool TaskEndedSinceStart(IZynDataState* ds) {
    ZynRetVal end, start;
    ds->GetLastValue(end, kTaskEnd, 0, ZYN_TIME_CURRENT);
    ds->GetLastValue(start, kTaskStart, 0, ZYN_TIME_CURRENT);
    return end.IsHeld() && (!start.IsHeld() || end.m_Stamp > start.m_Stamp);
}

}  // namespace

ZK_CALLBACK(DecodeDataTaskEvent) {
    (void)unused, (void)device, (void)cells;
    CZynFrameSegmentText seg;
    const int32_t after = seg.unpack(msg, row.Fields, row.FieldCount, bitOffset, ds, 0, false);
    const bool text = WantDetail(exp);
    if (text) exp.AppendDetail("\r\n");
    if (ds && !ds->IsReadOnly()) {
        const ZkLineFields line(msg);
        const std::string state = line.Text(22), termination = line.Text(23);
        // Byte counts are 64-bit; throughputs are bytes per second, written in kbit/s.
        const int64_t transferred = line.Int64(34), remaining = line.Int64(35);
        const double average = static_cast<double>(line.Int64(36)) * 0.008;
        const double current = static_cast<double>(line.Int64(37)) * 0.008;
        const bool up = state == "U", down = state == "D";
        if (up || down) {
            const ZynAttrId cumulative = up ? kAppTxCumulative : kAppRxCumulative;
            ds->SetInt64Value(cumulative, transferred);
            ds->SetInt64Value(up ? kAppTxRem : kAppRxRem, remaining);
            ds->SetDoubleValue(up ? kThroughputUl : kThroughputDl, current);
            ds->SetDoubleValue(up ? kThroughputUlMean : kThroughputDlMean, average);
            ZynRetVal last;
            ds->GetLastValue(last, cumulative, 0, ZYN_TIME_CURRENT);
            if (last.IsHeld())
                ds->SetInt64Value(up ? kAppTxInstant : kAppRxInstant, transferred - last.AsInt64());
            else if (transferred == 0 && TaskEndedSinceStart(ds))
                StartTask(ds, line, remaining);
        } else if (state == "E") {
            StartTask(ds, line, remaining);
        } else if (state.find('T') != std::string::npos) {
            if (termination == "N" || termination == "U") {
                ds->SetIntValue(kTaskEnd, 1);
            } else {
                ds->SetIntValue(kTaskFail, 1);
                if (const char* cause = termination.empty() ? nullptr : FailureCause(termination[0]))
                    ds->SetStringValue(kTaskFailureCause, cause);
            }
            ds->ClearValue(kAppTxCumulative, 0);
            ds->ClearValue(kAppRxCumulative, 0);
        }
    }
    if (text) seg.appendCString(exp.m_Detail, exp);
    return after;
}

// ---- iDEN ----

namespace {

constexpr int kIdenNeighborSlots = 6;

const char* TextOf(const ZynRetVal& v) { return v.IsHeld() && v.m_Type == ZYN_VT_STRING ? v.m_Text.c_str() : ""; }
char FirstChar(const ZynRetVal& v) { return *TextOf(v); }

}  // namespace

ZK_CALLBACK(DecodeIdenPhoneInfo) {
    (void)unused, (void)device, (void)cells;
    CZynFrameSegmentText seg;
    int32_t pos = seg.unpack(msg, row.Fields, row.FieldCount, bitOffset, ds, 0, false);
    // The block has six neighbour slots: a larger count reads no further.
    const int32_t n = std::clamp<int32_t>(Int(At(seg, 21)), 0, kIdenNeighborSlots);
    const bool text = WantDetail(exp);
    if (text) {
        switch (FirstChar(At(seg, 0))) {
            case 'I': exp.m_Detail += "\r\nChannel Type: Idle, "; break;
            case 'T': exp.m_Detail += "\r\nChannel Type: Traffic, "; break;
            default: exp.m_Detail += "\r\nChannel Type: n/a, "; break;
        }
        switch (FirstChar(At(seg, 1))) {
            case 'i': exp.m_Detail += "Hyperband: 800Mhz iDEN, "; break;
            case 'j': exp.m_Detail += "Hyperband: 900Mhz iDEN, "; break;
            default: exp.m_Detail += "Hyperband: n/a, "; break;
        }
        exp.m_Detail += seg.createCString(exp, 2, 21);
        if (n > 0)
            exp.m_Detail += "\r\nCategory\tCarrier\tColor\tCell name\t\tBRR\tRSSI\tSQE\r\n\t\tnbr\tcode\t\t\t\t\t(dBm)\t(dB)";
    }
    for (int32_t i = 0; i < kIdenNeighborSlots; ++i) {
        pos = seg.unpack(msg, g_ZkIdenNeighborFields, 10, pos, ds, 0, false);
        if (i >= n || !text) continue;
        exp.m_Detail += FirstChar(At(seg, 0)) == 'f' ? "\r\nForeground" : "\r\nBackground";
        exp.AppendDetail("\t%d\t%d\t%s\t%d\t%d\t%d", static_cast<int>(Int(At(seg, 1))),
                         static_cast<int>(Int(At(seg, 2))), TextOf(At(seg, 3)), static_cast<int>(Int(At(seg, 4))),
                         static_cast<int>(Int(At(seg, 5))), static_cast<int>(Int(At(seg, 6))));
    }
    return pos;
}

ZK_CALLBACK(DecodeIdenHandoff) {
    CZynFrameSegmentText seg;
    int32_t pos = bitOffset;
    for (int i = 0; i < 2; ++i) pos = seg.unpack(msg, g_ZkIdenHandoffReservedFields, 1, pos, ds, 0, false);
    if (WantDetail(exp)) exp.m_Detail += "\r\nBefore Handoff:\r\n";
    pos = DecodeIdenPhoneInfo(pos, row, unused, msg, ds, exp, device, cells);
    for (int i = 0; i < 8; ++i) pos = seg.unpack(msg, g_ZkIdenHandoffReservedFields, 1, pos, ds, 0, false);
    if (WantDetail(exp)) exp.m_Detail += "\r\nAfter Handoff:\r\n";
    return DecodeIdenPhoneInfo(pos, row, unused, msg, ds, exp, device, cells);
}

ZK_CALLBACK(DecodeIdenRalpMessage) {
    (void)unused, (void)device;
    CZynFrameSegmentText seg;
    const int32_t after = seg.unpack(msg, row.Fields, row.FieldCount, bitOffset, ds, 0, false);
    const ZynRetVal& lengthValue = At(seg, 4);
    if (!lengthValue.IsHeld() || !lengthValue.IsNumeric()) return after;
    const int64_t length = lengthValue.AsInt64();
    if (length < 6) return after;
    // The message bytes: at most `length` tokens, as many as the line holds.
    const size_t len = strnlen(msg.GetText(), msg.GetMsgLen());
    const char* text = msg.GetText();
    size_t at = static_cast<size_t>(after) / 8;
    std::vector<uint8_t> bytes;
    while (static_cast<int64_t>(bytes.size()) < length && at < len) {
        const char* comma = static_cast<const char*>(std::memchr(text + at, ',', len - at));
        const size_t stop = comma ? static_cast<size_t>(comma - text) : len;
        const std::string token(text + at, stop - at);
        bytes.push_back(static_cast<uint8_t>(std::strtoul(token.c_str(), nullptr, 16) & 0xFF));
        at = stop + 1;
    }
    if (bytes.size() < 6) return after;
    const uint8_t b0 = bytes[0] & 0x0F, b1 = bytes[1];
    const bool typed = b0 == 1 || b0 == 4 ||
                       (b0 == 5 && b1 != 0x83 && b1 != 0x84 && b1 != 0x85 && b1 != 0x87 && b1 != 0x88);
    // The sub-type is the first payload byte, when the payload has one.
    const uint8_t subType = typed && bytes.size() > 6 ? bytes[6] : 0;
    CZynDecodeMsgiDENFrame frame(bytes.data() + 6, bytes.size() - 6);
    frame.m_MsgCode = subType;
    frame.m_MsgKey = b1 * 65536 + b0 * 256 + subType;
    frame.m_pCellRefs = cells;
    if (ds && !ds->IsReadOnly()) frame.m_MessageNumber = ds->GetCurrentMessageNumber();
    frame.ExpandMessage(ds, exp);
    return after;
}
