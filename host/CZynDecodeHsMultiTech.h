// The host's multi-technology handset decode-device base: the base of the
// decode devices of test systems that log several technologies (AMPS/IS-136,
// CDMA, EV-DO, iDEN, GSM, UMTS, LTE) through one device.
#pragma once

#include "CZynDecodeDevice.h"
#include "CZynDecodeHsGSM.h"

class CZynDecodeHsMultiTech : public CZynDecodeHandset {
public:
    explicit CZynDecodeHsMultiTech(const CZynDeviceTypeInfo& info);
    ~CZynDecodeHsMultiTech() override;

    // Keeps the data state and the schema, as the device base does.
    ZysRetc PrepareDataState(IZynDataState* ds, const IZynSchemaAccessor* schema, unsigned long flags,
                             IZydCellRefs_File* cellFile) override;
    // The browse groups every multi-technology handset offers (none of its
    // own yet); derived devices add theirs after calling it. Returns 0.
    ZysRetc GetMsgBrowseGroupDefn(CZynMsgBrowseGroupDefn& defn) override;
};
