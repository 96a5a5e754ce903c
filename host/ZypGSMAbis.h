// The host's Abis library (radio signalling link between BTS and BSC, the
// RSL messages of 3GPP TS 48.058): decode functions that the binary frame
// interpreter calls on single elements, the level helper of the measurement
// decoders, a whole-message decoder and the standard's names.
//
// Rules every operation keeps:
// - Nothing is read outside the message. An element that does not fit is not
//   read: a decode function then returns the position it was given, so the
//   interpreter reads (and reports) the row itself; the message decoder stops
//   at it, keeps what it decoded and adds a line saying the message is
//   truncated.
// - Nothing is written into a null or read-only data state; texts are still
//   built. Attributes are bound by name through the host's schema.
// - Decode functions add their text to the detail as lines that begin with a
//   line end (when the detail does not already end one) and the expanded
//   message's indent, so that they join the interpreter's own lines.
// - Embedded layer-3 messages go to the GSM layer-3 library
//   (CZynGSMLayer3Msg::ExpandMsg), one indent level deeper.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "CZynFrameSegment.h"
#include "ZynTypes.h"

class CZynGenericHsMessage;
class CZynExpandedMessage;
class CZynDecodeDevice;
class IZynDataState;
class IZydCellRefs_Search;

// ---- decode functions of the binary interpreter (ZynFrameDecodeFn) ----
// Each reads the element that starts at the (byte-aligned) bit position,
// identifier octet first, and returns the bit position after it.

// Channel Number (0x01, 2 octets): the channel (C-bits) and timeslot. Writes
// ATTR_ID_GSM_ABIS_TDMA_CHAN_TYPE (the C-bits) and ATTR_ID_GSM_ABIS_TDMA_TS.
int32_t DecodeChannelNumber(int32_t bitPosition, const CZynFrameSegmentStruct& row, const CZynGenericHsMessage& msg,
                            IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice* device,
                            IZydCellRefs_Search* cells);
// Encryption Information (0x07, TLV): the algorithm ("A5/1", ...) and the key octets.
int32_t DecodeEncryptionInfo(int32_t bitPosition, const CZynFrameSegmentStruct& row,
                             const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                             CZynDecodeDevice* device, IZydCellRefs_Search* cells);
// Uplink Measurements (0x19, TLV): DTX, RxLev full/sub, RxQual full/sub.
// Writes ATTR_ID_GSM_DLDTXUSED, ATTR_ID_GSM_ULRXLEVFULL, ATTR_ID_GSM_ULRXLEVSUB
// (the coded levels 0..63), ATTR_ID_GSM_ULRXQUALFULL, ATTR_ID_GSM_ULRXQUALSUB
// (0..7), shows the levels also in dBm, then calls CalcULDLRxLevRxQual.
int32_t UplinkMeasurementsCP(int32_t bitPosition, const CZynFrameSegmentStruct& row,
                             const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                             CZynDecodeDevice* device, IZydCellRefs_Search* cells);
// L3 Information (0x0B, 16-bit length): the layer-3 message it carries,
// decoded by the GSM layer-3 library (apply 1: it belongs to the traced call).
int32_t AirGSML3InfoAbis(int32_t bitPosition, const CZynFrameSegmentStruct& row, const CZynGenericHsMessage& msg,
                         IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice* device,
                         IZydCellRefs_Search* cells);

// The level of each direction in use, from the measurement values that the
// current message wrote: the sub value where DTX is used on that direction,
// else the full value. Writes ATTR_ID_GSM_SERVRXLEV_EITHER (the downlink level
// in use, in the form the measurement wrote it: dBm from the layer-3 library,
// the coded 0..63 from field tables) when the current message holds a
// downlink level; the downlink DTX flag is ATTR_ID_GSM_DLDTXUSED.
// Nothing for a null or read-only data state.
void CalcULDLRxLevRxQual(IZynDataState* ds);

// ---- whole messages ----
// Decodes one RSL message (message discriminator first) of `length` bytes:
// the title gets "Abis <message name>" (and the name of an embedded layer-3
// message), the detail one line per element, the values go to the data
// state (ATTR_ID_GSM_ABIS_MSG_GROUP, ATTR_ID_GSM_ABIS_MSG_CODE, the element
// attributes above, causes, powers, timing advance, ATTR_ID_HANDSETMODE
// dedicated on a Channel Activation: GSM_HSMODE_DEDICATED_TRAFFIC for a TCH,
// _SIGNALLING for an SDCCH). Layer-3 messages of dedicated channels are
// expanded with apply 1, those of BCCH, CCCH and SACCH filling with apply 0.
// Unknown element layouts stop the walk and show the rest as hex.
// technology: the device's technology code
// for the layer-3 library. ZYS_OK, or ZYS_END_OR_LENGTH when truncated.
ZysRetc DecodeAbisRslMessage(const uint8_t* bytes, size_t length, IZynDataState* ds, CZynExpandedMessage& exp,
                             IZydCellRefs_Search* cells, int technology = 0);

// ---- names (3GPP TS 48.058) ----
// Display name of a message ("Channel Activation"); discriminator is the
// whole first octet (the transparency bit is ignored). Null when not listed.
const char* GetAbisMessageName(int discriminator, int messageType);
// Name of a message group ("Dedicated Channel Management"), null when not listed.
const char* GetAbisMessageGroupName(int discriminator);
// Display name of an element ("Channel Number"); null when not listed.
const char* GetAbisElementName(int iei);
// Cause value text (9.3.26, "radio link failure"); null when not listed.
const char* GetAbisCauseText(int cause);
// Channel Number octet as text: "TCH/F + ACCH, TS 0", "SDCCH/8 + ACCH (2), TS 1".
std::string GetAbisChannelNumberText(uint8_t channelNumber);
