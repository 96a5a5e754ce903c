/*
 * Decodes comma-separated log lines by the code before the first comma. A static table maps most
 * codes to a title, a message class and the segment list that the frame interpreter runs over the
 * rest of the line; a few codes branch to their own methods instead. The constructor loads the
 * table and builds a hash index over it, and lookups depend on that index being current.
 * PrepareDataState fills in the stream flags and the carrier EARFCNs that LookupEarfcnIndex later
 * matches against. The end of the unit registers six device types for this one decoder.
 */
#include "zkcelltest/CZynDecodeHsMultiTechZKCellTestV51.h"

#include <cstring>
#include <string>

#include "CZynDecodeHsCDMA.h"
#include "CZynDecodeHsIDEN.h"
#include "IZyaObjectProperties.h"
#include "ZydDecodeDeviceUtils.h"
#include "DataFile/GSM/ZkCellTestLineFields.h"
#include "module/ZydRegistration.h"
#include "zkcelltest/ZkCellTestLayouts.h"
#include "zyUtils.h"

using Msg = CZynDecodeHsMultiTechZKCellTestV51::Msg;

namespace {

// Attributes of the unit: the stream flags; the EV-DO phone record's values.
const ZynAttrId kStreamFlags = ZkBindAttribute("ATTR_ID_STREAM_FLAGS");
const ZynAttrId kMarkerNum = ZkBindAttribute("ATTR_ID_ZKSAM_MARKER_NUM");
// Bound with the unit; the LTE scanner records write them through their own bindings.
const ZkLteScanCarrierAttributes kLteScanAttributes = ZkBindLteScanCarrierAttributes();

// The segment count comes from std::size, so the segments argument must be an array whose bound is
// visible here; a plain pointer would not compile.
#define ZK_RECORD(code, name, segments, cls) {code, name, segments, static_cast<int32_t>(std::size(segments)), cls}

}  // namespace

// The extern is needed because a const at namespace scope otherwise has internal linkage. Several
// codes may share one class: SPA to SPF all report 108, IPA to IPF 755, and HI, MI and PI 167.
// DecodeMessage searches these rows before its own branches, so a row for DTS, HE, ME, PE or QP
// would take that code away from its method.
extern const Msg g_ZkCellTestV51Records[kZkCellTestV51RecordCount] = {
    ZK_RECORD("MK", "Marker Message", g_ZkSegmentsMK, 106),
    ZK_RECORD("SS", "System Mode", g_ZkSegmentsSS, 111),
    ZK_RECORD("GP", "GPS Data", g_ZkSegmentsGP, 101),
    ZK_RECORD("CN", "Select Channel Data", g_ZkSegmentsCN, 110),
    ZK_RECORD("CA", "Control Ch.A", g_ZkSegmentsCA, 99),
    ZK_RECORD("CB", "Control Ch.B", g_ZkSegmentsCB, 100),
    ZK_RECORD("VA", "Voice Ch.A", g_ZkSegmentsVA, 102),
    ZK_RECORD("VB", "Voice Ch.B", g_ZkSegmentsVB, 103),
    ZK_RECORD("PH", "Voice Channel Info", g_ZkSegmentsPH, 107),
    ZK_RECORD("IA", "Interference Ch.A", g_ZkSegmentsIA, 104),
    ZK_RECORD("IB", "Interference Ch.B", g_ZkSegmentsIB, 105),
    ZK_RECORD("ID", "System ID", g_ZkSegmentsID, 750),
    ZK_RECORD("NB", "Neighbor List", g_ZkSegmentsNB, 751),
    ZK_RECORD("MR", "Monitor", g_ZkSegmentsMR, 752),
    ZK_RECORD("PC", "CDMA Phone", g_ZkSegmentsPC, 753),
    ZK_RECORD("PS", "Pilot Set", g_ZkSegmentsPS, 754),
    ZK_RECORD("IPA", "Interference PCS Ch.A", g_ZkSegmentsIPA, 755),
    ZK_RECORD("IPB", "Interference PCS Ch.B", g_ZkSegmentsIPB, 755),
    ZK_RECORD("IPC", "Interference PCS Ch.C", g_ZkSegmentsIPC, 755),
    ZK_RECORD("IPD", "Interference PCS Ch.D", g_ZkSegmentsIPD, 755),
    ZK_RECORD("IPE", "Interference PCS Ch.E", g_ZkSegmentsIPE, 755),
    ZK_RECORD("IPF", "Interference PCS Ch.F", g_ZkSegmentsIPF, 755),
    ZK_RECORD("SCA", "Control Ch.A Cellular", g_ZkSegmentsSCA, 756),
    ZK_RECORD("SCB", "Control Ch.B Cellular", g_ZkSegmentsSCB, 757),
    ZK_RECORD("SPA", "PCS Control Ch.A", g_ZkSegmentsSPA, 108),
    ZK_RECORD("SPB", "PCS Control Ch.B", g_ZkSegmentsSPB, 108),
    ZK_RECORD("SPC", "PCS Control Ch.C", g_ZkSegmentsSPC, 108),
    ZK_RECORD("SPD", "PCS Control Ch.D", g_ZkSegmentsSPD, 108),
    ZK_RECORD("SPE", "PCS Control Ch.E", g_ZkSegmentsSPE, 108),
    ZK_RECORD("SPF", "PCS Control Ch.F", g_ZkSegmentsSPF, 108),
    ZK_RECORD("HO", "EAMPS & TDMA Handoff", g_ZkSegmentsHO, 758),
    ZK_RECORD("HC", "EAMPS & CDMA Handoff", g_ZkSegmentsHC, 759),
    ZK_RECORD("MC", "Overhead Message", g_ZkSegmentsMC, 760),
    ZK_RECORD("AL", "Alert Message", g_ZkSegmentsAL, 761),
    ZK_RECORD("OA", "Origination Attempt Message", g_ZkSegmentsOA, 771),
    ZK_RECORD("PN", "PN Scanner Message", g_ZkSegmentsPN, 772),
    ZK_RECORD("DTL", "Data Testing Link Status Message", g_ZkSegmentsDTL, 774),
    ZK_RECORD("HI", "iDEN Phone Handoff Message", g_ZkSegmentsHI, 167),
    ZK_RECORD("MI", "iDEN Encapsulated RALP Message", g_ZkSegmentsMI, 167),
    ZK_RECORD("PI", "iDEN Phone Information Message", g_ZkSegmentsPI, 167),
};

namespace {

// Both values must match their rows in kDeviceTypes: 306 adds a stream flag in PrepareDataState,
// 325 adds the iDEN browse groups.
constexpr int16_t kTypeCdma = 306, kTypeIden = 325;
constexpr uint64_t kCdmaStreamFlag = 0x4000000;
constexpr int32_t kClassDataTestingStatus = 773;

// One entry per class rather than per record code, so the six IPx codes are covered by the single
// 755 entry.
const CZynDeviceMsgClassInfo kClasses[] = {
    {"Ctrl Ch.A Coverage", 99, 1, 0x000000, 0, "", -1, 0},
    {"Ctrl Ch.B Coverage", 100, 1, 0x008000, 0, "", -1, 0},
    {"Ctrl Ch. Info", 108, 1, 0x800000, 0, "", -1, 0},
    {"End of Call", 109, 1, 0x808000, 0, "", -1, 0},
    {"GPS Data", 101, 1, 0x000000, 0, "", -1, 0},
    {"Interference A", 104, 1, 0x008000, 0, "", -1, 0},
    {"Interference B", 105, 1, 0x800000, 0, "", -1, 0},
    {"Marker", 106, 1, 0x808000, 0, "", -1, 0},
    {"Select Ch. Data", 110, 1, 0x000000, 0, "", -1, 0},
    {"System Mode", 111, 1, 0x008000, 0, "", -1, 0},
    {"Voice Ch.A Coverage", 102, 1, 0x800000, 0, "", -1, 0},
    {"Voice Ch.B Coverage", 103, 1, 0x808000, 0, "", -1, 0},
    {"Voice Ch. Info", 107, 1, 0x008000, 0, "", -1, 0},
    {"System ID", 750, 1, 0x008000, 0, "", -1, 0},
    {"Neighbor List", 751, 1, 0x008000, 0, "", -1, 0},
    {"Monitor", 752, 1, 0x008000, 0, "", -1, 0},
    {"CDMA Phone", 753, 1, 0x008000, 0, "", -1, 0},
    {"Pilot Set", 754, 1, 0x008000, 0, "", -1, 0},
    {"Interference PCS", 755, 1, 0x008000, 0, "", -1, 0},
    {"Ctrl Ch.A Cellular", 756, 1, 0x008000, 0, "", -1, 0},
    {"Ctrl Ch.B Cellular", 757, 1, 0x008000, 0, "", -1, 0},
    {"EAMPS & TDMA HandOff", 758, 1, 0x008000, 0, "", -1, 0},
    {"EAMPS & CDMA Handoff", 759, 1, 0x008000, 0, "", -1, 0},
    {"Overhead Message", 760, 1, 0x008000, 0, "", -1, 0},
    {"Alert", 761, 1, 0x008000, 0, "", -1, 0},
    {"Others", 167, 1, 0x000000, 0, "", -1, 0},
};

}  // namespace

// These rows go in first, so rows given to AddRecordRows later take precedence over them when a
// code repeats.
CZynDecodeHsMultiTechZKCellTestV51::CZynDecodeHsMultiTechZKCellTestV51(const CZynDeviceTypeInfo& info)
    : CZynDecodeHsMultiTech(info) {
    AddRecordRows(g_ZkCellTestV51Records, kZkCellTestV51RecordCount);
}

// The entries only point at rows, so clearing them releases no table.
CZynDecodeHsMultiTechZKCellTestV51::~CZynDecodeHsMultiTechZKCellTestV51() { m_Records.clear(); }

// Puts the new rows in front of the existing ones, and the entry nearest the head wins a lookup.
// Only the row addresses are kept, so the table passed in must outlive the decoder.
void CZynDecodeHsMultiTechZKCellTestV51::AddRecordRows(const Msg* rows, size_t count) {
    std::vector<Entry> head;
    head.reserve(count + m_Records.size());
    // Runs backwards, so the last row of a table lands at the head: if rows 3 and 7 had the same
    // code, row 7 would be found. A count of 0 adds nothing.
    for (size_t i = count; i-- > 0;) head.push_back({zkcelltest::ZkPackCode(rows[i].Code), &rows[i]});
    head.insert(head.end(), m_Records.begin(), m_Records.end());
    // The new list is complete before the swap, so a failed allocation above leaves the old
    // records in place.
    m_Records.swap(head);
    // Lookups of packable codes read only the index, so rows added without this call would not be
    // found.
    IndexRecords();
}

namespace {

// The product wraps at 32 bits. The mask must be a power of two minus 1 to reach every slot: with
// mask 127, packed 1 falls in slot 115 and packed 2 in slot 102.
size_t CodeSlot(uint32_t packed, size_t mask) { return static_cast<size_t>((packed * 0x9E3779B1u) >> 7) & mask; }

}  // namespace

// Rebuilds the open-addressing table from the record list, head first, so that precedence in the
// list carries over to the index.
void CZynDecodeHsMultiTechZKCellTestV51::IndexRecords() {
    // Doubles until at least half the slots stay empty: 40 records need 80, which gives 128 slots.
    // The empty slots are what end the probe loops here and in FindRecord.
    size_t slots = 16;
    while (slots < 2 * m_Records.size()) slots *= 2;
    m_ByCode.assign(slots, Entry{0, nullptr});
    for (const Entry& e : m_Records) {
        // A packed value of 0 marks an empty slot, so codes that do not pack cannot be stored
        // here; FindRecord scans the list for them.
        if (e.packed == 0) continue;
        // A collision moves on to the next slot and wraps at the end, with 128 slots from 127 to
        // 0.
        for (size_t i = CodeSlot(e.packed, slots - 1);; i = (i + 1) & (slots - 1)) {
            if (m_ByCode[i].packed == e.packed) break;  // a row nearer the head has the code
            if (m_ByCode[i].packed == 0) {
                m_ByCode[i] = e;
                break;
            }
        }
    }
}

// Returns the row nearest the head that has the code, or null. A packable code is decided by the
// index alone; the list is walked only for the others.
const Msg* CZynDecodeHsMultiTechZKCellTestV51::FindRecord(std::string_view code) const {
    const uint32_t packed = zkcelltest::ZkPackCode(code);
    if (packed != 0) {
        // Codes that pack compare packed: the first row holding the code.
        if (m_ByCode.empty()) return nullptr;
        // The slot count is a power of two, so this is the same mask IndexRecords used. On an
        // empty table the subtraction would wrap, hence the check before it.
        const size_t mask = m_ByCode.size() - 1;
        for (size_t i = CodeSlot(packed, mask);; i = (i + 1) & mask) {
            if (m_ByCode[i].packed == packed) return m_ByCode[i].row;
            // Insertion fills the first free slot of a probe path and nothing is removed singly,
            // so a free slot proves the code absent.
            if (m_ByCode[i].packed == 0) return nullptr;
        }
    }
    // Reached only when the code does not pack; just the rows with the same property are compared,
    // by their full text.
    for (const Entry& e : m_Records)
        if (e.packed == 0 && code == e.row->Code) return e.row;
    return nullptr;
}

// Switches the decoder to other type codes and returns the previous ones, so a caller can restore
// them by passing the result back. The technology code is held in two members, which must change
// together.
CZynDecodeHsMultiTechZKCellTestV51::TypeCodes CZynDecodeHsMultiTechZKCellTestV51::SetTypeCodes(TypeCodes codes) {
    const TypeCodes before{m_TypeInfo.DeviceTypeCode, m_TypeInfo.TechnologyCode};
    m_TypeInfo.DeviceTypeCode = codes.DeviceType;
    m_TypeInfo.TechnologyCode = codes.Technology;
    m_TechnologyCode = codes.Technology;
    return before;
}

// Turns any exception of the interpreter into false, so a malformed line cannot abort the caller.
// Nothing is rolled back: output written before the throw stays, and bitPos keeps whatever value
// it had reached.
bool CZynDecodeHsMultiTechZKCellTestV51::RunSegments(CZynFrameTextMsg& frame, const CZynGenericHsMessage& msg,
                                                    const CZynFrameSegmentTextStruct* segments, int32_t count,
                                                    int32_t& bitPos) {
    try {
        frame.Process(msg, segments, count, bitPos, nullptr);
        return true;
    } catch (...) {
        return false;
    }
}

ZysRetc CZynDecodeHsMultiTechZKCellTestV51::DecodeMessage(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                                         CZynExpandedMessage& exp, IZydCellRefs_Search* cells) {
    // The generic device decoder gets the message first, and a line it accepts is not looked at
    // again here.
    if (CZynDecodeDevice::DecodeMessage(msg, ds, exp, cells) == ZYS_OK) return ZYS_OK;
    CZynFrameTextMsg frame(ds, exp, this, cells, false, &m_FrameSegment);
    frame.AllowDeferredText();  // the callbacks of these records only append to the detail
    const char* text = msg.GetText();
    // The text ends at the first NUL or at the message length, whichever comes first, so no
    // terminator is required.
    const size_t len = strnlen(text, msg.GetMsgLen());
    const void* comma = std::memchr(text, ',', len);
    // Without a comma there is no code to look up; the message still counts as handled, with no
    // class or title set.
    if (!comma) return ZYS_OK;
    // The list callbacks number their entries through the line known here.
    const ZkLineScope line(msg, len);
    const size_t codeLen = static_cast<size_t>(static_cast<const char*>(comma) - text);
    const std::string_view code(text, codeLen);
    if (exp.m_WantRaw) exp.m_Raw.assign(text, len);
    // Segment positions are in bits and start just after the comma: for "MK," the code length is
    // 2, so the start is 3 * 8 = 24. The clamp before multiplying keeps the result within int32_t.
    const int32_t start = static_cast<int32_t>(std::min<size_t>(codeLen + 1, INT32_MAX / 8) * 8);
    if (const Msg* row = FindRecord(code)) {
        exp.m_MsgClass = row->ClassId;
        if (exp.m_WantTitle) exp.m_Title += row->Name;
        int32_t bitPos = start;
        // The result is ignored on purpose: class and title are already set, and a line that
        // breaks off keeps its decoded part.
        RunSegments(frame, msg, row->Segments, row->SegmentCount, bitPos);
        return ZYS_OK;
    }
    try {
        // Codes whose layout is not one fixed segment list. A code matching none of them leaves
        // class and title alone and still returns ZYS_OK.
        if (code == "DTS") DecodeDataTestingStatus(frame, msg, start, exp);
        else if (code == "HE") DecodeEvdoHandoffRecord(msg, ds, exp, cells);
        else if (code == "ME") DecodeEvdoProtocolRecord(msg, ds, exp, cells);
        else if (code == "PE") DecodeEvdoPhoneRecord(msg, ds, exp, cells);
        else if (code == "QP") DecodeCdmaDiagRecord(msg, ds, exp, cells);
    } catch (...) {
        // What was decoded before stays.
    }
    return ZYS_OK;
}

// Decodes the common head, then a tail that depends on the protocol named in the line. Class and
// title are set first, so they survive a failure in the segments. bitPos is a copy, so the
// caller's start does not move.
void CZynDecodeHsMultiTechZKCellTestV51::DecodeDataTestingStatus(CZynFrameTextMsg& frame,
                                                                 const CZynGenericHsMessage& msg, int32_t bitPos,
                                                                 CZynExpandedMessage& exp) {
    exp.m_MsgClass = kClassDataTestingStatus;
    if (exp.m_WantTitle) exp.m_Title += "Data Testing Status Message";
    if (!RunSegments(frame, msg, g_ZkSegmentsDTS, 3, bitPos)) return;
    // The tail is chosen by the data protocol (field 21) and found by its
    // field number, wherever the interpreter stopped.
    const std::string protocol = zytoupper(ZkLineField(msg, 21));
    if (protocol == "L1") return;
    // Runs a tail from the start of a given field; false when the field cannot be located or its
    // segments throw.
    auto runAt = [&](int field, const CZynFrameSegmentTextStruct* segments, int32_t count) {
        int32_t pos = 0;
        return ZkFieldBitPos(msg, field, pos) && RunSegments(frame, msg, segments, count, pos);
    };
    if (protocol == "G1") {
        runAt(kZkDtsTailField, g_ZkSegmentsDtsGsm, 1);
    } else if (protocol == "U1" || protocol == "H1") {
        // The second part is tried only if the head succeeded, and it is located by its own field
        // number, not by where the head ended.
        if (runAt(kZkDtsTailField, g_ZkSegmentsDtsUmtsHead, 1)) runAt(kZkDtsUmtsField, g_ZkSegmentsDtsUmts, 2);
    } else {
        // Takes every other protocol value, including an empty one.
        runAt(kZkDtsEvdoField, g_ZkSegmentsDtsEvdo, 1);
    }
}

// Completes the type flags before the base class prepares the state. Setting the flag with OR
// makes repeated calls harmless, and ds may be null, in which case only the members are updated.
ZysRetc CZynDecodeHsMultiTechZKCellTestV51::PrepareDataState(IZynDataState* ds, const IZynSchemaAccessor* schema,
                                                            unsigned long flags, IZydCellRefs_File* cellFile) {
    uint64_t streamFlags = m_TypeInfo.StreamTypeFlags;
    if (m_TypeInfo.DeviceTypeCode == kTypeCdma) streamFlags |= kCdmaStreamFlag;
    m_TypeInfo.StreamTypeFlags = streamFlags;
    m_TypeInfo.ExtraTypeFlags = 0;
    if (ds) ds->SetUInt64Value(kStreamFlags, streamFlags, 0, 0);
    const ZysRetc r = CZynDecodeHsMultiTech::PrepareDataState(ds, schema, flags, cellFile);
    if (m_pObjectProperties) {
        const char* section = "General Settings^LTE Scanner";
        // A carrier without a setting becomes 0; without object properties both carriers keep
        // their earlier values.
        m_CarrierEarfcn[0] = static_cast<int32_t>(zyGetSettingInt(m_pObjectProperties, section, "Carrier A EARFCN", 0));
        m_CarrierEarfcn[1] = static_cast<int32_t>(zyGetSettingInt(m_pObjectProperties, section, "Carrier B EARFCN", 0));
    }
    return r;
}

// Lists the CDMA classes first, taken from a temporary decoder with fixed type codes, so they
// appear whatever device type this decoder currently has.
void CZynDecodeHsMultiTechZKCellTestV51::GetSupportedMsgClassInfo(CZynMsgClassInfoArray& classes) {
    CZynDeviceTypeInfo cdma;
    cdma.DeviceTypeCode = 15;
    cdma.TechnologyCode = 5;
    CZynDecodeHsCDMA(cdma, nullptr).GetSupportedMsgClassInfo(classes);
    CZynDecodeDevice::GetSupportedMsgClassInfo(classes);
    AddSupportedMsgClassInfo(classes, kClasses, static_cast<int>(std::size(kClasses)));
}

ZysRetc CZynDecodeHsMultiTechZKCellTestV51::GetMsgBrowseGroupDefn(CZynMsgBrowseGroupDefn& defn) {
    CZynDecodeHsMultiTech::GetMsgBrowseGroupDefn(defn);
    CZynMsgBrowseGroup marker;
    marker.m_Kind = 1;
    marker.m_TriggerAttrs = {kMarkerNum};
    marker.m_TriggerValues = {0};
    marker.m_Name = "MBG_USER_LOG_MARKER";
    // Assigned after the base has filled the definition, so this marker group replaces an entry
    // already under the same key.
    defn.m_Groups[CZynMsgBrowseGroupDefn::Key(kMarkerNum, 0)] = std::move(marker);
    if (m_TypeInfo.DeviceTypeCode == kTypeIden) CZynDecodeHsIDEN(m_TypeInfo).GetMsgBrowseGroupDefn(defn);
    return ZYS_OK;
}

int CZynDecodeHsMultiTechZKCellTestV51::LookupEarfcnIndex(IZynDataState* ds, int earfcn) const {
    // 0 is also the value of an unset carrier, so it is turned away before the lookup, as are
    // negative numbers.
    if (earfcn <= 0) return -1;
    int index = -1;
    return LookupIndex4EARFCN(ds, earfcn, index, m_CarrierEarfcn) ? index : -1;
}

namespace {

const ZydDeviceTypeRow kDeviceTypes[] = {
    {305, 0, 15, 0, 0x10002940, "ZKCellTest IS136", "ZKCellTest IS136", 0},
    {306, 0, 5, 0, 0x110002008, "ZKCellTest CDMA", "ZKCellTest CDMA", 0},
    {324, 0, 5, 0, 0x90002008, "ZKCellTest EVDO", "ZKCellTest EVDO", 0},
    {319, 0, 0, 0, 0x10002800, "ZKCellTest Scanner", "ZKCellTest Scanner", 0},
    {320, 0, 5, 0, 0x10003000, "ZKCellTest PN Scanner", "ZKCellTest PN Scanner", 0},
    {325, 0, 13, 0, 0x10008000, "ZKCellTest iDen", "ZKCellTest iDen", 0},
};

// The constructor of this object does the registration during static initialization, so no other
// code here needs to refer to it.
const ZydDeviceTypeRegistrar RegisterZynDecodeHsMultiTechZKCellTestV51(
    kDeviceTypes, std::size(kDeviceTypes), ZydCreateDecodeDevice<CZynDecodeHsMultiTechZKCellTestV51>);

}  // namespace
