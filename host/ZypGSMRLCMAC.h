// The host's GPRS/EGPRS RLC/MAC library (3GPP TS 44.060): radio blocks (MAC
// header, RLC data block headers, RLC/MAC control messages) and the
// access-burst messages (packet control acknowledgement, EGPRS packet
// channel request).
//
// Rules: nothing is read past the message; a block that ends inside a field
// keeps what was decoded and adds a line saying it is truncated (result
// ZYS_END_OR_LENGTH); the bits not decoded are shown as hex; nothing is
// written into a null or read-only data state. Lines begin with the expanded
// message's indent and end with its LineEnd().
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZynTypes.h"

class CZynGenericHsMessage;
class CZynExpandedMessage;
class CZynDecodeDevice;
class IZynDataState;
class IZydCellRefs_Search;

// Decodes the radio block that starts at byte `byteOffset` of the message.
// uplink: the block was sent by the mobile. The title gets "RLC/MAC UL|DL
// <message name>" (or "RLC/MAC UL|DL Data Block") when wanted. Writes
// ATTR_ID_GPRS_RMAC_UL_CS_ACTUAL / ATTR_ID_EGPRS_RMAC_UL_CS_ACTUAL (the
// coding scheme a Packet Uplink Ack/Nack commands, CS-n / MCS-n as n).
ZysRetc DecodeMACHeaderAndRLC(CZynDecodeDevice* device, const CZynGenericHsMessage& msg, IZynDataState* ds,
                              CZynExpandedMessage& exp, IZydCellRefs_Search* cells, int byteOffset, bool uplink);
// Packet Control Acknowledgement in an access burst, 8-bit or 11-bit format,
// starting at bit `bitOffset`. bitsRead, when given, gets the bits read.
ZysRetc DecodeRLCPacketCtrlAck8Bit(const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                                   CZynDecodeDevice* device, IZydCellRefs_Search* cells, long bitOffset,
                                   bool uplink, long* bitsRead = nullptr);
ZysRetc DecodeRLCPacketCtrlAck11Bit(const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                                    CZynDecodeDevice* device, IZydCellRefs_Search* cells, long bitOffset,
                                    bool uplink, long* bitsRead = nullptr);
// EGPRS Packet Channel Request (11 bits from bit `bitOffset`): the access
// type and its fields.
ZysRetc DecodeRLCEGPRSPacketChannelReq(const CZynGenericHsMessage& msg, IZynDataState* ds,
                                       CZynExpandedMessage& exp, CZynDecodeDevice* device,
                                       IZydCellRefs_Search* cells, long bitOffset, bool uplink,
                                       long* bitsRead = nullptr);

// Display name of an RLC/MAC control message (6-bit message type); null when
// the standard lists none.
const char* GetRlcMacMessageName(bool uplink, int messageType);
