// The GPRS/EGPRS RLC/MAC decoder (3GPP TS 44.060): MAC headers, RLC data
// block headers, a few control messages in full and the access-burst
// messages.
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <string>

#include "CZynExpandedMessage.h"
#include "CZynGenericHsMessage.h"
#include "IZynDataState.h"
#include "ZypGSMRLCMAC.h"
#include "protocols/ProtoCommon.h"
#include "protocols/NameTable.h"

using namespace veyra::proto;

namespace {

using veyra::proto::Find;
using veyra::proto::Name;

// 11.2.0.1: downlink control message types.
const Name kDownlink[] = {
    {0x01, "Packet Cell Change Order"},
    {0x02, "Packet Downlink Assignment"},
    {0x03, "Packet Measurement Order"},
    {0x04, "Packet Polling Request"},
    {0x05, "Packet Power Control/Timing Advance"},
    {0x06, "Packet Queueing Notification"},
    {0x07, "Packet Timeslot Reconfigure"},
    {0x08, "Packet TBF Release"},
    {0x09, "Packet Uplink Ack/Nack"},
    {0x0A, "Packet Uplink Assignment"},
    {0x0B, "Packet Cell Change Continue"},
    {0x0C, "Packet Neighbour Cell Data"},
    {0x0D, "Packet Serving Cell Data"},
    {0x15, "Packet Handover Command"},
    {0x16, "Packet Physical Information"},
    {0x21, "Packet Access Reject"},
    {0x22, "Packet Paging Request"},
    {0x23, "Packet PDCH Release"},
    {0x24, "Packet PRACH Parameters"},
    {0x25, "Packet Downlink Dummy Control Block"},
    {0x30, "Packet System Information Type 6"},
    {0x31, "Packet System Information Type 1"},
    {0x32, "Packet System Information Type 2"},
    {0x33, "Packet System Information Type 3"},
    {0x34, "Packet System Information Type 3 bis"},
    {0x35, "Packet System Information Type 4"},
    {0x36, "Packet System Information Type 5"},
    {0x37, "Packet System Information Type 13"},
    {0x38, "Packet System Information Type 7"},
    {0x39, "Packet System Information Type 8"},
    {0x3A, "Packet System Information Type 14"},
    {0x3C, "Packet System Information Type 3 ter"},
    {0x3D, "Packet System Information Type 3 quater"},
    {0x3E, "Packet System Information Type 15"},
};

// 11.2.0.2: uplink control message types.
const Name kUplink[] = {
    {0x00, "Packet Cell Change Failure"},
    {0x01, "Packet Control Acknowledgement"},
    {0x02, "Packet Downlink Ack/Nack"},
    {0x03, "Packet Uplink Dummy Control Block"},
    {0x04, "Packet Measurement Report"},
    {0x05, "Packet Resource Request"},
    {0x06, "Packet Mobile TBF Status"},
    {0x07, "Packet PSI Status"},
    {0x08, "EGPRS Packet Downlink Ack/Nack"},
    {0x09, "Packet Pause"},
    {0x0A, "Packet Enhanced Measurement Report"},
    {0x0B, "Additional MS Radio Access Capabilities"},
    {0x0C, "Packet Cell Change Notification"},
    {0x0D, "Packet SI Status"},
};

const char* const kPageMode[] = {"normal paging", "extended paging", "paging reorganization", "same as before"};

// Bits of a message, most significant first; a read past the end fails and
// stays failed.
class BitReader {
public:
    BitReader(const uint8_t* bytes, size_t size, uint64_t pos) : m_Bytes(bytes), m_Bits(bytes ? 8ull * size : 0), m_Pos(pos) {}
    bool Get(int width, uint64_t& out) {
        out = 0;
        if (m_Failed || width < 0 || width > 64 || m_Pos > m_Bits || m_Bits - m_Pos < static_cast<uint64_t>(width)) {
            m_Failed = true;
            return false;
        }
        for (int i = 0; i < width; ++i, ++m_Pos)
            out = (out << 1) | ((m_Bytes[m_Pos >> 3] >> (7 - (m_Pos & 7))) & 1u);
        return true;
    }
    unsigned U(int width) {
        uint64_t v = 0;
        Get(width, v);
        return static_cast<unsigned>(v);
    }
    bool Ok() const { return !m_Failed; }
    uint64_t Pos() const { return m_Pos; }

private:
    const uint8_t* m_Bytes;
    uint64_t m_Bits;
    uint64_t m_Pos;
    bool m_Failed = false;
};

struct RlcAttrs {
    ZynAttrId ulCs = AttrId("ATTR_ID_GPRS_RMAC_UL_CS_ACTUAL");
    ZynAttrId ulMcs = AttrId("ATTR_ID_EGPRS_RMAC_UL_CS_ACTUAL");
};
const RlcAttrs& A() {
    static const RlcAttrs attrs;
    return attrs;
}

int Popcount64(uint64_t v) {
    int n = 0;
    for (; v; v &= v - 1) ++n;
    return n;
}

// Ack/Nack Description (12.3): FAI, SSN, received block bitmap.
void AckNackDescription(BitReader& r, CZynExpandedMessage& exp) {
    const unsigned fai = r.U(1), ssn = r.U(7);
    uint64_t rbb = 0;
    r.Get(64, rbb);
    if (!r.Ok()) return;
    Line(exp, "Ack/Nack Description: final ack %u, starting sequence number %u, received block bitmap %016" PRIX64
              " (%d of 64 blocks received)",
         fai, ssn, rbb, Popcount64(rbb));
}

void PacketUplinkAckNack(BitReader& r, IZynDataState* ds, CZynExpandedMessage& exp) {
    const unsigned pm = r.U(2);
    r.U(2);  // '00'
    const unsigned tfi = r.U(5);
    const unsigned escape = r.U(1);
    if (!r.Ok()) return;
    Line(exp, "Page Mode: %s, uplink TFI %u", kPageMode[pm & 3], tfi);
    if (escape == 0) {
        const unsigned cs = r.U(2);
        if (!r.Ok()) return;
        Line(exp, "Channel Coding Command: CS-%u", cs + 1);
        if (IZynDataState* w = Writable(ds)) w->SetIntValue(A().ulCs, static_cast<int32_t>(cs + 1), 0, ZYN_TIME_CURRENT, 0);
        AckNackDescription(r, exp);
        return;
    }
    r.U(2);  // '00': EGPRS
    const unsigned mcs = r.U(4);
    const unsigned reseg = r.U(1);
    if (!r.Ok()) return;
    Line(exp, "EGPRS Channel Coding Command: MCS-%u, resegment %u", mcs + 1, reseg);
    if (IZynDataState* w = Writable(ds)) w->SetIntValue(A().ulMcs, static_cast<int32_t>(mcs + 1), 0, ZYN_TIME_CURRENT, 0);
}

void PacketTbfRelease(BitReader& r, CZynExpandedMessage& exp) {
    const unsigned pm = r.U(2);
    r.U(1);  // '0'
    const unsigned dl = r.U(1), tfi = r.U(5);
    const unsigned ulRel = r.U(1), dlRel = r.U(1), cause = r.U(4);
    if (!r.Ok()) return;
    Line(exp, "Page Mode: %s, %s TFI %u, uplink release %u, downlink release %u, cause %s", kPageMode[pm & 3],
         dl ? "downlink" : "uplink", tfi, ulRel, dlRel,
         cause == 0 ? "normal release" : cause == 2 ? "abnormal release" : "reserved");
}

void PacketControlAck(BitReader& r, CZynExpandedMessage& exp) {
    uint64_t tlli = 0;
    r.Get(32, tlli);
    const unsigned ack = r.U(2);
    if (!r.Ok()) return;
    Line(exp, "TLLI 0x%08" PRIX64 ", CTRL_ACK %u", tlli, ack);
}

void PacketDownlinkAckNack(BitReader& r, CZynExpandedMessage& exp) {
    const unsigned tfi = r.U(5);
    if (!r.Ok()) return;
    Line(exp, "Downlink TFI %u", tfi);
    AckNackDescription(r, exp);
    if (r.U(1)) {
        const unsigned peak = r.U(4), prio = r.U(2), mode = r.U(1), llc = r.U(1), count = r.U(16);
        if (!r.Ok()) return;
        Line(exp, "Channel Request Description: peak throughput class %u, radio priority %u, RLC mode %s, "
                  "LLC PDU type %u, RLC octet count %u",
             peak, prio, mode ? "unacknowledged" : "acknowledged", llc, count);
    }
    const unsigned c = r.U(6), rxqual = r.U(3), var = r.U(6);
    if (!r.Ok()) return;
    Line(exp, "Channel Quality Report: C value %u, RXQUAL %u, SIGN_VAR %u", c, rxqual, var);
}

std::string Rest(const uint8_t* b, size_t size, uint64_t bitPos) {
    const size_t from = static_cast<size_t>((bitPos + 7) / 8);
    return from < size ? Hex(b + from, size - from) : std::string();
}

ZysRetc Truncated(CZynExpandedMessage& exp) {
    Line(exp, "RLC/MAC block truncated");
    return ZYS_END_OR_LENGTH;
}

}  // namespace

const char* GetRlcMacMessageName(bool uplink, int messageType) {
    return uplink ? Find(kUplink, messageType) : Find(kDownlink, messageType);
}

ZysRetc DecodeMACHeaderAndRLC(CZynDecodeDevice*, const CZynGenericHsMessage& msg, IZynDataState* ds,
                              CZynExpandedMessage& exp, IZydCellRefs_Search*, int byteOffset, bool uplink) {
    const char* dir = uplink ? "UL" : "DL";
    const size_t total = msg.GetMsgLen();
    if (byteOffset < 0 || static_cast<size_t>(byteOffset) >= total) {
        Title(exp, "RLC/MAC %s", dir);
        Line(exp, "RLC/MAC %s block: no octets at offset %d of %zu", dir, byteOffset, total);
        return ZYS_END_OR_LENGTH;
    }
    const uint8_t* b = msg.GetBuf() + byteOffset;
    const size_t n = total - static_cast<size_t>(byteOffset);
    BitReader r(b, n, 0);
    const unsigned pt = r.U(2);
    static const char* const kPayload[] = {"RLC data block", "RLC/MAC control block",
                                           "RLC/MAC control block with optional octets", "reserved"};
    if (uplink) {
        const unsigned a = r.U(4), si = r.U(1), retry = r.U(1);
        if (pt == 0)
            Line(exp, "MAC header: %s, countdown value %u, stall indicator %u, retry %u", kPayload[pt], a, si, retry);
        else
            Line(exp, "MAC header: %s, retry %u", kPayload[pt], retry);
    } else {
        const unsigned rrbp = r.U(2), sp = r.U(1), usf = r.U(3);
        Line(exp, "MAC header: %s, RRBP %u, S/P %u, USF %u", kPayload[pt], rrbp, sp, usf);
    }
    if (pt == 0) {  // RLC data block header
        Title(exp, "RLC/MAC %s Data Block", dir);
        unsigned tfi = 0, bsn = 0, e = 0;
        if (uplink) {
            r.U(1);
            const unsigned pi = r.U(1);
            tfi = r.U(5);
            const unsigned ti = r.U(1);
            bsn = r.U(7);
            e = r.U(1);
            if (!r.Ok()) return Truncated(exp);
            Line(exp, "RLC header: TFI %u, BSN %u, TLLI indicator %u, PFI indicator %u, extension %u", tfi, bsn, ti, pi, e);
        } else {
            const unsigned pr = r.U(2);
            tfi = r.U(5);
            const unsigned fbi = r.U(1);
            bsn = r.U(7);
            e = r.U(1);
            if (!r.Ok()) return Truncated(exp);
            Line(exp, "RLC header: TFI %u, BSN %u, power reduction %u, final block %u, extension %u", tfi, bsn, pr, fbi, e);
        }
        // length indicator octets while E is 0 (each octet is consumed: the loop ends)
        int count = 0;
        while (e == 0 && r.Ok()) {
            const unsigned li = r.U(6), m = r.U(1);
            e = r.U(1);
            if (!r.Ok()) return Truncated(exp);
            Line(exp, "Length indicator %d: %u octets, more %u", ++count, li, m);
        }
        const std::string rest = Rest(b, n, r.Pos());
        if (!rest.empty()) Line(exp, "RLC data: %s", rest.c_str());
        return ZYS_OK;
    }
    if (pt == 3) {
        Title(exp, "RLC/MAC %s reserved payload type", dir);
        Line(exp, "%s", Hex(b, n).c_str());
        return ZYS_OK;
    }
    if (pt == 2 && !uplink) {  // optional octets of a downlink control block
        const unsigned rbsn = r.U(1), rti = r.U(5), fs = r.U(1), ac = r.U(1);
        if (!r.Ok()) return Truncated(exp);
        Line(exp, "RBSN %u, RTI %u, final segment %u", rbsn, rti, fs);
        if (ac) {
            const unsigned pr = r.U(2), tfi = r.U(5), d = r.U(1);
            if (!r.Ok()) return Truncated(exp);
            Line(exp, "Power reduction %u, %s TFI %u", pr, d ? "downlink" : "uplink", tfi);
        }
    }
    const unsigned type = r.U(6);
    if (!r.Ok()) {
        Title(exp, "RLC/MAC %s", dir);
        return Truncated(exp);
    }
    const char* name = GetRlcMacMessageName(uplink, static_cast<int>(type));
    const std::string shown = name ? std::string(name) : zyFormat("Unknown message 0x%02X", type);
    Title(exp, "RLC/MAC %s %s", dir, shown.c_str());
    Line(exp, "RLC/MAC %s %s (type 0x%02X), %zu octets", dir, shown.c_str(), type, n);
    if (!uplink && type == 0x09) PacketUplinkAckNack(r, ds, exp);
    else if (!uplink && type == 0x08) PacketTbfRelease(r, exp);
    else if (uplink && type == 0x01) PacketControlAck(r, exp);
    else if (uplink && type == 0x02) PacketDownlinkAckNack(r, exp);
    else if (!uplink) {
        const unsigned pm = r.U(2);
        if (r.Ok()) Line(exp, "Page Mode: %s", kPageMode[pm & 3]);
    }
    if (!r.Ok()) return Truncated(exp);
    const std::string rest = Rest(b, n, r.Pos());
    if (!rest.empty()) Line(exp, "not decoded: %s", rest.c_str());
    return ZYS_OK;
}

namespace {

ZysRetc AccessBurstAck(const CZynGenericHsMessage& msg, CZynExpandedMessage& exp, long bitOffset, int width,
                       long* bitsRead) {
    if (bitsRead) *bitsRead = 0;
    BitReader r(msg.GetBuf(), msg.GetMsgLen(), bitOffset < 0 ? ~0ull : static_cast<uint64_t>(bitOffset));
    uint64_t v = 0;
    if (!r.Get(width, v)) {
        Line(exp, "Packet Control Acknowledgement (%d-bit format): truncated", width);
        return ZYS_END_OR_LENGTH;
    }
    if (bitsRead) *bitsRead = width;
    // 8 bits: message type 011111, 11 bits: 111111001, then CTRL_ACK (2 bits)
    const uint64_t expected = width == 8 ? 0x1F : 0x1F9;
    if ((v >> 2) != expected) {
        Line(exp, "Packet Control Acknowledgement (%d-bit format): message type does not match, value 0x%03" PRIX64,
             width, v);
        return ZYS_OK;
    }
    Line(exp, "Packet Control Acknowledgement (%d-bit format): CTRL_ACK %u", width, static_cast<unsigned>(v & 3));
    return ZYS_OK;
}

}  // namespace

ZysRetc DecodeRLCPacketCtrlAck8Bit(const CZynGenericHsMessage& msg, IZynDataState*, CZynExpandedMessage& exp,
                                   CZynDecodeDevice*, IZydCellRefs_Search*, long bitOffset, bool, long* bitsRead) {
    return AccessBurstAck(msg, exp, bitOffset, 8, bitsRead);
}

ZysRetc DecodeRLCPacketCtrlAck11Bit(const CZynGenericHsMessage& msg, IZynDataState*, CZynExpandedMessage& exp,
                                    CZynDecodeDevice*, IZydCellRefs_Search*, long bitOffset, bool, long* bitsRead) {
    return AccessBurstAck(msg, exp, bitOffset, 11, bitsRead);
}

ZysRetc DecodeRLCEGPRSPacketChannelReq(const CZynGenericHsMessage& msg, IZynDataState*, CZynExpandedMessage& exp,
                                       CZynDecodeDevice*, IZydCellRefs_Search*, long bitOffset, bool,
                                       long* bitsRead) {
    if (bitsRead) *bitsRead = 0;
    BitReader r(msg.GetBuf(), msg.GetMsgLen(), bitOffset < 0 ? ~0ull : static_cast<uint64_t>(bitOffset));
    uint64_t v = 0;
    if (!r.Get(11, v)) {
        Line(exp, "EGPRS Packet Channel Request: truncated");
        return ZYS_END_OR_LENGTH;
    }
    if (bitsRead) *bitsRead = 11;
    const unsigned x = static_cast<unsigned>(v);
    if ((x >> 10) == 0) {
        Line(exp, "EGPRS Packet Channel Request: One Phase Access Request, multislot class %u, priority %u, random bits %u",
             (x >> 5) & 0x1F, (x >> 3) & 3, x & 7);
    } else if ((x >> 8) == 0x4) {
        Line(exp, "EGPRS Packet Channel Request: Short Access Request, number of blocks %u, priority %u, random bits %u",
             ((x >> 5) & 7) + 1, (x >> 3) & 3, x & 7);
    } else if ((x >> 5) == 0x30) {
        Line(exp, "EGPRS Packet Channel Request: Two Phase Access Request, priority %u, random bits %u", (x >> 3) & 3,
             x & 7);
    } else if ((x >> 5) == 0x33) {
        Line(exp, "EGPRS Packet Channel Request: Signalling, random bits %u", x & 0x1F);
    } else if ((x >> 5) == 0x35) {
        Line(exp, "EGPRS Packet Channel Request: One Phase Access Request in RLC unacknowledged mode, random bits %u",
             x & 0x1F);
    } else if ((x >> 5) == 0x36) {
        Line(exp, "EGPRS Packet Channel Request: Dedicated Channel Request, random bits %u", x & 0x1F);
    } else if ((x >> 5) == 0x37) {
        Line(exp, "EGPRS Packet Channel Request: Emergency call, random bits %u", x & 0x1F);
    } else {
        Line(exp, "EGPRS Packet Channel Request: access type not known, value 0x%03X", x);
    }
    return ZYS_OK;
}
