// The registration pattern every reader, decode-device and listener unit follows.
//
// A decode-device unit registers each of its device types with a static
// CZynDecodeDeviceFactoryHelper (ZYD_REGISTER_DEVICE_TYPE, or a table through
// ZydDeviceTypeRegistrar); a reader unit registers its file type with a static
// CDataFileFactoryHelper (ZYD_REGISTER_DATA_FILE). The objects are built while
// the module loads and are never destroyed or unregistered.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "CDataFile.h"
#include "CZynDecodeDevice.h"
#include "IZynSchemaAccessor.h"

// Create function of a decode-device unit: a new device of the requested type, or null.
template <class Device>
CZynDecodeDevice* ZydCreateDecodeDevice(const CZynDeviceTypeInfo& info) {
    return new (std::nothrow) Device(info);
}

// Create function of a reader unit: a new reader with no reference taken, or
// null when allocation or FinalConstruct fails.
template <class Reader>
CDataFile* ZydCreateDataFile() {
    Reader* reader = new (std::nothrow) Reader;
    if (!reader) return nullptr;
    if (reader->FinalConstruct() != 0) {
        delete reader;
        return nullptr;
    }
    return reader;
}

// One row of a device-type table, in the order of CZynDeviceTypeInfo.
struct ZydDeviceTypeRow {
    int16_t code;
    int16_t subType;
    int16_t technology;
    int16_t typeFlags;
    uint64_t streamFlags;
    const char* deviceName;
    const char* makerName;
    uint64_t extraFlags;
};

// Registers every row of a table with one create function.
class ZydDeviceTypeRegistrar {
public:
    ZydDeviceTypeRegistrar(const ZydDeviceTypeRow* rows, size_t count, ZynDecodeDeviceCreateFn create) {
        for (size_t i = 0; i < count; ++i) {
            const ZydDeviceTypeRow& r = rows[i];
            CZynDeviceTypeInfo info(r.code, r.subType, r.technology, r.typeFlags, r.streamFlags, r.deviceName,
                                    r.makerName, r.extraFlags);
            m_Helpers.emplace_back(info, create, true, "");
        }
    }

private:
    std::vector<CZynDecodeDeviceFactoryHelper> m_Helpers;
};

#define ZYD_REGISTER_DEVICE_TYPE(var, code, subType, technology, typeFlags, streamFlags, deviceName, makerName, \
                                 extraFlags, createFn)                                                          \
    static CZynDecodeDeviceFactoryHelper var(                                                                   \
        CZynDeviceTypeInfo((code), (subType), (technology), (typeFlags), (streamFlags), (deviceName),          \
                           (makerName), (extraFlags)),                                                          \
        (createFn), true, "")

#define ZYD_REGISTER_DATA_FILE(var, name, extensions, flags, createFn) \
    static CDataFileFactoryHelper var((name), (extensions), (flags), (createFn), true, "", 3)

// Binds one attribute name to its identifier through the host's schema.
inline ZynAttrId ZydBindAttribute(const char* name) { return GetSchemaDefsDynamic()->GetAttributeId(name); }
