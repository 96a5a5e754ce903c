// The GSM decode-device bases of the host: the phone and handset bases, the
// GSM handset base (with the serving-site look-up) and the GSM call-trace base.
#pragma once

#include <cstdint>
#include <string>

#include "CZynDecodeDevice.h"
#include "CZynGSMLayer3Msg.h"

// Base of every device that decodes what a phone reports.
class CZynDecodeDevicePhone : public CZynDecodeDevice {
public:
    explicit CZynDecodeDevicePhone(const CZynDeviceTypeInfo& info) : CZynDecodeDevice(info) {}
};

// Base of every test-handset device.
class CZynDecodeHandset : public CZynDecodeDevicePhone {
public:
    explicit CZynDecodeHandset(const CZynDeviceTypeInfo& info) : CZynDecodeDevicePhone(info) {}
};

// Message classes the GSM bases publish (the layer-3 decoders choose among them).
enum : int32_t {
    GSM_MSGCLASS_IDLE_MEAS = 1,
    GSM_MSGCLASS_DEDICATED_MEAS = 2,
    GSM_MSGCLASS_SYSINFO_BCCH = 3,
    GSM_MSGCLASS_SYSINFO_SACCH = 4,
    GSM_MSGCLASS_PAGING = 5,
    GSM_MSGCLASS_RR_DL = 7,
    GSM_MSGCLASS_RR_UL = 8,
    GSM_MSGCLASS_CC_DL = 9,
    GSM_MSGCLASS_CC_UL = 10,
    GSM_MSGCLASS_OTHER_L3_DL = 11,
    GSM_MSGCLASS_OTHER_L3_UL = 12,
    GSM_MSGCLASS_CHANNEL_REQUEST = 13,
    GSM_MSGCLASS_IMMEDIATE_ASSIGNMENT = 14,
    GSM_MSGCLASS_NO_SERVICE = 15
};

// The GSM test-handset base.
class CZynDecodeHsGSM : public CZynDecodeHandset {
public:
    explicit CZynDecodeHsGSM(const CZynDeviceTypeInfo& info);
    ~CZynDecodeHsGSM() override;

    // The GSM base decodes no record of its own: ZYS_NOT_HANDLED, so that the
    // device decodes every record itself.
    ZysRetc DecodeMessage(const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                          IZydCellRefs_Search* cells) override;
    // The base preparation, then the handset starts with no mode held.
    ZysRetc PrepareDataState(IZynDataState* ds, const IZynSchemaAccessor* schema, unsigned long flags,
                             IZydCellRefs_File* cellFile) override;
    // The GSM message classes (GSM_MSGCLASS_*, and 167 "Other Message Types").
    void GetSupportedMsgClassInfo(CZynMsgClassInfoArray& classes) override;
    // Browse groups on the events that the layer-3 library writes: call set-up,
    // release and drop, handover, assignment, location update.
    ZysRetc GetMsgBrowseGroupDefn(CZynMsgBrowseGroupDefn& defn) override;

    // The likely serving site of a channel (BCCH, BSIC as NCC*10+BCC or -1):
    // the nearest database cell on that channel to the message's position
    // (the expanded message's position, anywhere when it has none). siteName
    // gets the site's name, cellId the cell's "CI" property (or its sector
    // handle). False (texts left as they were) when nothing is found or no
    // cell search is given.
    static bool GetCellSiteName(IZynDataState* ds, IZydCellRefs_Search* cells, const CZynExpandedMessage& exp,
                                int bcch, int bsic, std::string& siteName, std::string& cellId);
    // The same by cell identity: the serving MCC, MNC and LAC held in the data
    // state (GetLastValue) with this CI.
    static bool GetCellSiteName(IZynDataState* ds, IZydCellRefs_Search* cells, const CZynExpandedMessage& exp,
                                int ci, std::string& siteName, std::string& cellId);
};

// The GSM call-trace base.
class CZynDecodeDeviceCallTraceGSM : public CZynDecodeDevice {
public:
    explicit CZynDecodeDeviceCallTraceGSM(const CZynDeviceTypeInfo& info);
    ~CZynDecodeDeviceCallTraceGSM() override;

    // Keeps the cell-reference file and hands over to PrepareDataStateCallTrace.
    ZysRetc PrepareDataState(IZynDataState* ds, const IZynSchemaAccessor* schema, unsigned long flags,
                             IZydCellRefs_File* cellFile) override;
    // The call-trace preparation: the base's CZynDecodeDevice::PrepareDataState
    // with the cell-reference file kept (null when none). Devices override it.
    virtual ZysRetc PrepareDataStateCallTrace(IZynDataState* ds, const IZynSchemaAccessor* schema,
                                              unsigned long flags);
    // The GSM message classes, as CZynDecodeHsGSM publishes them.
    void GetSupportedMsgClassInfo(CZynMsgClassInfoArray& classes) override;
    // Browse groups on the switch events: call released and dropped,
    // handover and assignment success and failure.
    ZysRetc GetMsgBrowseGroupDefn(CZynMsgBrowseGroupDefn& defn) override;

protected:
    IZydCellRefs_File* m_pCellFile = nullptr;
};
