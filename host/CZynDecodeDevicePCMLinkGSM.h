// The host's PCM-link decode device: data frames taken from a PCM (E1/T1)
// link, whose signalling frames carry Abis RSL messages.
//
// Frame layout: a 4-octet frame header, then the frame's payload.
//   octets 0-1  frame kind, big-endian: 0x0001 an RSL message (message
//               discriminator first); 0x0002 a LAPD frame (2-octet address,
//               1- or 2-octet control field) whose information field is an
//               RSL message; any other kind is shown as hex.
//   octets 2-3  timeslot / link number, big-endian (0 when not given).
#pragma once

#include <cstddef>
#include <cstdint>

#include "CZynDecodeDevice.h"

class CZynDecodeDevicePCMLinkGSM : public CZynDecodeDevice {
public:
    explicit CZynDecodeDevicePCMLinkGSM(const CZynDeviceTypeInfo& info);
    ~CZynDecodeDevicePCMLinkGSM() override;

    // The whole message is one frame (DecodeDataFrameAbisInterface at offset 0).
    ZysRetc DecodeMessage(const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                          IZydCellRefs_Search* cells) override;
    // The base's preparation.
    ZysRetc PrepareDataState(IZynDataState* ds, const IZynSchemaAccessor* schema, unsigned long flags,
                             IZydCellRefs_File* cellFile) override;

    // Decodes the frame that starts at byte frameOffset of the message: the
    // RSL message it carries through DecodeAbisRslMessage (texts, values),
    // with the device's technology code (of `device` when given, else this
    // one's). A frame shorter than its header, or of another kind, is shown
    // as hex with a line that says why. ZYS_OK, ZYS_END_OR_LENGTH when the
    // frame or its message is truncated.
    ZysRetc DecodeDataFrameAbisInterface(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                         CZynExpandedMessage& exp, IZydCellRefs_Search* cells,
                                         CZynDecodeDevice* device, int frameOffset = 0);
};
