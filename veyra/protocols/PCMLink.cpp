// The PCM-link decode device: data frames whose payload is an Abis RSL
// message, bare or in a LAPD frame.
#include "CZynDecodeDevicePCMLinkGSM.h"

#include <cstdio>

#include "CZynGenericHsMessage.h"
#include "ZypGSMAbis.h"
#include "protocols/ProtoCommon.h"

using namespace veyra::proto;

CZynDecodeDevicePCMLinkGSM::CZynDecodeDevicePCMLinkGSM(const CZynDeviceTypeInfo& info) : CZynDecodeDevice(info) {}

CZynDecodeDevicePCMLinkGSM::~CZynDecodeDevicePCMLinkGSM() = default;

ZysRetc CZynDecodeDevicePCMLinkGSM::DecodeMessage(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                                   CZynExpandedMessage& exp, IZydCellRefs_Search* cells) {
    DecodeDataFrameAbisInterface(msg, ds, exp, cells, this, 0);
    return ZYS_OK;
}

ZysRetc CZynDecodeDevicePCMLinkGSM::PrepareDataState(IZynDataState* ds, const IZynSchemaAccessor* schema,
                                                      unsigned long flags, IZydCellRefs_File* cellFile) {
    return CZynDecodeDevice::PrepareDataState(ds, schema, flags, cellFile);
}

ZysRetc CZynDecodeDevicePCMLinkGSM::DecodeDataFrameAbisInterface(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                                                  CZynExpandedMessage& exp,
                                                                  IZydCellRefs_Search* cells,
                                                                  CZynDecodeDevice* device, int frameOffset) {
    const size_t total = msg.GetMsgLen();
    if (frameOffset < 0 || static_cast<size_t>(frameOffset) > total) {
        Title(exp, "PCM link frame");
        Line(exp, "PCM link frame: offset %d outside the message of %zu octets", frameOffset, total);
        return ZYS_END_OR_LENGTH;
    }
    const uint8_t* f = msg.GetBuf() + frameOffset;
    const size_t n = total - static_cast<size_t>(frameOffset);
    if (n < 4) {
        Title(exp, "PCM link frame");
        Line(exp, "PCM link frame: header truncated (%zu of 4 octets)%s%s", n, n ? ": " : "", Hex(f, n).c_str());
        return ZYS_END_OR_LENGTH;
    }
    const int kind = (f[0] << 8) | f[1];
    const int link = (f[2] << 8) | f[3];
    const int technology = device ? device->GetTypeInfo().TechnologyCode : m_TypeInfo.TechnologyCode;
    const uint8_t* p = f + 4;
    size_t len = n - 4;
    if (kind == 0x0002) {
        // LAPD: address (SAPI, C/R, EA; TEI, EA), control (I and S frames 2 octets, U frames 1)
        if (len < 3) {
            Title(exp, "PCM link LAPD frame");
            Line(exp, "PCM link %d: LAPD frame truncated: %s", link, Hex(p, len).c_str());
            return ZYS_END_OR_LENGTH;
        }
        const int sapi = p[0] >> 2, tei = p[1] >> 1;
        const bool uFrame = (p[2] & 0x03) == 0x03;
        const size_t head = uFrame ? 3 : 4;
        if (len < head) {
            Title(exp, "PCM link LAPD frame");
            Line(exp, "PCM link %d: LAPD frame truncated: %s", link, Hex(p, len).c_str());
            return ZYS_END_OR_LENGTH;
        }
        const bool iFrame = (p[2] & 0x01) == 0;
        Line(exp, "PCM link %d: LAPD %s frame, SAPI %d, TEI %d, %zu octets", link,
             iFrame ? "I" : uFrame ? "U" : "S", sapi, tei, len - head);
        if (!iFrame && !(uFrame && (p[2] & 0xEF) == 0x03)) {  // only I and UI frames carry a message
            Title(exp, "PCM link LAPD %s frame", uFrame ? "U" : "S");
            return ZYS_OK;
        }
        p += head;
        len -= head;
        if (sapi != 0) {
            Title(exp, "PCM link LAPD frame, SAPI %d", sapi);
            if (len) Line(exp, "%s", Hex(p, len).c_str());
            return ZYS_OK;
        }
    } else if (kind != 0x0001) {
        Title(exp, "PCM link frame kind %d", kind);
        Line(exp, "PCM link %d: frame kind %d not decoded: %s", link, kind, Hex(p, len).c_str());
        return ZYS_OK;
    }
    return DecodeAbisRslMessage(p, len, ds, exp, cells, technology);
}
