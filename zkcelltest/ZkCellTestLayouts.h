// Record layouts of the ZK CellTest DXC logs: the segment tables that the
// text frame interpreter reads (host/CZynFrameSegmentText.h), their field
// tables and the field callbacks that rows name where a flat table is not
// enough.
//
// A DXC record is one text line "CODE,f1,f2,...": field 0 is the record code,
// fields 1 to 13 are the common head of nearly every record, a record's own
// fields begin at field 14. Positions are bit positions, 8 per character.
//
// The tables are split by record family, one unit each:
//   ZkCellTestLayoutsAmps.cpp   common head, general and AMPS / IS-136 records
//   ZkCellTestLayoutsCdma.cpp   CDMA, PN-scanner, iDEN and data-testing records
//   ZkCellTestLayoutsGsm.cpp    GSM handset records, GSM and multi-technology scanners
// and the callbacks by family:
//   ZkCellTestCallbacks.cpp        AMPS / IS-136, CDMA, iDEN and data testing
//   ZkCellTestHandsetCallbacks.cpp GSM and UMTS handset records
//   ZkCellTestScannerCallbacks.cpp scanner records
// Further families add their tables and callbacks in units of their own and
// declare them here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CZynFrameSegmentText.h"
#include "ZynTypes.h"
#include "zkcelltest/ZkCellTestShared.h"

class CZynDecodeDevice;
class CZynExpandedMessage;
class CZynGenericHsMessage;
class IZydCellRefs_Search;
class IZynDataState;

// ---- building the tables ----

// Identifier of an attribute name for a field row or a callback, bound while
// the module loads. A name the host's schema does not hold is reported once
// in the host log (by the schema) and gives 0: the field is only shown.
ZynAttrId ZkBindAttribute(const char* name);

// A field row of the DXC tables: separator ",", flags 0.
inline MsgFieldText ZkField(const char* label, int32_t type, const char* attribute = nullptr, int32_t code = 0,
                            int32_t displayCode = 0) {
    return MsgFieldText{",", type, 0, label, code, displayCode, attribute ? ZkBindAttribute(attribute) : 0, 0};
}

// Segment rows.
constexpr CZynFrameSegmentTextStruct ZkRow(const MsgFieldText* fields, int32_t count,
                                           ZynFrameTextDecodeFn fn = nullptr, int32_t option = 0,
                                           const MsgFieldText* ieiFields = nullptr) {
    CZynFrameSegmentTextStruct r;
    r.Fields = fields;
    r.FieldCount = count;
    r.DecodeFn = fn;
    r.Option = option;
    r.IeiFields = ieiFields;
    return r;
}
// Repeat count of the repeat-while-bits-remain rows: no limit.
int32_t ZkRepeatUnlimited(int32_t bitPosition, const CZynFrameSegment* segment, const CZynGenericHsMessage& msg);
// The repeat row: the row after it repeats while bits of the line remain.
constexpr CZynFrameSegmentTextStruct ZkRepeatRow() {
    CZynFrameSegmentTextStruct r;
    r.ConditionFn = SegmentBitsRemain;
    r.RepeatCountFn = ZkRepeatUnlimited;
    return r;
}

// ---- field positions of a line ----

// Bit position of field n of the line (8 x the index of its first character);
// false when the line has no field n.
bool ZkFieldBitPos(const CZynGenericHsMessage& msg, int n, int32_t& bitPos);
// The number of the field that begins at or holds character bitPos / 8.
int ZkFieldNumberAt(const CZynGenericHsMessage& msg, int32_t bitPos);
// Field n of the line as text (empty when the line has no such field).
std::string ZkLineField(const CZynGenericHsMessage& msg, int n);
// The number of fields of the line.
int ZkLineFieldCount(const CZynGenericHsMessage& msg);

// The work of the list callbacks on the calling thread: the segment object
// they read one entry with (one entry per call; they do not call each
// other), kept so that its tables keep their room, and the line of the
// message a DXC device is decoding (set by ZkLineScope), with the number of
// fields counted up to a position of it, so that the entries of a list are
// numbered without counting the line from its start for each.
struct ZkEntryWork {
    CZynFrameSegmentText seg;
    const char* lineText = nullptr;  // null: no line is known
    size_t lineMsgLen = 0;           // the message length the line was known for
    size_t lineLen = 0;              // characters before the NUL (at most INT32_MAX / 8)
    size_t countedTo = 0;            // commas counted in [0, countedTo) ...
    int countedFields = 0;           // ... are this many
    // The group row of the list read last while the line is known: its
    // fields without their labels (the callbacks read the values and make
    // their own texts) and the fields whose attributes the group writes at
    // its entry number; forgotten with the line.
    const MsgFieldText* groupFields = nullptr;  // null: none kept
    int32_t groupCount = 0;
    ZynAttrId groupExceptA = 0, groupExceptB = 0;
    bool groupCommas = false;  // every field of the group ends at a single ","
    std::vector<MsgFieldText> quietFields;
    std::vector<int32_t> writtenFields;
};
// This thread's work object (one call, so that a callback reaches it once).
ZkEntryWork& ZkWork();
// ZkFieldNumberAt through the line the work object knows, when it is msg's.
int ZkFieldNumberAt(ZkEntryWork& work, const CZynGenericHsMessage& msg, int32_t bitPos);

// Makes the message's line known to this thread's work object while a device
// decodes it (the earlier line, if any, is restored at the end).
// lineLength: the characters before the line's NUL, as strnlen gives them.
class ZkLineScope {
public:
    ZkLineScope(const CZynGenericHsMessage& msg, size_t lineLength);
    ~ZkLineScope();
    ZkLineScope(const ZkLineScope&) = delete;
    ZkLineScope& operator=(const ZkLineScope&) = delete;

private:
    ZkEntryWork& m_Work;
    const char* m_Text;
    size_t m_MsgLen, m_Len, m_CountedTo;
    int m_CountedFields;
};

// 8 x the message length: the position at which no bits of the line remain.
int32_t ZkMessageEndBits(const CZynGenericHsMessage& msg);

// A hexadecimal byte dump, "hh " per byte, from bitOffset to the end of the
// message (its NUL included), as a frame: c characters give k = c / 3 + 1
// bytes, byte 0 holding k (255 when k is larger), byte j the pair at
// character 3 (j - 1); a pair that is not hexadecimal, or that the line
// does not hold, gives 0. An offset at or past the end gives the one byte 1.
std::vector<uint8_t> ZkHexDumpFrame(const CZynGenericHsMessage& msg, int32_t bitOffset);

// The fields of a line, split once at every ",", for callbacks that read
// many fields by number. A field the line does not have is empty.
class ZkLineFields {
public:
    explicit ZkLineFields(const CZynGenericHsMessage& msg);
    int Count() const { return static_cast<int>(m_Spans.size()); }
    std::string Text(int n) const;
    bool Empty(int n) const { return n < 0 || n >= Count() || m_Spans[n].first == m_Spans[n].second; }
    int32_t Atoi(int n) const;
    double Atof(int n) const;
    // A byte count: a 64-bit decimal integer (0 when the field holds none).
    int64_t Int64(int n) const;
    // The field as an integer of the base (strtol: leading blanks, a sign,
    // the digits up to the first other character), clamped to 32 bits.
    int32_t Strtol(int n, int base) const;

private:
    const char* m_Text;
    std::vector<std::pair<uint32_t, uint32_t>> m_Spans;
};

// ---- shared field tables ----
extern const MsgFieldText g_ZkCommonFields[13];
extern const MsgFieldText g_ZkDataTestFields[8];
extern const MsgFieldText g_ZkVersionFields[3];
extern const MsgFieldText g_ZkIdenPhoneFields[22];
extern const MsgFieldText g_ZkIdenNeighborFields[10];
extern const MsgFieldText g_ZkIdenHandoffReservedFields[1];

// ---- segment tables: general and AMPS / IS-136 records ----
extern const CZynFrameSegmentTextStruct g_ZkSegmentsMK[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsSS[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsGP[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsAL[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsOA[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsCN[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsCA[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsCB[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsVA[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsVB[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsPH[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsID[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsNB[4];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsMR[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsHO[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsIA[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsIB[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsIPA[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsIPB[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsIPC[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsIPD[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsIPE[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsIPF[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsSCA[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsSCB[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsSPA[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsSPB[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsSPC[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsSPD[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsSPE[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsSPF[3];

// ---- segment tables: CDMA, PN scanner, iDEN and data testing ----
extern const CZynFrameSegmentTextStruct g_ZkSegmentsPC[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsPS[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsHC[5];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsMC[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsPN[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsPI[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsHI[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsMI[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsDTS[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsDtsGsm[1];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsDtsUmtsHead[1];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsDtsUmts[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsDtsEvdo[1];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsDTL[3];

// ---- segment tables: GSM handset and scanner records ----
extern const CZynFrameSegmentTextStruct g_ZkSegmentsPG[5];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsNG[4];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsMG[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsHG[5];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsRG[5];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsRX[2];
// The "PG" phone body: below minor version 3, and from 3 on.
extern const MsgFieldText g_ZkPGPhoneFields[26];
extern const MsgFieldText g_ZkPGPhoneFieldsExt[28];
// One "NG" neighbour.
extern const MsgFieldText g_ZkNGNeighborFields[8];

// ---- segment tables: UMTS and LTE handsets and scanners ----
extern const CZynFrameSegmentTextStruct g_ZkSegmentsPU[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsNU[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsHU[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsPL[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsML[3];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsUmtsScanner[2];
extern const CZynFrameSegmentTextStruct g_ZkSegmentsLteScanner[2];
// UMTS cell groups: an active cell (the phone's and the handoff's active
// sets), an intra-frequency neighbour, and the serving state of a handoff
// (28 fields).
extern const MsgFieldText g_ZkUmtsCellFields[6];
extern const MsgFieldText g_ZkUmtsNeighborCellFields[6];
extern const MsgFieldText* const g_ZkHUServingFields;

// The LTE scanner attributes of the two carriers, bound by each DXC device
// unit while the module loads: [pair][0] carrier A, [pair][1] carrier B.
struct ZkLteScanCarrierAttributes {
    enum Pair {
        kEarfcnString, kCinr, kPsrp, kPsrq, kSsrp, kSsrq, kRsCinr, kRsrp, kRsrq,
        kRsrp0, kRsrp1, kRsrp2, kRsrp3, kRsrq0, kRsrq1, kRsrq2, kRsrq3, kPairs
    };
    ZynAttrId ids[kPairs][2];
    ZynAttrId earfcnToIndex, earfcnCount;
};
ZkLteScanCarrierAttributes ZkBindLteScanCarrierAttributes();

// First field of each data-testing status tail (the fields 1 to 38 before it
// all present).
constexpr int kZkDtsTailField = 39;       // GSM, and the UMTS tail's first part
constexpr int kZkDtsUmtsField = 73;       // UMTS tail, second part (21 fields passed over)
constexpr int kZkDtsEvdoField = 54;       // EV-DO tail (15 fields passed over)

// ---- field callbacks (calling convention: ZynFrameTextDecodeFn) ----
#define ZK_CALLBACK(name)                                                                                       \
    int32_t name(int32_t bitOffset, const CZynFrameSegmentTextStruct& row, uint32_t unused,                     \
                 const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,                   \
                 CZynDecodeDevice* device, IZydCellRefs_Search* cells)

// AMPS / IS-136 and CDMA lists, one entry per call.
ZK_CALLBACK(DecodeActivePnEcIoList);
ZK_CALLBACK(DecodeChannelARssiList);
ZK_CALLBACK(DecodeChannelBRssiList);
ZK_CALLBACK(DecodePcsARssiList);
ZK_CALLBACK(DecodePcsBRssiList);
ZK_CALLBACK(DecodePcsCRssiList);
ZK_CALLBACK(DecodePcsDRssiList);
ZK_CALLBACK(DecodePcsERssiList);
ZK_CALLBACK(DecodePcsFRssiList);
ZK_CALLBACK(DecodeEcIoBeforeHandoffList);
ZK_CALLBACK(DecodeEcIoAfterHandoffList);
ZK_CALLBACK(DecodeSelectChannelList);
ZK_CALLBACK(DecodeNeighborRssiList);
// CDMA pilot sets and the IS-95 overhead message.
ZK_CALLBACK(DecodeCdmaPilotSets);
ZK_CALLBACK(DecodeIs95OverheadMessage);
// Data-testing status.
ZK_CALLBACK(DecodeDataTaskEvent);
// iDEN.
ZK_CALLBACK(DecodeIdenPhoneInfo);
ZK_CALLBACK(DecodeIdenHandoff);
ZK_CALLBACK(DecodeIdenRalpMessage);
// GSM handsets.
ZK_CALLBACK(DecodeGsmPhoneBody);
ZK_CALLBACK(DecodeGsmOtaMessage);
ZK_CALLBACK(DecodeGsmNeighborTable);
// UMTS handsets.
ZK_CALLBACK(DecodeUmtsCellSets);
ZK_CALLBACK(DecodeUmtsHandoffSets);
// Scanners.
ZK_CALLBACK(DecodePnScannerResults);
ZK_CALLBACK(DecodeGsmScannerResults);
ZK_CALLBACK(DecodeScannerRecord);
ZK_CALLBACK(DecodeUmtsScannerCellList);
ZK_CALLBACK(DecodeLteScannerCellList);

// GSM channel numbers (ARFCN) that may index a per-channel value: 0 to this.
constexpr int32_t kZkMaxArfcn = 1023;

// How the over-the-air record "MG" hands its message on, by logical channel:
// to the GSM layer-3 library after HeaderLength bytes of the dump (byte 0
// counting), on the library's channel ChannelCode, BcFlag being the flag the
// broadcast channel passes; or as a channel request or an RLC/MAC block.
struct ZkGsmOtaChannel {
    enum Kind : int32_t { kLayer3, kChannelRequest, kRlcMac };
    const char* Code;
    Kind Action;
    int32_t HeaderLength;
    int32_t ChannelCode;
    int32_t BcFlag;
};
// The row of a logical channel (compared exactly), or null: nothing is decoded.
const ZkGsmOtaChannel* ZkFindGsmOtaChannel(const std::string& logicalChannel);

// The attributes of a CDMA pilot set: Ec/Io by PN, best Ec/Io and its PN by rank.
struct ZkPilotSetAttributes {
    ZynAttrId perPn, best, bestPn;
};
enum ZkPilotSet { kZkActiveSet = 0, kZkCandidateSet = 1, kZkNeighborSet = 2 };
// Bound while the module loads; for use at decode time.
const ZkPilotSetAttributes& ZkPilotSetAttrs(ZkPilotSet set);

// Stores a data task's server: a host name (any letter) as the URL, else a
// dotted IPv4 address as a number, first octet most significant.
void StoreServerAddress(IZynDataState* ds, const std::string& address);
