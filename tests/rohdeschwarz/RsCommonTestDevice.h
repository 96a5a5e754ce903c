// A test-only Rohde & Schwarz decode device: the decode-device base plus the
// common record decoder, offering each record to DecodeCommonRecord the way
// the product's Rohde & Schwarz devices do.
#pragma once

#include "CZynDecodeDevice.h"
#include "rohdeschwarz/CZynDecodeHsRohdeSchwarz.h"

class RsCommonTestDevice : public CZynDecodeDevice, public CZynDecodeHsRohdeSchwarz {
public:
    explicit RsCommonTestDevice(const CZynDeviceTypeInfo& info = CZynDeviceTypeInfo(
                                    1103, 0, 0, 0, 0x10000800, "RS ", "Rhode&Schwarz", 0))
        : CZynDecodeDevice(info) {}

    ZysRetc DecodeMessage(const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                          IZydCellRefs_Search* cells) override {
        const ZysRetc base = CZynDecodeDevice::DecodeMessage(msg, ds, exp, cells);
        if (base == ZYS_OK) return ZYS_OK;
        return DecodeCommonRecord(msg, ds, exp, cells);
    }

    // The decoder's carried state, for checks of the initial values.
    int32_t DqaJobState() const { return m_DqaJobState; }
    bool AppLayerActive() const { return m_AppLayerActive; }
    int32_t DqaJobResult() const { return m_DqaJobResult; }
    int32_t UdpUlPacketSize() const { return m_UdpUlPacketSize; }
    int32_t UdpDlPacketSize() const { return m_UdpDlPacketSize; }
    int64_t UdpUlLastTime() const { return m_UdpUlLastTime; }
    int64_t UdpDlLastTime() const { return m_UdpDlLastTime; }
};
