// The GSM decode-device bases: the GSM handset base with its serving-site
// look-up and the GSM call-trace base.
#include "CZynDecodeHsGSM.h"
#include "GSMLayer3Internal.h"
#include "IZynSchemaAccessor.h"

using namespace veyra::gsm;

namespace {

// The message classes of the GSM bases (colours 0x00BBGGRR).
const CZynDeviceMsgClassInfo kGsmClasses[] = {
    {"Idle Mode Measurements", GSM_MSGCLASS_IDLE_MEAS, 1, 0x00008000, 0, "", -1, 0},
    {"Dedicated Mode Measurements", GSM_MSGCLASS_DEDICATED_MEAS, 1, 0x00800000, 0, "", -1, 0},
    {"System Information (BCCH)", GSM_MSGCLASS_SYSINFO_BCCH, 1, 0x00808000, 0, "", -1, 0},
    {"System Information (SACCH)", GSM_MSGCLASS_SYSINFO_SACCH, 1, 0x00C08000, 0, "", -1, 0},
    {"Paging", GSM_MSGCLASS_PAGING, 1, 0x00008080, 0, "", -1, 0},
    {"Layer 3 RR Downlink", GSM_MSGCLASS_RR_DL, 1, 0x00FF0000, 0, "", -1, 0},
    {"Layer 3 RR Uplink", GSM_MSGCLASS_RR_UL, 1, 0x000000FF, 0, "", -1, 0},
    {"Layer 3 CC Downlink", GSM_MSGCLASS_CC_DL, 1, 0x00C00000, 0, "", -1, 0},
    {"Layer 3 CC Uplink", GSM_MSGCLASS_CC_UL, 1, 0x000000C0, 0, "", -1, 0},
    {"Layer 3 Other Downlink", GSM_MSGCLASS_OTHER_L3_DL, 1, 0x00800080, 0, "", -1, 0},
    {"Layer 3 Other Uplink", GSM_MSGCLASS_OTHER_L3_UL, 1, 0x00008080, 0, "", -1, 0},
    {"Channel Request", GSM_MSGCLASS_CHANNEL_REQUEST, 1, 0x000080FF, 0, "", -1, 0},
    {"Immediate Assignment", GSM_MSGCLASS_IMMEDIATE_ASSIGNMENT, 1, 0x00FF8000, 0, "", -1, 0},
    {"No Service", GSM_MSGCLASS_NO_SERVICE, 1, 0x00404040, 0, "", -1, 0},
};

// Appends the rows of kGsmClasses whose id the array does not hold yet. An entry already there
// wins over the table row, so a second call on the same array adds nothing.
void AddGsmClasses(CZynMsgClassInfoArray& classes) {
    for (const CZynDeviceMsgClassInfo& row : kGsmClasses) {
        bool held = false;
        for (const auto& c : classes)
            if (c.m_ClassId == row.m_ClassId) held = true;
        if (!held) classes.push_back(row);
    }
}

// Builds one browse group for the trigger attribute and stores it in defn. Each pair in shown
// gives the attribute and the text put before its value; an empty list gives a group without
// further attributes or labels.
void AddGroup(CZynMsgBrowseGroupDefn& defn, ZynAttrId trigger, const char* name,
              std::initializer_list<std::pair<ZynAttrId, const char*>> shown) {
    CZynMsgBrowseGroup g;
    g.m_Kind = 1;
    g.m_TriggerAttrs.push_back(trigger);
    g.m_TriggerValues.push_back(0);
    g.m_Name = name;
    // The three lists grow in step, so index i in m_FurtherAttrs, m_FurtherValues and m_Labels
    // refers to the same attribute. Adding to one of them alone would break that match.
    for (const auto& s : shown) {
        g.m_FurtherAttrs.push_back(s.first);
        g.m_FurtherValues.push_back(1);
        CZynBrowseLabelItem label;
        label.m_FirstPrefix = s.second;
        label.m_NextPrefix = ", ";
        label.m_AttrId = s.first;
        g.m_Labels.push_back(label);
    }
    // The key is built from the trigger and 0, so a later call with the same trigger id replaces
    // the earlier group instead of adding a second one.
    defn.m_Groups[CZynMsgBrowseGroupDefn::Key(trigger, 0)] = std::move(g);
}

// Shared tail of both GetCellSiteName overloads: turns a found cell into its site name and a cell
// id text. A null cell, meaning the search found nothing, gives false and leaves both strings as
// they were.
bool SiteOf(const IZydCellRef* cell, std::string& siteName, std::string& cellId) {
    if (!cell) return false;
    siteName = cell->GetSiteName();
    std::string ci;
    // "CellID" is asked for only when the cell has no "CI" property. With neither, the decimal
    // sector handle stands in, so cellId is set whenever true is returned.
    if (cell->GetProperty("CI", ci) || cell->GetProperty("CellID", ci))
        cellId = ci;
    else
        cellId = std::to_string(cell->GetSectorHandle());
    return true;
}

}  // namespace

// ---- CZynDecodeHsGSM ----

CZynDecodeHsGSM::CZynDecodeHsGSM(const CZynDeviceTypeInfo& info) : CZynDecodeHandset(info) {}
CZynDecodeHsGSM::~CZynDecodeHsGSM() = default;

// The base decodes no message itself: it answers ZYS_NOT_HANDLED for each one and touches neither
// the data state nor the expanded message.
ZysRetc CZynDecodeHsGSM::DecodeMessage(const CZynGenericHsMessage&, IZynDataState*, CZynExpandedMessage&,
                                       IZydCellRefs_Search*) {
    return ZYS_NOT_HANDLED;
}

// The handset base runs first and its result is what the caller gets. The identifiers are bound
// even when that result reports a failure.
ZysRetc CZynDecodeHsGSM::PrepareDataState(IZynDataState* ds, const IZynSchemaAccessor* schema, unsigned long flags,
                                          IZydCellRefs_File* cellFile) {
    const ZysRetc rc = CZynDecodeHandset::PrepareDataState(ds, schema, flags, cellFile);
    (void)Attrs();  // bind the library's identifiers before the first message
    return rc;
}

// The GSM rows go in first, so they stand ahead of what the handset base appends. The id check in
// AddGsmClasses covers only entries present before it runs.
void CZynDecodeHsGSM::GetSupportedMsgClassInfo(CZynMsgClassInfoArray& classes) {
    AddGsmClasses(classes);
    CZynDecodeHandset::GetSupportedMsgClassInfo(classes);
}

// The base fills defn first, so a GSM group with the same trigger key replaces the base's one. The
// base's result is not passed on; the return is ZYS_OK in each case.
ZysRetc CZynDecodeHsGSM::GetMsgBrowseGroupDefn(CZynMsgBrowseGroupDefn& defn) {
    CZynDecodeHandset::GetMsgBrowseGroupDefn(defn);
    const L3Attrs& a = Attrs();
    AddGroup(defn, a.OutgoingSetupOk, "MBG_OUTGOING_CALL_SETUP_OK", {});
    AddGroup(defn, a.IncomingSetupOk, "MBG_INCOMING_CALL_SETUP_OK", {});
    AddGroup(defn, a.CallReleased, "MBG_CALL_RELEASED", {{a.CcCause, "CC Cause: "}});
    // Labels keep the order of this list: the CC cause is entry 0 and the RR cause entry 1 of the
    // group.
    AddGroup(defn, a.CallDropped, "MBG_CALL_DROPPED", {{a.CcCause, "CC Cause: "}, {a.RrCause, "RR Cause: "}});
    AddGroup(defn, a.HandoffOk, "MBG_HANDOVER_OK", {});
    AddGroup(defn, a.HandoffFail, "MBG_HANDOVER_FAIL", {{a.RrCause, "RR Cause: "}});
    AddGroup(defn, a.AssignmentOk, "MBG_ASSIGNMENT_OK", {});
    AddGroup(defn, a.AssignmentFail, "MBG_ASSIGNMENT_FAIL", {{a.RrCause, "RR Cause: "}});
    AddGroup(defn, a.LocUpdOk, "MBG_LOCATION_UPDATE_OK", {});
    AddGroup(defn, a.LocUpdFail, "MBG_LOCATION_UPDATE_FAIL", {{a.MmCause, "MM Cause: "}});
    return ZYS_OK;
}

// Finds the cell by channel and BSIC, with the message's position handed to the search because
// channels are reused across a network. A negative bcch means no channel is known and ends the
// look-up; bsic is not checked here, and the neighbour table passes -1 when it has none.
bool CZynDecodeHsGSM::GetCellSiteName(IZynDataState* ds, IZydCellRefs_Search* cells, const CZynExpandedMessage& exp,
                                      int bcch, int bsic, std::string& siteName, std::string& cellId) {
    (void)ds;
    if (!cells || bcch < 0) return false;
    return SiteOf(cells->FindCellByChannel(bcch, bsic, exp.m_PosX, exp.m_PosY), siteName, cellId);
}

// Finds the cell by its full identity. A CI is unique only within its location area, so the
// serving MCC, MNC and LAC are taken from the data state, which therefore must already hold them.
bool CZynDecodeHsGSM::GetCellSiteName(IZynDataState* ds, IZydCellRefs_Search* cells, const CZynExpandedMessage& exp,
                                      int ci, std::string& siteName, std::string& cellId) {
    (void)exp;
    if (!cells || !ds || ci < 0) return false;
    const L3Attrs& a = Attrs();
    int64_t mcc = 0, mnc = 0, lac = 0;
    // Succeeds only when the read returns 0 and the result really holds a value; otherwise v keeps
    // its 0.
    auto latest = [ds](ZynAttrId id, int64_t& v) {
        ZynRetVal r;
        if (ds->GetValue(r, id) != 0 || !r.IsHeld()) return false;
        v = r.AsInt64();
        return true;
    };
    // One missing part ends the look-up. Going on would search with a 0 in its place and could
    // name a different cell.
    if (!latest(a.ServMcc, mcc) || !latest(a.ServMnc, mnc) || !latest(a.ServLac, lac)) return false;
    return SiteOf(cells->FindCellByGlobalId(static_cast<int32_t>(mcc), static_cast<int32_t>(mnc),
                                            static_cast<int32_t>(lac), ci),
                  siteName, cellId);
}

// ---- CZynDecodeDeviceCallTraceGSM ----

CZynDecodeDeviceCallTraceGSM::CZynDecodeDeviceCallTraceGSM(const CZynDeviceTypeInfo& info) : CZynDecodeDevice(info) {}
CZynDecodeDeviceCallTraceGSM::~CZynDecodeDeviceCallTraceGSM() = default;

// The cell file is stored before the call below because PrepareDataStateCallTrace has no parameter
// for it and reads m_pCellFile instead.
ZysRetc CZynDecodeDeviceCallTraceGSM::PrepareDataState(IZynDataState* ds, const IZynSchemaAccessor* schema,
                                                       unsigned long flags, IZydCellRefs_File* cellFile) {
    m_pCellFile = cellFile;
    return PrepareDataStateCallTrace(ds, schema, flags);
}

// Called directly, this uses whatever cell file PrepareDataState stored last. Unlike in the
// handset base, the identifiers are bound before the base class runs.
ZysRetc CZynDecodeDeviceCallTraceGSM::PrepareDataStateCallTrace(IZynDataState* ds, const IZynSchemaAccessor* schema,
                                                                unsigned long flags) {
    (void)Attrs();
    return CZynDecodeDevice::PrepareDataState(ds, schema, flags, m_pCellFile);
}

// Same order as in the handset base: GSM rows first, then those of the general device base.
void CZynDecodeDeviceCallTraceGSM::GetSupportedMsgClassInfo(CZynMsgClassInfoArray& classes) {
    AddGsmClasses(classes);
    CZynDecodeDevice::GetSupportedMsgClassInfo(classes);
}

// Adds the switch-side handover and assignment groups to those of the device base. Their trigger
// ids are looked up by name on each call, while the RR cause shown with failures comes from
// Attrs().
ZysRetc CZynDecodeDeviceCallTraceGSM::GetMsgBrowseGroupDefn(CZynMsgBrowseGroupDefn& defn) {
    CZynDecodeDevice::GetMsgBrowseGroupDefn(defn);
    IZynSchemaAccessor2* schema = GetSchemaDefsDynamic();
    const ZynAttrId rr = Attrs().RrCause;
    AddGroup(defn, schema->GetAttributeId("ATTR_ID_GSM_SWITCH_HANDOFF_OK"), "MBG_SWITCH_HANDOVER_OK", {});
    AddGroup(defn, schema->GetAttributeId("ATTR_ID_GSM_SWITCH_HANDOFF_FAIL"), "MBG_SWITCH_HANDOVER_FAIL",
             {{rr, "RR Cause: "}});
    AddGroup(defn, schema->GetAttributeId("ATTR_ID_GSM_SWITCH_ASSIGNMENT_OK"), "MBG_SWITCH_ASSIGNMENT_OK", {});
    AddGroup(defn, schema->GetAttributeId("ATTR_ID_GSM_SWITCH_ASSIGNMENT_FAIL"), "MBG_SWITCH_ASSIGNMENT_FAIL",
             {{rr, "RR Cause: "}});
    return ZYS_OK;
}
