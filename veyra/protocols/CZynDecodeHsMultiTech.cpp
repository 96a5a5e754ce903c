#include "CZynDecodeHsMultiTech.h"

CZynDecodeHsMultiTech::CZynDecodeHsMultiTech(const CZynDeviceTypeInfo& info) : CZynDecodeHandset(info) {}

CZynDecodeHsMultiTech::~CZynDecodeHsMultiTech() = default;

ZysRetc CZynDecodeHsMultiTech::PrepareDataState(IZynDataState* ds, const IZynSchemaAccessor* schema,
                                                unsigned long flags, IZydCellRefs_File* cellFile) {
    return CZynDecodeDevice::PrepareDataState(ds, schema, flags, cellFile);
}

ZysRetc CZynDecodeHsMultiTech::GetMsgBrowseGroupDefn(CZynMsgBrowseGroupDefn& defn) {
    return CZynDecodeDevice::GetMsgBrowseGroupDefn(defn);
}
