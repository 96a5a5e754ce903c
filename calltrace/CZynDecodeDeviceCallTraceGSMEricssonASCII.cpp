/*
 * Turns the lines of an Ericsson MTR or CTR ASCII trace into attribute values and display
 * elements. A headings line maps column positions to attribute ids or special column codes and
 * stores that map in the data state; a data row looks its fields up in the map, so the headings
 * have to be decoded first. Fields are written to m_Values, and when the whole row is in, its
 * record type selects the method that builds the title and elements. m_pDS and m_pExp are set for
 * the length of one DecodeMessage call, while m_bCellTrace, set by a header line, goes on steering
 * the rows after it.
 */
#include "calltrace/CZynDecodeDeviceCallTraceGSMEricssonASCII.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "CZynFormatGroupManager.h"
#include "IZynSchemaAccessor.h"
#include "attributes/ZydSharedAttributes.h"
#include "calltrace/EricssonAsciiTrace.h"
#include "calltrace/ZydSwitchEventTable.h"
#include "module/ZydRegistration.h"

namespace asc = ZydEricssonAscii;
using namespace std::string_view_literals;
using Self = CZynDecodeDeviceCallTraceGSMEricssonASCII;

namespace {

// ---- the column table ----

// A row as written: the heading, and the attribute name or a column code.
// InitEriMTRColumnTable binds the names through the schema itself, so the
// table needs no other unit's bindings while the module loads.
struct ColumnRow {
    std::string heading;
    const char* attribute;  // null: the code
    // Read when attribute is null; attr() leaves 0 here. Column codes have to stay below 1,
    // because decoding takes any value from 1 up for an attribute id.
    int32_t code;
};

// The position in this list becomes the position in the finished table, and rows past kNumColumns
// are dropped there, so that constant must grow with the list.
std::vector<ColumnRow> ColumnRows() {
    std::vector<ColumnRow> r;
    auto code = [&](const std::string& h, int32_t c) { r.push_back({h, nullptr, c}); };
    auto attr = [&](const std::string& h, const char* a) { r.push_back({h, a, 0}); };
    // 1. identification
    code("ConnId", Self::kColDynamic);
    code("Time", Self::kColTime);
    code("sequenceNo", Self::kColDynamic);
    code("recordType", Self::kColRecordType);
    code("EvCd", Self::kColEventCode);
    attr("CseCd", "ATTR_ID_GSM_ERIMTR_CSECD");
    code("CnRef", Self::kColDynamic);
    code("OldCnRef", Self::kColDynamic);
    code("ServingCellId", Self::kColServingCell);
    code("TargetCellId", Self::kColTargetCell);
    // 2. channels
    attr("FreqHopActServ", "ATTR_ID_GSM_SERVISHOPPING");
    attr("FreqHopActTarg", "ATTR_ID_GSM_TARGETISHOPPING");
    attr("ChDValSC", "ATTR_ID_GSM_ERIMTR_SERVCELLINFOVALID");
    attr("ChDValTC", "ATTR_ID_GSM_ERIMTR_TARGETCELLINFOVALID");
    code("SubChTypeSC", Self::kColServingChannelType);
    code("SubChTypeTC", Self::kColTargetChannelType);
    attr("TimeSlotSC", "ATTR_ID_GSM_SERVTIMESLOT");
    attr("TimeSlotTC", "ATTR_ID_GSM_TARGETTIMESLOT");
    attr("SubChNoSC", "ATTR_ID_GSM_SERV_SUB_CH_NO");
    attr("SubChNoTC", "ATTR_ID_GSM_TARGET_SUB_CH_NO");
    attr("HSNServ", "ATTR_ID_GSM_SERVHSN");
    attr("HSNTarg", "ATTR_ID_GSM_TARGETHSN");
    attr("MAIOServ", "ATTR_ID_GSM_SERVMAIO");
    attr("MAIOTarg", "ATTR_ID_GSM_TARGETMAIO");
    attr("TSCServ", "ATTR_ID_GSM_SERVTRAININGSEQ");
    attr("TSCTarg", "ATTR_ID_GSM_TARGETTRAININGSEQ");
    attr("ARFCNServ", "ATTR_ID_GSM_SERVTCH");
    attr("ARFCNTarg", "ATTR_ID_GSM_TARGETTCH");
    // 3. columns of their own
    for (const char* h : {"HighHORate", "UniMultiSlotAllocS", "BiMultiSlotAllocS", "UniMultiSlotAllocT",
                          "BiMultiSlotAllocT", "TnDisturbedCh", "RevLevelMs", "FreqCapabilityMs"})
        code(h, Self::kColDynamic);
    // 4. handover candidates
    for (int n = 1; n <= Self::kMaxCandidates; ++n) {
        // With n = 2 the headings are HoCell2Id, HoCell2Kval and so on. The same attribute serves
        // every n; ParseColumnHeadings takes the number back out of the heading and uses it as the
        // array element.
        const std::string p = "HoCell" + std::to_string(n);
        code(p + "Id", Self::kColCandidateCell);
        attr(p + "Kval", "ATTR_ID_GSM_HOCANDKVAL");
        attr(p + "Lval", "ATTR_ID_GSM_HOCANDLVAL");
        attr(p + "Cse", "ATTR_ID_GSM_HOCANDCAUSE");
        attr(p + "RV", "ATTR_ID_GSM_HOCANDRV");
        attr(p + "CT", "ATTR_ID_GSM_HOCANDCT");
    }
    // 5. frequency hopping and power
    code("InfoType", Self::kColDynamic);
    // ARFCN1, ARFCN2 and so on share one code, and the number in the heading becomes the position
    // in the cell allocation list. ARFCNServ and ARFCNTarg above have no digits and are plain
    // attributes.
    for (int n = 1; n <= Self::kMaxCellAllocation; ++n) code("ARFCN" + std::to_string(n), Self::kColCellAllocation);
    for (const char* h : {"GenCnt", "MtResNo", "InfoStatus", "CCExec"}) code(h, Self::kColDynamic);
    code("BSPwr", Self::kColBsPower);
    code("MSPwr", Self::kColMsPower);
    attr("ATA", "ATTR_ID_GSM_SERVTAACTUAL");
    code("BCCHAll", Self::kColDynamic);
    code("LocVal", Self::kColDynamic);
    code("MtResValRxlDL", Self::kColMeasValidity);
    // 6. measurements
    attr("DcTxDL", "ATTR_ID_GSM_SERVDTXUSED");
    attr("RxLFlDL", "ATTR_ID_GSM_SERVRXLEVFULL");
    attr("RxLSbDL", "ATTR_ID_GSM_SERVRXLEVSUB");
    attr("RxQFlDL", "ATTR_ID_GSM_SERVRXQUALFULL");
    attr("RxQSbDL", "ATTR_ID_GSM_SERVRXQUALSUB");
    attr("DcTxUL", "ATTR_ID_GSM_ULDTXUSED");
    attr("RxLFlUL", "ATTR_ID_GSM_ULRXLEVFULL");
    attr("RxLSbUL", "ATTR_ID_GSM_ULRXLEVSUB");
    attr("RxQFlUL", "ATTR_ID_GSM_ULRXQUALFULL");
    attr("RxQSbUL", "ATTR_ID_GSM_ULRXQUALSUB");
    code("NoMeasC", Self::kColNumNeighbours);
    // The same attribute as TimeSlotSC, as ChannelType below shares its code with SubChTypeSC, so
    // either heading fills the serving channel's value.
    attr("TimeslotNumber", "ATTR_ID_GSM_SERVTIMESLOT");
    code("ChannelType", Self::kColServingChannelType);
    // 7. neighbours
    for (int n = 1; n <= Self::kMaxNeighbours; ++n) {
        const std::string p = "NCell" + std::to_string(n);
        code(p + "Id", Self::kColNeighbourCell);
        attr(p + "Kval", "ATTR_ID_GSM_NBORKVAL");
        attr(p + "Lval", "ATTR_ID_GSM_NBORLVAL");
        attr(p + "Rxl", "ATTR_ID_GSM_NBORRXLEV");
        // These two have no schema attribute of their own. ParseColumnHeadings defines one array
        // attribute per kind, named without the digits, and keeps the neighbour number as the
        // element.
        code(p + "RV", Self::kColNeighbourDynamic);
        code(p + "CT", Self::kColNeighbourDynamic);
    }
    return r;
}

struct ColumnTable {
    std::vector<std::string> headings;  // the texts the rows point into
    Self::Column rows[Self::kNumColumns] = {};
    std::unordered_map<std::string_view, const Self::Column*> byHeading;
};

ColumnTable InitEriMTRColumnTable() {
    ColumnTable t;
    std::vector<ColumnRow> rows = ColumnRows();
    t.headings.reserve(rows.size());
    for (const ColumnRow& r : rows) t.headings.push_back(r.heading);
    // The pointers are taken after the heading list is complete: a short string keeps its
    // characters inside the string object, so growth of the vector would move them. Slots beyond
    // the last row keep a null heading.
    for (size_t i = 0; i < rows.size() && i < static_cast<size_t>(Self::kNumColumns); ++i) {
        t.rows[i].m_Heading = t.headings[i].c_str();
        t.rows[i].m_Value = rows[i].attribute ? ZydBindAttribute(rows[i].attribute) : rows[i].code;
    }
    // Slots left unfilled have a null heading and stay out of the map. The keys are views of the
    // stored headings, not copies.
    for (const Self::Column& c : t.rows)
        if (c.m_Heading) t.byHeading.emplace(c.m_Heading, &c);
    return t;
}

// Built once, on the first call. Another load-time initialiser may therefore ask for the table
// before kBoundAtLoad has run and still get it filled.
const ColumnTable& Columns() {
    static const ColumnTable table = InitEriMTRColumnTable();
    return table;
}
const ColumnTable& kBoundAtLoad = Columns();  // bound among the load-time initialisers

// ---- registration ----

CZynDecodeDevice* CreateZynDecodeDeviceCallTraceGSMEricssonASCII(const CZynDeviceTypeInfo& info) {
    return ZydCreateDecodeDevice<CZynDecodeDeviceCallTraceGSMEricssonASCII>(info);
}

ZYD_REGISTER_DEVICE_TYPE(RegisterZynDecodeDeviceCallTraceGSMEricssonASCII, asc::kDeviceTypeMtr, 0, 0, 0,
                         0x10000007ULL, "Ericsson MTR ASCII", "Ericsson", 0,
                         CreateZynDecodeDeviceCallTraceGSMEricssonASCII);
// Both device types create the same class. Whether the trace is a cell trace is found out later,
// from the Category header line, not from the type registered here.
ZYD_REGISTER_DEVICE_TYPE(RegisterZynDecodeDeviceCallTraceGSMEricssonCTRASCII, asc::kDeviceTypeCtr, 0, 0, 0,
                         0x10000007ULL, "Ericsson CTR ASCII", "Ericsson", 0,
                         CreateZynDecodeDeviceCallTraceGSMEricssonASCII);

constexpr const char* kDynamicPrefix = "EricssonMTR_";
constexpr const char* kDynamicGroupPath = "SG_GSM^SG_DEVICE_SPECIFIC^SG_ERICSSON";

// Folds the letters A to Z alone, without the locale, so the result does not change with the
// user's settings.
bool EqualsIgnoringCase(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    // Both texts must have ended. For "events" against "event" the loop stops at index 5 with one
    // character of the first text left, which makes them unequal.
    return i == a.size() && !b[i];
}

// The number of the first run of decimal digits in a heading, 0 when none;
// kept within the 32-bit range.
int32_t HeadingElement(std::string_view heading) {
    size_t i = 0;
    while (i < heading.size() && (heading[i] < '0' || heading[i] > '9')) ++i;
    // NCell3Rxl gives 3 and ARFCN12 gives 12. Without a digit i has reached the size, and the
    // empty rest counts as 0.
    return asc::LeadingInt(heading.substr(i < heading.size() ? i : heading.size()));
}

// Gives the columns of different neighbours one attribute name: NCell1RV and NCell2RV both become
// NCellRV.
std::string WithoutDigits(std::string_view heading) {
    std::string s;
    for (char c : heading)
        if (c < '0' || c > '9') s += c;
    return s;
}

// The bytes of a raw message as text, up to its NUL.
std::string_view MessageText(const CZynGenericHsMessage& msg) {
    // The view shares the message's storage, so it must not outlive the message. Without a NUL the
    // full message length counts.
    const char* p = msg.GetText();
    const void* nul = std::memchr(p, '\0', msg.GetMsgLen());
    return std::string_view(p, nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : msg.GetMsgLen());
}

// What std::to_chars prints for a double (as ZynRetVal::AsString does): the
// whole and half numbers below 10000 in size (power levels) directly, their
// fixed form being the shortest; anything else through to_chars itself.
void AppendShortest(Self::TextOut& out, double d) {
    // From 100000 upwards the scientific form can be shorter (1e+05), so larger values have to go
    // to to_chars. NaN fails this comparison and goes there too.
    if (std::fabs(d) < 10000.0) {
        const double twice = d * 2.0;
        if (twice == std::trunc(twice)) {
            const int64_t t = static_cast<int64_t>(twice);
            // The sign is written by itself because integer halving would lose it: -0.5 doubles to
            // -1, whose half is 0, and the text must still be "-0.5". Likewise -2.5 becomes 5
            // halves, printed as "-", "2" and ".5".
            if (std::signbit(d)) out.Append('-');
            const int64_t halves = t < 0 ? -t : t;
            out.AppendInt(halves / 2);
            if (halves & 1) out.Append(".5"sv);
            return;
        }
    }
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room and its error code is not looked at.
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, d);
    out.Append(std::string_view(text, static_cast<size_t>(r.ptr - text)));
}

// What printf's "%.f" prints: a whole number below 2^53 directly, anything else through printf.
void AppendWithoutDecimals(Self::TextOut& out, double v) {
    if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0) {
        // The cast to an integer would drop the sign of negative zero, which printf shows.
        // DecodeMeasurementRow arrives here with it when no BS power is held, since 0.0 times -2.0
        // is -0.0.
        if (v == 0 && std::signbit(v))
            out.Append("-0"sv);
        else
            out.AppendInt(static_cast<int64_t>(v));
        return;
    }
    out.Append(zyFormat("%.f", v));
}

// A text as printf's "%s" shows it: up to a NUL, when asked.
std::string_view UpToNul(std::string_view s, bool upToNul) {
    if (!upToNul) return s;
    const size_t nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

// In the order in which ParseCellId fills its output: MCC, MNC, LAC, CI. The loops pair the two by
// index, and DecodeCellRows takes index 3 as the CI, so the order must not change.
const ZynAttrId kServingSet[] = {ATTR_ID_GSM_SERVMCC, ATTR_ID_GSM_SERVMNC, ATTR_ID_GSM_SERVLAC, ATTR_ID_GSM_SERVCI};

}  // namespace

// ---- construction, classes, browse groups ----

CZynDecodeDeviceCallTraceGSMEricssonASCII::CZynDecodeDeviceCallTraceGSMEricssonASCII(const CZynDeviceTypeInfo& info)
    : CZynDecodeDeviceCallTraceGSM(info) {}

// Names CZynDecodeDevice outright, so preparation that a class in between might add does not run
// for this device.
ZysRetc CZynDecodeDeviceCallTraceGSMEricssonASCII::PrepareDataStateCallTrace(IZynDataState* ds,
                                                                             const IZynSchemaAccessor* schema,
                                                                             unsigned long flags) {
    return CZynDecodeDevice::PrepareDataState(ds, schema, flags, nullptr);
}

void CZynDecodeDeviceCallTraceGSMEricssonASCII::GetSupportedMsgClassInfo(CZynMsgClassInfoArray& classes) {
    CZynDecodeDeviceCallTraceGSM::GetSupportedMsgClassInfo(classes);
    // The second number is the message class that decoding assigns: 148 for header and headings
    // lines, 149 to 152 according to the recordType field. A change here has to be made in
    // DecodeField and DecodeDataRow as well.
    static const CZynDeviceMsgClassInfo rows[] = {
        {"Admin. Record", 148, 0, 0x000000, 0, "", -1, 0},
        {"Event", 149, 1, 0x008000, 0, "", -1, 0},
        {"Measurement", 150, 1, 0x800000, 0, "", -1, 0},
        {"Frequency Hopping", 151, 1, 0x808000, 0, "", -1, 0},
        {"Cell Translation", 152, 1, 0x0000C0, 0, "", -1, 0},
    };
    AddSupportedMsgClassInfo(classes, rows, static_cast<int>(sizeof(rows) / sizeof(rows[0])));
}

ZysRetc CZynDecodeDeviceCallTraceGSMEricssonASCII::GetMsgBrowseGroupDefn(CZynMsgBrowseGroupDefn& defn) {
    CZynDecodeDeviceCallTraceGSM::GetMsgBrowseGroupDefn(defn);
    struct Shown {
        ZynAttrId attr;
        const char* first;
        const char* next;
    };
    struct Group {
        const char* name;
        ZynAttrId trigger;
        std::vector<Shown> shown;
    };
    // Built on the first call and then reused; the two handoff attributes are bound by name at
    // that moment.
    static const std::vector<Group> groups = {
        {"MBG_GSM_INTRACELL_HANDOFF_OK_UL",
         ZydBindAttribute("ATTR_ID_GSM_SWITCH_INTRACELL_HANDOFF_OK"),
         {{ATTR_ID_GSM_SERVTCH, ": TCH:", ", TCH:"},
          {ATTR_ID_GSM_SERVHSN, ": HSN:", ", HSN:"},
          {ATTR_ID_GSM_SERVTIMESLOT, ": TS:", ", TS:"}}},
        {"MBG_GSM_INTRACELL_HANDOFF_OK_FAIL_UL",
         ZydBindAttribute("ATTR_ID_GSM_SWITCH_INTRACELL_HANDOFF_FAIL"),
         {{ATTR_ID_GSM_RR_CAUSE_CODE, ": ", ", "}}},
        {"MBG_CALL_RELEASED", ATTR_ID_GSM_SWITCH_CALL_RELEASED, {}},
        {"MBG_CALL_DROPPED", ATTR_ID_GSM_SWITCH_CALL_DROPPED, {{ATTR_ID_GSM_A_CAUSE_CODE, ": ", ", "}}},
    };
    for (const Group& g : groups) {
        CZynMsgBrowseGroup grp;
        grp.m_Kind = 1;
        grp.m_Name = g.name;
        grp.m_TriggerAttrs = {g.trigger};
        grp.m_TriggerValues = {0};
        for (const Shown& s : g.shown) {
            CZynBrowseLabelItem item;
            item.m_FirstPrefix = s.first;
            item.m_NextPrefix = s.next;
            item.m_AttrId = s.attr;
            grp.m_Labels.push_back(item);
        }
        // The key is the trigger attribute with value 0. Assigning replaces a group that the base
        // class may have stored under the same key.
        defn.m_Groups[CZynMsgBrowseGroupDefn::Key(g.trigger, 0)] = grp;
    }
    return ZYS_OK;
}

// ---- tables and parsers ----

const Self::Column* CZynDecodeDeviceCallTraceGSMEricssonASCII::GetColumnTable() { return Columns().rows; }

// An exact match, in which case and surrounding spaces count. Null means that the heading is
// unknown, and ParseColumnHeadings then defines an attribute for it.
const Self::Column* CZynDecodeDeviceCallTraceGSMEricssonASCII::FindColumn(std::string_view heading) {
    const auto& map = Columns().byHeading;
    auto it = map.find(heading);
    return it == map.end() ? nullptr : it->second;
}

// Reads a leading label and four numbers. "CELL=310-15-1234-5678" gives 310, 15, 1234, 5678 and
// true. "CELL=3-5-100" gives 3, 5, 100, 0 and false; DecodeField makes use of such a partial
// result, so the output is filled on failure too. Tokens after the fifth are ignored.
bool CZynDecodeDeviceCallTraceGSMEricssonASCII::ParseCellId(std::string_view text, int32_t out[4]) {
    // The host tokeniser's rule: '=' and '-' separate, a run of them counts as
    // one, and no token is empty.
    size_t pos = 0;
    auto next = [&](std::string_view& token) {
        while (pos < text.size() && (text[pos] == '=' || text[pos] == '-')) ++pos;
        if (pos >= text.size()) return false;
        const size_t start = pos;
        while (pos < text.size() && text[pos] != '=' && text[pos] != '-') ++pos;
        token = text.substr(start, pos - start);
        return true;
    };
    std::string_view token;
    // The first token is the label and is thrown away. A text without one therefore loses its
    // first number: "310-15-1234-5678" gives 15, 1234, 5678, 0 and false.
    bool all = next(token);
    for (int i = 0; i < 4; ++i) {
        if (all && next(token)) {
            out[i] = asc::LeadingInt(token);
        } else {
            // Once a token is missing, the remaining numbers become 0, so callers find no
            // uninitialised entry.
            all = false;
            out[i] = 0;
        }
    }
    return all;
}

// The codes leave low bits free for the subchannel that MergeSubChannelIntoChannelType adds: three
// bits under 8, two under 4, one under 2. The comparison is exact, and 0 means an unknown type.
int32_t CZynDecodeDeviceCallTraceGSMEricssonASCII::GetChannelTypeCode(std::string_view text) {
    if (text == "SDCCH/8") return 8;
    if (text == "SDCCH/4") return 4;
    if (text == "TCH/Lm") return 2;
    if (text == "TCH/Bm") return 1;
    return 0;
}

// ---- value helpers ----

bool CZynDecodeDeviceCallTraceGSMEricssonASCII::Held(ZynAttrId id, ZynAttrIndex index) const {
    if (!m_pDS) return false;
    if (const RowValues::Written* w = m_Values.Noted(id, index)) return w->m_Type != RowValues::kCleared;
    return m_Values.GetValue(m_Read, id, index) == ZYS_OK;
}

// Gives 0 for a missing or cleared value as well as for a real zero. Callers that must tell these
// apart use Held or GetValue.
int64_t CZynDecodeDeviceCallTraceGSMEricssonASCII::IntValue(ZynAttrId id, ZynAttrIndex index) const {
    if (!m_pDS) return 0;
    if (const RowValues::Written* w = m_Values.Noted(id, index)) {
        if (w->m_Type == RowValues::kCleared) return 0;
        // A double keeps its value in m_Bits rather than m_Int, so it falls through to the general
        // read and is converted there.
        if (w->m_Type != ZYN_VT_DOUBLE) return w->m_Int;
    }
    if (m_Values.GetValue(m_Read, id, index) != ZYS_OK) return 0;
    return m_Read.AsInt64();
}

// Remembers the format group of an attribute so that the manager is asked once for it. Ids outside
// the flat range, negative ones included, are kept in the hash map instead.
int32_t CZynDecodeDeviceCallTraceGSMEricssonASCII::LookUpGroup(ZynAttrId id) const {
    // The host's table identifiers are small and dense: a flat table for them.
    constexpr ZynAttrId kFlat = 65536;
    if (id >= 0 && id < kFlat) {
        const size_t i = static_cast<size_t>(id);
        // Grows just far enough: id 500 needs 501 entries. The new ones are marked kGroupUnknown,
        // which the next test takes as not yet asked for.
        if (i >= m_GroupByFlatId.size()) m_GroupByFlatId.resize(i + 1, kGroupUnknown);
        if (m_GroupByFlatId[i] == kGroupUnknown)
            m_GroupByFlatId[i] = GetFormatGroupManager()->fgGetAttributeGroup(id);
        return m_GroupByFlatId[i];
    }
    auto it = m_Groups.find(id);
    if (it == m_Groups.end()) it = m_Groups.emplace(id, GetFormatGroupManager()->fgGetAttributeGroup(id)).first;
    return it->second;
}

// Adds nothing when the value is missing, so a label or tab written by the caller stays with an
// empty place behind it.
void CZynDecodeDeviceCallTraceGSMEricssonASCII::AppendText(TextOut& out, ZynAttrId id, ZynAttrIndex index,
                                                            bool upToNul) const {
    if (!m_pDS) return;
    if (const RowValues::Written* w = m_Values.Noted(id, index)) {
        // A value this row wrote, shown as below without asking the state.
        if (w->m_Type == RowValues::kCleared) return;
        // Group 0 means no special format, and the number can be printed straight from the note.
        // With a group the value has to be read in full below, because the formatter wants a
        // ZynRetVal.
        if (GroupOf(id) == 0) {
            if (w->m_Type == ZYN_VT_DOUBLE)
                AppendShortest(out, std::bit_cast<double>(w->m_Bits));
            else
                out.AppendInt(w->m_Int);
            return;
        }
    }
    // m_Read is one scratch value shared with Held, IntValue and DecodeCauseElement. A result in
    // it holds until the next of these calls, so it has to be used up first.
    ZynRetVal& v = m_Read;
    if (m_Values.GetValue(v, id, index) != ZYS_OK || !v.IsHeld()) return;
    const int32_t group = GroupOf(id);
    if (group != 0) {
        out.Append(UpToNul(ZynFmtUtils::GetFormattedStr(v, group), upToNul));
    } else if (v.m_Type >= ZYN_VT_UINT32 && v.m_Type <= ZYN_VT_BOOL) {
        out.AppendInt(v.AsInt64());  // what ZynRetVal::AsString prints for a whole number
    } else if (v.m_Type == ZYN_VT_DOUBLE) {
        AppendShortest(out, v.m_Value.d);
    } else {
        out.Append(UpToNul(v.AsString(), upToNul));
    }
}

// Writes, for example, "\tCGI: 310-15-1234-5678". The dashes come even when a part is missing, so
// an absent MNC gives "310--1234-5678".
void CZynDecodeDeviceCallTraceGSMEricssonASCII::AppendCgi(TextOut& out, const ZynAttrId cgi[4], ZynAttrIndex index,
                                                          bool upToNul) const {
    out.Append("\tCGI: "sv);
    for (int k = 0; k < 4; ++k) {
        if (k) out.Append('-');
        AppendText(out, cgi[k], index, upToNul);
    }
}

// The view returned looks into m_Out and becomes stale with the next use of that buffer. Callers
// hand it to NewElem at once, which copies it.
std::string_view CZynDecodeDeviceCallTraceGSMEricssonASCII::OneValue(std::string_view first, ZynAttrId a,
                                                                    bool upToNul) {
    m_Out.Clear();
    m_Out.Append(first);
    AppendText(m_Out, a, 0, upToNul);
    return m_Out.View();
}

// OneValue clears the buffer and writes the first half; the second half is added behind it, so one
// view covers both.
std::string_view CZynDecodeDeviceCallTraceGSMEricssonASCII::TwoValues(std::string_view first, ZynAttrId a,
                                                                     std::string_view second, ZynAttrId b,
                                                                     bool upToNul) {
    OneValue(first, a, upToNul);
    m_Out.Append(second);
    AppendText(m_Out, b, 0, upToNul);
    return m_Out.View();
}

// Needs m_pExp, so it can be called just while DecodeMessage runs. The reference returned is good
// until the next element is added, since growth may move the elements.
std::string& CZynDecodeDeviceCallTraceGSMEricssonASCII::NewElem(std::string_view label, std::string_view text) {
    CZynElemList& elems = m_pExp->m_Elems;
    elems.resize(elems.size() + 1);  // an empty element, its texts' storage kept
    CZynElemList::value_type& e = elems.back();
    e.first.append(label.data(), label.size());
    e.second.append(text.data(), text.size());
    return e.second;
}

// ---- DecodeMessage ----

ZysRetc CZynDecodeDeviceCallTraceGSMEricssonASCII::DecodeMessage(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                                                 CZynExpandedMessage& exp,
                                                                 IZydCellRefs_Search* cells) {
    // The base class gets the first try. If it accepts the message, nothing below runs, and
    // neither the column map nor the row values are touched.
    if (CZynDecodeDevice::DecodeMessage(msg, ds, exp, cells) == ZYS_OK) return ZYS_OK;
    m_pDS = ds;
    m_pExp = &exp;
    // Starts a new row before anything is written, so that notes of the previous message do not
    // pass for values of this one.
    m_Values.Begin(ds);
    const std::string_view line = MessageText(msg);
    exp.m_MsgClass = ZYN_MSGCLASS_OTHER;
    if (exp.m_WantRaw) {
        if (line.empty())
            exp.m_Raw = "EMPTY MESSAGE";
        else
            exp.m_Raw.assign(line.data(), line.size());
    }
    ZysRetc rc = ZYS_OK;
    switch (msg.m_MsgCode) {
    case asc::kLineHeader:
        rc = DecodeHeaderLine(line);
        break;
    case asc::kLineHeadings:
        // Gives 1 when the line has no heading with text in it. The class is set to 148 in either
        // case.
        rc = ParseColumnHeadings(line);
        exp.m_MsgClass = 148;
        break;
    // A message code other than the two above is taken as a data row.
    default:
        DecodeDataRow(line);
        break;
    }
    // Both pointers belong to the caller and are dropped here. The value helpers test m_pDS, so
    // outside a call they report nothing instead of using an old data state.
    m_pDS = nullptr;
    m_pExp = nullptr;
    return rc;
}

// The three searches are independent: a header line is tested for an IMSI, a category and a cell
// id in turn, and more than one may apply.
ZysRetc CZynDecodeDeviceCallTraceGSMEricssonASCII::DecodeHeaderLine(std::string_view line) {
    if (m_pExp->m_WantTitle) m_pExp->m_Title = "Header Information";
    if (m_pExp->m_WantDetail) m_pExp->m_Detail.assign(line.data(), line.size());
    m_pExp->m_MsgClass = 148;

    size_t at = line.find("IMSI:");
    if (at != std::string_view::npos && m_pDS) {
        // strtod needs a terminating NUL, which a view does not promise, hence the copy.
        const std::string rest(line.substr(at + 5));
        // An IMSI has at most 15 digits and so stays below 2^53, where a double holds whole
        // numbers exactly.
        m_Values.SetDoubleValue(ATTR_ID_GSM_MS_IMSI, std::strtod(rest.c_str(), nullptr));
    }
    // "Category" by the reader's rule: the key before the first ':' and the
    // value "Cell" in any case.
    std::string_view key, value;
    // From here on a row's serving cell goes to the incoming-cell attributes, handovers no longer
    // move the target to the serving side, and the release test becomes stricter. This works
    // without a data state.
    if (asc::SplitHeaderLine(line, key, value) && key == "Category" && asc::IsCellCategory(value))
        m_bCellTrace = true;
    at = line.find("Cell Id: ");
    if (at != std::string_view::npos && m_pDS) {
        int32_t n[4];
        // Written if the whole id could be read; a partial id leaves the earlier serving cell in
        // place.
        if (ParseCellId(line.substr(at + 9), n))
            for (int i = 0; i < 4; ++i) m_Values.SetIntValue(kServingSet[i], n[i]);
    }
    return ZYS_OK;
}

// Gives the id of the attribute defined for a column that the table cannot bind. An array gets 32
// elements, which limits the neighbour numbers such a column can hold.
ZynAttrId CZynDecodeDeviceCallTraceGSMEricssonASCII::DefineDynamicAttribute(const std::string& name,
                                                                            bool array) const {
    const IZynSchemaAccessor* schema = m_pDS ? m_pDS->GetSchema() : nullptr;
    if (!schema) schema = GetSchemaDefsDynamic();
    CZynSchemaAttrDefn d;
    d.m_Kind = 4;
    d.m_Flags = 0x40010001;
    d.m_StreamTypeFlags = 2;
    // The definition borrows the text of the name, so the caller's string has to live until
    // DefineAttribute returns.
    d.m_Name = name.c_str();
    d.m_ValueType = array ? 37 : 4;
    d.m_NumElements = array ? 32 : 1;
    d.m_Display = 2;
    d.m_GroupPath = kDynamicGroupPath;
    const int32_t tail[7] = {0x79E, 0x79E, 0, 0, -1, -1, 2};
    for (int i = 0; i < 7; ++i) d.m_Words11To17[i] = tail[i];
    return schema->DefineAttribute(d);
}

// Binds column positions to attributes or codes and stores the result in the data state, where
// ReadColumn finds it. A blank line is reported by returning 1.
ZysRetc CZynDecodeDeviceCallTraceGSMEricssonASCII::ParseColumnHeadings(std::string_view line) {
    if (m_pExp->m_WantDetail) m_pExp->m_Detail = "Column Headings";
    // The map is read again from the data state for the rows after this line.
    m_Map.clear();
    m_MapKnown.clear();
    const IZynSchemaAccessor* schema = m_pDS ? m_pDS->GetSchema() : nullptr;
    if (!schema) schema = GetSchemaDefsDynamic();
    bool any = false;
    asc::ForEachField(line, [&](size_t column, std::string_view heading) {
        // Stays 0 for a blank heading. The 0 is stored all the same, so that an earlier headings
        // line does not leave its meaning behind in that column.
        int32_t value = 0;
        if (!asc::Trim(heading).empty()) {
            any = true;
            // Looked up as written; Trim above serves the blank test alone. A known heading gives
            // its attribute or code, while an unknown one, or one marked kColDynamic, gets an
            // attribute of its own: ConnId becomes EricssonMTR_ConnId.
            const Column* c = FindColumn(heading);
            if (c && c->m_Value == kColNeighbourDynamic)
                value = DefineDynamicAttribute(kDynamicPrefix + WithoutDigits(heading), true);
            else if (c && c->m_Value != kColDynamic)
                value = c->m_Value;
            else
                value = DefineDynamicAttribute(kDynamicPrefix + std::string(heading), false);
        }
        int32_t element = 0;
        // The number in a heading counts as an element just for array attributes: HoCell2Kval gets
        // 2 if its attribute is an array. A scalar attribute whose heading contains digits keeps
        // element 0.
        if (value > 0) {
            const CZynSchemaEntry* e = schema->GetSchemaEntry(value);
            if (e && e->IsAnArray()) element = HeadingElement(heading);
        } else if (value == kColNeighbourCell || value == kColCandidateCell || value == kColCellAllocation) {
            element = HeadingElement(heading);
        }
        // Attribute and element travel in one packed integer, stored under the column number.
        // ReadColumn asks with the same ZYN_TIME_STREAM argument, so the two calls must change
        // together.
        if (m_pDS && column <= static_cast<size_t>(INT32_MAX))
            m_pDS->SetInt64Value(ATTR_ID_GSM_ERIMTR_COL_MAP, PackColumn(value, element),
                                 static_cast<ZynAttrIndex>(column), ZYN_TIME_STREAM);
        return true;
    });
    return any ? ZYS_OK : 1;
}

// Asks the data state once per column and keeps the answer, including the answer that there is
// none. False means that the column has no mapping.
bool CZynDecodeDeviceCallTraceGSMEricssonASCII::ReadColumn(size_t column, int64_t& packed) {
    if (!m_pDS) return false;
    // The cached map belongs to one data state. When rows arrive with another, it is dropped and
    // filled again from there.
    if (m_MapOf != m_pDS) {
        m_Map.clear();
        m_MapKnown.clear();
        m_MapOf = m_pDS;
    }
    if (column >= m_Map.size()) {
        if (column > static_cast<size_t>(INT32_MAX)) return false;
        // New entries are 0 in m_MapKnown, meaning not asked yet, and the data state is then
        // queried for the requested column alone.
        m_Map.resize(column + 1, 0);
        m_MapKnown.resize(column + 1, 0);
    }
    if (!m_MapKnown[column]) {
        ZynRetVal v;
        // 1: held; 2: none
        m_MapKnown[column] =
            m_pDS->GetValue(v, ATTR_ID_GSM_ERIMTR_COL_MAP, static_cast<ZynAttrIndex>(column), ZYN_TIME_STREAM) ==
                    ZYS_OK
                ? 1
                : 2;
        m_Map[column] = m_MapKnown[column] == 1 ? v.AsInt64() : 0;
    }
    packed = m_Map[column];
    return m_MapKnown[column] == 1;
}

// Stores the fields first and interprets them afterwards, since the record type, event code and
// subchannel may stand in any column.
void CZynDecodeDeviceCallTraceGSMEricssonASCII::DecodeDataRow(std::string_view line) {
    int32_t msgClass = ZYN_MSGCLASS_OTHER;
    int32_t eventCode = -1;
    asc::ForEachNonEmptyField(line, [&](size_t column, std::string_view field) {
        if (field == " ") return true;
        int64_t packed;
        // A field in a column without a mapping is skipped, so a row longer than the headings line
        // does no harm to the rest.
        if (!GetColumn(column, packed)) return true;
        const int32_t code = ColumnValue(packed);
        if (code >= 1)  // an attribute's column: its number (as DecodeField writes it, without the call)
            m_Values.SetIntValue(code, asc::LeadingInt(field), ColumnElement(packed));
        else
            DecodeField(code, ColumnElement(packed), field, msgClass, eventCode);
        return true;
    });
    // Runs after the last field because type and subchannel are separate columns. It has to come
    // before the row methods too, since they show the merged type and may copy it from target to
    // serving.
    MergeSubChannelIntoChannelType(ATTR_ID_GSM_SERVCHANNELTYPE, ATTR_ID_GSM_SERV_SUB_CH_NO);
    MergeSubChannelIntoChannelType(ATTR_ID_GSM_TARGETCHANNELTYPE, ATTR_ID_GSM_TARGET_SUB_CH_NO);
    if (msgClass == 149)
        DecodeEventRow(eventCode);
    else if (msgClass == 150)
        DecodeMeasurementRow();
    else if (msgClass == 151)
        DecodeFrequencyHoppingRow();
    // Records of class 152, and rows whose type was not recognised, get their class here but no
    // title or elements from this method.
    m_pExp->m_MsgClass = msgClass;
}

void CZynDecodeDeviceCallTraceGSMEricssonASCII::DecodeField(int32_t code, int32_t element, std::string_view field,
                                                            int32_t& msgClass, int32_t& eventCode) {
    const int32_t n = asc::LeadingInt(field);
    // ParseCellId fills this even when it fails, which the neighbour case below depends on.
    int32_t id[4];
    switch (code) {
    case kColServingCell:
        if (ParseCellId(field, id)) {
            const ZynAttrId incoming[] = {ATTR_ID_IncomingMCC, ATTR_ID_IncomingMNC, ATTR_ID_IncomingLAC,
                                          ATTR_ID_IncomingCI};
            // In a cell trace the cell named in the row is kept as the incoming cell, and the
            // serving cell taken from the header stays as it was.
            for (int i = 0; i < 4; ++i) m_Values.SetIntValue(m_bCellTrace ? incoming[i] : kServingSet[i], id[i]);
        }
        break;
    case kColTargetCell:
        if (ParseCellId(field, id)) {
            const ZynAttrId target[] = {ATTR_ID_GSM_TARGETMCC, ATTR_ID_GSM_TARGETMNC, ATTR_ID_GSM_TARGETLAC,
                                        ATTR_ID_GSM_TARGETCI};
            for (int i = 0; i < 4; ++i) m_Values.SetIntValue(target[i], id[i]);
        }
        break;
    case kColServingChannelType:
    case kColTargetChannelType:
        // An unknown channel text gives 0 and writes nothing, so the value held before remains.
        if (const int32_t c = GetChannelTypeCode(field))
            m_Values.SetIntValue(code == kColServingChannelType ? ATTR_ID_GSM_SERVCHANNELTYPE
                                                           : ATTR_ID_GSM_TARGETCHANNELTYPE,
                            c);
        break;
    case kColNumNeighbours:
        // A count of 7 is stored as 0, which makes DecodeMeasurementRow report that there is no
        // neighbour data.
        m_Values.SetIntValue(ATTR_ID_GSM_NBORNUM, n == 7 ? 0 : n);
        break;
    case kColNeighbourCell: {
        m_Field.assign(field.data(), field.size());
        // The text is kept as it came, whether or not it can be read as a cell id.
        m_Values.SetStringValue(ATTR_ID_GSM_MTR_XREF_CGI, m_Field, element);
        if (ParseCellId(field, id)) {
            const ZynAttrId nbor[] = {ATTR_ID_GSM_NBORMCC, ATTR_ID_GSM_NBORMNC, ATTR_ID_GSM_NBORLAC,
                                      ATTR_ID_GSM_NBORCI};
            for (int i = 0; i < 4; ++i) m_Values.SetIntValue(nbor[i], id[i], element);
            m_Values.SetIntValue(ATTR_ID_GSM_ERIMTR_NBORCELLIDVALID, 1, element);
        } else {
            // Not a full cell id, so the numbers that could be read are taken as NCC, BCC and
            // BCCH: "CELL=3-5-100" gives 3, 5 and 100.
            m_Values.SetIntValue(ATTR_ID_GSM_ERIMTR_UNDEFNBORNCC, id[0], element);
            m_Values.SetIntValue(ATTR_ID_GSM_ERIMTR_UNDEFNBORBCC, id[1], element);
            // Puts the two digits side by side: NCC 3 and BCC 5 give 35. The product is formed in
            // 64 bits so that a large number in the field does not overflow a signed int.
            m_Values.SetIntValue(ATTR_ID_GSM_ERIMTR_UNDEFNBORBSIC,
                            static_cast<int32_t>(static_cast<int64_t>(id[0]) * 10 + id[1]), element);
            m_Values.SetIntValue(ATTR_ID_GSM_ERIMTR_UNDEFNBORBCCH, id[2], element);
            // Written in both branches, because a 1 left from an earlier row would make
            // DecodeMeasurementRow show a cell id that this row does not have.
            m_Values.SetIntValue(ATTR_ID_GSM_ERIMTR_NBORCELLIDVALID, 0, element);
        }
        break;
    }
    case kColRecordType:
        // Sets the class that selects the row method once the fields are done. Other texts leave
        // the class as it is.
        if (EqualsIgnoringCase(field, "measurement"))
            msgClass = 150;
        else if (EqualsIgnoringCase(field, "event"))
            msgClass = 149;
        else if (EqualsIgnoringCase(field, "freq hop"))
            msgClass = 151;
        else if (field == "????")
            msgClass = 152;
        break;
    case kColEventCode:
        // Just noted here. It takes effect after the last field, and then if the record type
        // turned out to be an event; without this column it stays -1.
        eventCode = n;
        break;
    case kColCandidateCell:
        if (ParseCellId(field, id)) {
            const ZynAttrId cand[] = {ATTR_ID_GSM_HOCANDMCC, ATTR_ID_GSM_HOCANDMNC, ATTR_ID_GSM_HOCANDLAC,
                                      ATTR_ID_GSM_HOCANDCI};
            for (int i = 0; i < 4; ++i) m_Values.SetIntValue(cand[i], id[i], element);
            // The count is the number of the last candidate read, which relies on the columns
            // standing in rising order: with HoCell1Id and HoCell2Id filled it ends at 2.
            m_Values.SetShortValue(ATTR_ID_GSM_HOCANDNUM, static_cast<int16_t>(element));
        }
        break;
    case kColMeasValidity:
        // The sense is turned round: the column holds 0 for an invalid measurement, the attribute
        // is true for one.
        m_Values.SetBoolValue(ATTR_ID_GSM_SERVMEASINVALID, n == 0);
        break;
    case kColBsPower:
        // A field of 4 is stored as -2.0. DecodeMeasurementRow multiplies by -2 to show the 4
        // again, so the two factors belong together.
        m_Values.SetDoubleValue(ATTR_ID_GSM_BSPOWERACTUAL, n * -0.5);
        break;
    case kColMsPower:
        // A field of 5 is stored as -2.5. Unlike the BS power it is shown from the stored value,
        // without being turned back.
        m_Values.SetDoubleValue(ATTR_ID_GSM_MSPOWERACTUAL, n * -0.5);
        break;
    case kColCellAllocation:
        // Entries of 0 or less are left out. The list length becomes the number of the last entry
        // kept, so an empty place in the middle still counts towards it.
        if (n >= 1) {
            m_Values.SetIntValue(ATTR_ID_GSM_CELLCALIST, n, element);
            m_Values.SetShortValue(ATTR_ID_GSM_NUMINCELLCALIST, static_cast<int16_t>(element));
        }
        break;
    default:
        if (code >= 1) m_Values.SetIntValue(code, n, element);
        break;
    }
}

// ---- after the fields ----

void CZynDecodeDeviceCallTraceGSMEricssonASCII::MergeSubChannelIntoChannelType(ZynAttrId channelType,
                                                                               ZynAttrId subChannel) {
    if (!m_pDS) return;
    ZynRetVal t;
    if (m_Values.GetValue(t, channelType) != ZYS_OK) return;
    uint8_t c = static_cast<uint8_t>(t.AsInt64() & 0xFF);
    ZynRetVal s;
    if (m_Values.GetValue(s, subChannel) == ZYS_OK) {
        const int64_t sub = s.AsInt64();
        // The test is for the bare code, so a type already merged, such as 11, is left alone when
        // a later row finds it still held. The mask keeps a subchannel that is too large from
        // changing the type bits.
        if (c == 2) c = static_cast<uint8_t>(c | (sub & 1));
        else if (c == 4) c = static_cast<uint8_t>(c | (sub & 3));
        else if (c == 8) c = static_cast<uint8_t>(c | (sub & 7));
    }
    m_Values.SetByteValue(channelType, c);
}

// A missing source clears the destination. Otherwise the new serving channel would be a mix of
// target values and leftovers from the old one.
void CZynDecodeDeviceCallTraceGSMEricssonASCII::CopyAttributeValue(ZynAttrId source, ZynAttrId destination) {
    ZynRetVal v;
    if (m_Values.GetValue(v, source) == ZYS_OK)
        m_Values.SetLongValue(destination, static_cast<int32_t>(v.AsInt64()));
    else
        m_Values.ClearValue(destination);
}

// Decides whether a release counts as the end of a call. In a cell trace the channel type must be
// exactly 1, which is TCH/Bm; otherwise a last known type of 1 or more is enough.
bool CZynDecodeDeviceCallTraceGSMEricssonASCII::ReleaseTestPasses() const {
    ZynRetVal v;
    if (m_bCellTrace) return m_Values.GetValue(v, ATTR_ID_GSM_SERVCHANNELTYPE) == ZYS_OK && v.AsInt64() == 1;
    return m_Values.GetLastValue(v, ATTR_ID_GSM_SERVCHANNELTYPE) == ZYS_OK && v.AsInt64() >= 1;
}

void CZynDecodeDeviceCallTraceGSMEricssonASCII::DecodeEventRow(int32_t eventCode) {
    // The table entry says which attributes to set and, through its flags, which parts to show. An
    // unknown code gets a title with its number and nothing else.
    const ZydSwitchEvent* ev = FindSwitchEvent(eventCode);
    if (!ev) {
        m_pExp->m_Title = zyFormat("Unknown event %" PRId32, eventCode);
        return;
    }
    m_pExp->m_Title = ev->m_Name;
    if (!m_pDS) return;
    if (ev->m_FirstAttr > 0) m_Values.SetIntValue(ev->m_FirstAttr, 1);
    if (ev->m_SecondAttr > 0) {
        m_Values.SetIntValue(ev->m_SecondAttr, 1);
        // The position in this list plus one is the handoff type stored below, so the intracell
        // handoff in third place gives 3. Reordering the list changes the values written.
        static const ZynAttrId kHandoffTypes[] = {
            ZydBindAttribute("ATTR_ID_GSM_SWITCH_INTRABSC_INTERCELL_HANDOFF_OK"),
            ZydBindAttribute("ATTR_ID_GSM_SWITCH_INTERBSC_HANDOFF_OK"),
            ZydBindAttribute("ATTR_ID_GSM_SWITCH_INTRACELL_HANDOFF_OK"),
            ZydBindAttribute("ATTR_ID_GSM_SWITCH_INTRABSC_INTERCELL_HANDOFF_OK_IN_ASSGN"),
            ZydBindAttribute("ATTR_ID_GSM_SWITCH_INTERBSC_HANDOFF_OK_IN_ASSGN")};
        for (int i = 0; i < 5; ++i)
            if (ev->m_SecondAttr == kHandoffTypes[i]) m_Values.SetIntValue(ATTR_ID_GSM_SWITCH_HANDOFF_TYPE, i + 1);
    }
    const uint32_t f = ev->m_Flags;
    // Flags are tested one after another, and the order of these tests is the order of the
    // elements on display. The cells have to be shown before the target is moved to the serving
    // side further down.
    if (f & kSwitchServingCell) DecodeCellRows(1);
    if (f & kSwitchTargetCell) DecodeCellRows(2);
    if (f & kSwitchCandidateList) DecodeCandidateList();
    // Pairs a flag with the attribute that receives the cause and the label shown. The causes
    // share one input column, CseCd; the event's flags decide which attribute its number belongs
    // to.
    static const struct {
        uint32_t bit;
        ZynAttrId attr;
        const char* label;
    } kCauses[] = {
        {kSwitchRrCause, ATTR_ID_GSM_RR_CAUSE_CODE, "Cause (RR): "},
        {kSwitchRlmCause, ATTR_ID_GSM_ABIS_RLM_CAUSE_VAL, "Cause (RLM): "},
        {kSwitchACause, ATTR_ID_GSM_A_CAUSE_CODE, "Cause (A): "},
        {kSwitchAbisCause, ATTR_ID_GSM_ABIS_CAUSE_VAL, "Cause : "},
        {kSwitchSccpCause, ATTR_ID_GSM_ERIMTR_SCCPCAUSE, "Cause : "},
        {kSwitchTerrestrialCause, ATTR_ID_GSM_ERIMTR_TERRESTIALCAUSE, "Cause : "},
        {kSwitchBlockingCause, ATTR_ID_GSM_ERIMTR_BLOCKINGCAUSE, "Cause : "},
        {kSwitchDisconnectCause, ATTR_ID_GSM_ERIMTR_DISCONNECTCAUSE, "Cause : "},
        {kSwitchTrafficCause, ATTR_ID_GSM_ERIMTR_TRAFFIC_CAUSE, "Cause : "},
        {kSwitchAssignCause, ATTR_ID_GSM_ERIMTR_ASSIGNCAUSE, "Cause : "},
        {kSwitchIntraCellReason, ATTR_ID_GSM_ERIMTR_INTRACELL_HO_REASON, "Cause : "},
    };
    for (const auto& c : kCauses)
        if (f & c.bit) DecodeCauseElement(c.attr, c.label);
    if (f & kSwitchMessageType) {
        ZynRetVal v;
        if (m_Values.GetValue(v, ATTR_ID_GSM_ERIMTR_CSECD) != ZYS_OK)
            NewElem("Message type"sv, "Message type: unspecified"sv);
        else
            NewElem("Message type"sv, v.AsInt64() != 0 ? "Message type: sapi 0 message"sv
                                                       : "Message type: sapi 3 message"sv);
    }
    // The mobile is now on the target channel, so its values become the serving ones for later
    // rows. This follows the display above, which still needs the old serving cell.
    if ((f & kSwitchMovedToTarget) && !m_bCellTrace) {
        static const ZynAttrId kMoves[][2] = {
            {ATTR_ID_GSM_TARGETMCC, ATTR_ID_GSM_SERVMCC},
            {ATTR_ID_GSM_TARGETMNC, ATTR_ID_GSM_SERVMNC},
            {ATTR_ID_GSM_TARGETLAC, ATTR_ID_GSM_SERVLAC},
            {ATTR_ID_GSM_TARGETCI, ATTR_ID_GSM_SERVCI},
            {ATTR_ID_GSM_TARGETTIMESLOT, ATTR_ID_GSM_SERVTIMESLOT},
            {ATTR_ID_GSM_TARGETISHOPPING, ATTR_ID_GSM_SERVISHOPPING},
            {ATTR_ID_GSM_TARGET_SUB_CH_NO, ATTR_ID_GSM_SERV_SUB_CH_NO},
            {ATTR_ID_GSM_TARGETHSN, ATTR_ID_GSM_SERVHSN},
            {ATTR_ID_GSM_TARGETMAIO, ATTR_ID_GSM_SERVMAIO},
            {ATTR_ID_GSM_TARGETTRAININGSEQ, ATTR_ID_GSM_SERVTRAININGSEQ},
            {ATTR_ID_GSM_TARGETTCH, ATTR_ID_GSM_SERVTCH},
            {ATTR_ID_GSM_TARGETCHANNELTYPE, ATTR_ID_GSM_SERVCHANNELTYPE},
        };
        for (const auto& m : kMoves) CopyAttributeValue(m[0], m[1]);
    }
    // Has to come after the cause loop, which may have stored this row's cause. A cause of 9 marks
    // the call released, 11 to 13 mark nothing, and others mark it dropped; a missing cause reads
    // as 0 and so counts as dropped.
    if (eventCode == 21 && ReleaseTestPasses()) {
        const int64_t c = IntValue(ATTR_ID_GSM_A_CAUSE_CODE);
        if (c == 9)
            m_Values.SetIntValue(ATTR_ID_GSM_SWITCH_CALL_RELEASED, 1);
        else if (c < 11 || c > 13)
            m_Values.SetIntValue(ATTR_ID_GSM_SWITCH_CALL_DROPPED, 1);
    }
    // A zero or missing RR cause leaves the call unmarked.
    if (eventCode == 22 && ReleaseTestPasses() && IntValue(ATTR_ID_GSM_RR_CAUSE_CODE) != 0)
        m_Values.SetIntValue(ATTR_ID_GSM_SWITCH_CALL_DROPPED, 1);
    // Comes last, because the release tests above read the serving channel type. After the release
    // the channel is forgotten, so that later rows do not inherit it.
    if ((eventCode == 21 || eventCode == 22) && !m_bCellTrace) {
        static const ZynAttrId kServing[] = {
            ATTR_ID_GSM_SERVMCC,      ATTR_ID_GSM_SERVMNC,        ATTR_ID_GSM_SERVLAC,
            ATTR_ID_GSM_SERVCI,       ATTR_ID_GSM_SERVTIMESLOT,   ATTR_ID_GSM_SERVISHOPPING,
            ATTR_ID_GSM_SERV_SUB_CH_NO, ATTR_ID_GSM_SERVHSN,      ATTR_ID_GSM_SERVMAIO,
            ATTR_ID_GSM_SERVTRAININGSEQ, ATTR_ID_GSM_SERVTCH,     ATTR_ID_GSM_SERVCHANNELTYPE};
        for (ZynAttrId a : kServing) m_Values.ClearValue(a);
    }
}

// Kind 1 shows the serving cell, or the incoming one in a cell trace; another kind shows the
// target cell. Both share m_Out with OneValue and TwoValues, which works because NewElem copies
// each text before the next is begun.
void CZynDecodeDeviceCallTraceGSMEricssonASCII::DecodeCellRows(int kind) {
    // The element texts are put together as printf would from "%s" of each value.
    TextOut& t = m_Out;
    if (kind == 1) {
        // Zero or no validity value means that the row says nothing about this cell, and not even
        // the heading element is added.
        if (IntValue(ATTR_ID_GSM_ERIMTR_SERVCELLINFOVALID) == 0) return;
        const std::string_view label = m_bCellTrace ? "Incoming Cell"sv : "Serving Cell"sv;
        NewElem(label, label);
        const ZynAttrId incoming[] = {ATTR_ID_IncomingMCC, ATTR_ID_IncomingMNC, ATTR_ID_IncomingLAC,
                                      ATTR_ID_IncomingCI};
        const ZynAttrId* cgi = m_bCellTrace ? incoming : kServingSet;
        // The CI alone decides whether the CGI line appears; other missing parts leave gaps
        // between the dashes.
        if (Held(cgi[3])) {
            t.Clear();
            AppendCgi(t, cgi, 0, true);
            NewElem(label, t.View());
        }
        if (Held(ATTR_ID_GSM_SERVTIMESLOT)) {
            NewElem(label, TwoValues("\tTimeslot: "sv, ATTR_ID_GSM_SERVTIMESLOT, ", TSC "sv,
                                     ATTR_ID_GSM_SERVTRAININGSEQ, true));
        }
        // A hopping channel is described by HSN and MAIO, a fixed one by its ARFCN. With no
        // hopping value held, the ARFCN line still appears if there is an ARFCN.
        if (IntValue(ATTR_ID_GSM_SERVISHOPPING) != 0) {
            NewElem(label, TwoValues("\tHopping: Yes - HSN: "sv, ATTR_ID_GSM_SERVHSN, ", MAIO "sv,
                                     ATTR_ID_GSM_SERVMAIO, true));
        } else if (Held(ATTR_ID_GSM_SERVTCH)) {
            NewElem(label, OneValue("\tHopping: No -  ARFCN: "sv, ATTR_ID_GSM_SERVTCH, true));
        }
        if (Held(ATTR_ID_GSM_SERVCHANNELTYPE)) {
            NewElem(label, OneValue("\t"sv, ATTR_ID_GSM_SERVCHANNELTYPE, true));
        }
        return;
    }
    if (IntValue(ATTR_ID_GSM_ERIMTR_TARGETCELLINFOVALID) == 0) return;
    const std::string_view label = "Target Cell"sv;
    NewElem(label, label);
    if (Held(ATTR_ID_GSM_TARGETCI)) {
        const ZynAttrId target[] = {ATTR_ID_GSM_TARGETMCC, ATTR_ID_GSM_TARGETMNC, ATTR_ID_GSM_TARGETLAC,
                                    ATTR_ID_GSM_TARGETCI};
        t.Clear();
        AppendCgi(t, target, 0, true);
        NewElem(label, t.View());
    }
    // Unlike the serving cell, the target's remaining lines do not depend on Held. A missing value
    // leaves its label with nothing behind it.
    NewElem(label, TwoValues("\tTimeslot: "sv, ATTR_ID_GSM_TARGETTIMESLOT, ", TSC "sv,
                             ATTR_ID_GSM_TARGETTRAININGSEQ, true));
    if (IntValue(ATTR_ID_GSM_TARGETISHOPPING) != 0)
        NewElem(label, TwoValues("\tHopping: Yes - HSN: "sv, ATTR_ID_GSM_TARGETHSN, ", MAIO "sv,
                                 ATTR_ID_GSM_TARGETMAIO, true));
    else
        NewElem(label, TwoValues("\tHopping: No -  ARFCN: "sv, ATTR_ID_GSM_TARGETTCH, ", Timeslot: "sv,
                                 ATTR_ID_GSM_TARGETTIMESLOT, true));
    NewElem(label, OneValue("\t"sv, ATTR_ID_GSM_TARGETCHANNELTYPE, true));
}

// Takes the number from CseCd, stores it under the given cause attribute and shows it in that
// attribute's format. Without a number the element reads "Unspecified" and the cause attribute is
// not touched.
void CZynDecodeDeviceCallTraceGSMEricssonASCII::DecodeCauseElement(ZynAttrId cause, const char* label) {
    ZynRetVal& v = m_Read;
    if (m_Values.GetValue(v, ATTR_ID_GSM_ERIMTR_CSECD) != ZYS_OK) {
        NewElem(label, "Unspecified"sv);
        return;
    }
    const int32_t value = static_cast<int32_t>(v.AsInt64());
    // Stored before DecodeEventRow tests the A and RR causes for released and dropped calls, so
    // those tests see this row's value.
    m_Values.SetLongValue(cause, value);
    // Shown from the value itself, so a read-only data state gives the same text.
    const std::string text = ZynFmtUtils::GetFormattedStr(ZynRetVal::FromInt32(value), GroupOf(cause));
    std::string& e = NewElem(label, label);
    e += UpToNul(text, true);
}

// Shows as many candidates as DecodeField counted, up to kMaxCandidates, below a heading line
// whose columns are divided by tabs.
void CZynDecodeDeviceCallTraceGSMEricssonASCII::DecodeCandidateList() {
    const int64_t n = IntValue(ATTR_ID_GSM_HOCANDNUM);
    if (n <= 0) {
        NewElem("Candidate"sv, "No Candidate data"sv);
        return;
    }
    NewElem("Candidate"sv, "Num\tCI\tKVal\tLVal\tCause"sv);
    const int count = n < kMaxCandidates ? static_cast<int>(n) : kMaxCandidates;
    TextOut& t = m_Out;
    for (int i = 1; i <= count; ++i) {
        char label[] = "Candidate 0";  // the label, and its number as the text's start
        // Index 10 is the digit in the label. There is room for one digit, so kMaxCandidates must
        // not exceed 9.
        label[10] = static_cast<char>('0' + i);
        t.Clear();
        t.Append(label[10]);
        for (ZynAttrId a : {ATTR_ID_GSM_HOCANDCI, ATTR_ID_GSM_HOCANDKVAL, ATTR_ID_GSM_HOCANDLVAL,
                            ATTR_ID_GSM_HOCANDCAUSE}) {
            // The tab is written whether or not a value follows, which keeps the later columns
            // under their headings.
            t.Append('\t');
            AppendText(t, a, i, true);
        }
        NewElem(std::string_view(label, 11), t.View());
    }
}

void CZynDecodeDeviceCallTraceGSMEricssonASCII::DecodeMeasurementRow() {
    if (m_pExp->m_WantTitle) m_pExp->m_Title = "Measurement Report"sv;
    if (!m_pExp->m_WantDetail) return;
    // The texts are appended piece by piece: a measurement row is the most
    // common line of a trace.
    m_pExp->m_Elems.reserve(m_pExp->m_Elems.size() + 24);
    if (IntValue(ATTR_ID_GSM_SERVMEASINVALID) == 1) NewElem("Validity", "Invalid measurements");
    const struct {
        std::string_view direction;
        std::string_view strength;
        std::string_view quality;
        std::string_view dtx;
        ZynAttrId attrs[5];  // level full, sub, quality full, sub, DTX
    } kDirections[] = {
        {"Uplink"sv, "Uplink Strength"sv, "Uplink Qaulity"sv, "Uplink DTX"sv,
         {ATTR_ID_GSM_ULRXLEVFULL, ATTR_ID_GSM_ULRXLEVSUB, ATTR_ID_GSM_ULRXQUALFULL, ATTR_ID_GSM_ULRXQUALSUB,
          ATTR_ID_GSM_ULDTXUSED}},
        {"Downlink"sv, "Downlink Strength"sv, "Downlink Qaulity"sv, "Downlink DTX"sv,
         {ATTR_ID_GSM_SERVRXLEVFULL, ATTR_ID_GSM_SERVRXLEVSUB, ATTR_ID_GSM_SERVRXQUALFULL,
          ATTR_ID_GSM_SERVRXQUALSUB, ATTR_ID_GSM_SERVDTXUSED}},
    };
    TextOut& t = m_Out;
    for (const auto& d : kDirections) {
        NewElem("Direction"sv, d.direction);
        NewElem(d.strength, TwoValues("RxLevFull: "sv, d.attrs[0], ",\t\tRxLevSub "sv, d.attrs[1]));
        NewElem(d.quality, TwoValues("RxQualFull: "sv, d.attrs[2], ",\t\t\tRxQualSub "sv, d.attrs[3]));
        NewElem(d.dtx, OneValue("DTX Used: "sv, d.attrs[4]));
    }

    // 0 here may also come from a field of 7, which DecodeField stores as 0.
    const int64_t n = IntValue(ATTR_ID_GSM_NBORNUM);
    if (n <= 0) {
        NewElem("Neighbors"sv, "No neighbor data"sv);
    } else {
        NewElem("Neighbors"sv, "Nbr\tKVal\tLVal\tRxLev\t\t\tCellId"sv);
        // Keeps the loop within the columns that the table defines and the label within one digit.
        const int count = n < kMaxNeighbours ? static_cast<int>(n) : kMaxNeighbours;
        for (int i = 1; i <= count; ++i) {
            char label[] = "Neighbor 0";  // the label, and its number as the text's start
            label[9] = static_cast<char>('0' + i);
            t.Clear();
            t.Append(label[9]);
            t.Append('\t');
            AppendText(t, ATTR_ID_GSM_NBORKVAL, i);
            t.Append('\t');
            AppendText(t, ATTR_ID_GSM_NBORLVAL, i);
            t.Append('\t');
            AppendText(t, ATTR_ID_GSM_NBORRXLEV, i);
            t.Append("\t    "sv);
            // Chosen per neighbour by the flag DecodeField wrote: a full cell id is shown as a
            // CGI, otherwise the NCC, BCC and BCCH that could be read.
            if (IntValue(ATTR_ID_GSM_ERIMTR_NBORCELLIDVALID, i) > 0) {
                const ZynAttrId cgi[] = {ATTR_ID_GSM_NBORMCC, ATTR_ID_GSM_NBORMNC, ATTR_ID_GSM_NBORLAC,
                                         ATTR_ID_GSM_NBORCI};
                AppendCgi(t, cgi, i, false);
            } else {
                t.Append("Unidentified Nbr - NCC: "sv);
                AppendText(t, ATTR_ID_GSM_ERIMTR_UNDEFNBORNCC, i);
                t.Append(", BCC "sv);
                AppendText(t, ATTR_ID_GSM_ERIMTR_UNDEFNBORBCC, i);
                t.Append(", BCCH "sv);
                AppendText(t, ATTR_ID_GSM_ERIMTR_UNDEFNBORBCCH, i);
            }
            NewElem(std::string_view(label, 10), t.View());
        }
    }
    // GetValue is called directly here, without the check for a data state that IntValue makes, so
    // m_pDS is tested first.
    const double bsPower =
        m_pDS && m_Values.GetValue(m_Read, ATTR_ID_GSM_BSPOWERACTUAL) == ZYS_OK ? m_Read.AsDouble() : 0.0;
    t.Clear();
    t.Append("BS Power Down: "sv);
    // Undoes the scaling of DecodeField: a stored -2.0 gives 4.
    AppendWithoutDecimals(t, bsPower * -2.0);
    t.Append(" dB, MS Power Control Level: "sv);
    AppendText(t, ATTR_ID_GSM_MSPOWERACTUAL, 0, true);
    NewElem("Power Levels"sv, t.View());
    NewElem("Timing Advance"sv, OneValue("Timing Advance Actual: "sv, ATTR_ID_GSM_SERVTAACTUAL));
}

// Puts the whole frequency list into one element. With 12 and 45 as the first two entries it reads
// "Frequency List: 12 45".
void CZynDecodeDeviceCallTraceGSMEricssonASCII::DecodeFrequencyHoppingRow() {
    if (m_pExp->m_WantTitle) m_pExp->m_Title = "Frequency Hopping Report";
    if (!m_pExp->m_WantDetail) return;
    TextOut& t = m_Out;
    t.Clear();
    t.Append("Frequency List:"sv);
    const int64_t n = IntValue(ATTR_ID_GSM_NUMINCELLCALIST);
    if (n <= 0) {
        t.Append(" Empty"sv);
    } else {
        // The stored length is limited to the number of ARFCN columns, so a larger value in the
        // data state does not lead past the list.
        const int count = n < kMaxCellAllocation ? static_cast<int>(n) : kMaxCellAllocation;
        for (int i = 1; i <= count; ++i) {
            t.Append(' ');
            AppendText(t, ATTR_ID_GSM_CELLCALIST, i);
        }
    }
    NewElem("Frequency List"sv, t.View());
}
