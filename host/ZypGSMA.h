// The host's A-interface library (BSS to MSC, 3GPP TS 48.008): BSSMAP
// messages and elements, DTAP, and the cell identifier list that the binary
// interpreter hands over as an element.
//
// The rules of ZypGSMAbis.h hold here too: bounded reads, truncated
// elements stop the walk with a line saying so, nothing written into a null or
// read-only data state, embedded layer-3 messages (Layer 3 Information,
// DTAP) go to the GSM layer-3 library, elements not decoded show as hex.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CZynFrameSegment.h"
#include "ZynTypes.h"

class CZynGenericHsMessage;
class CZynExpandedMessage;
class CZynDecodeDevice;
class IZynDataState;
class IZydCellRefs_Search;

// Forms of the message DecodeA is given.
enum : int32_t {
    ZYP_A_DETECT = 0,        // find out: a BSSAP header (00 len / 01 DLCI len) or a bare BSSMAP message
    ZYP_A_BSSAP = 1,         // discrimination octet first (00 BSSMAP, 01 DTAP)
    ZYP_A_BSSMAP_BODY = 2    // the BSSMAP message type first, no BSSAP header
};

// Decodes one A-interface message. Title: "BSSMAP <name>" or "DTAP <layer-3
// name>"; detail: one line per element. Writes ATTR_ID_GSM_A_SERV_CI and
// ATTR_ID_GSM_A_SERV_LAC (int) from the first Cell Identifier the message
// carries (the serving cell: Complete Layer 3 Information, Handover Required,
// Handover Request, Handover Performed, ...), the target cell
// (ATTR_ID_GSM_TARGETLAC/_TARGETCI) from the second Cell Identifier of a
// Handover Request, the candidates of a Cell Identifier List
// (ATTR_ID_GSM_HOCANDNUM, _HOCANDMCC, _HOCANDMNC, _HOCANDLAC, _HOCANDCI),
// ATTR_ID_GSM_A_CAUSE_CODE, ATTR_ID_GSM_RR_CAUSE_CODE. An empty message adds
// a line saying so. ZYS_OK, or ZYS_END_OR_LENGTH when truncated.
ZysRetc DecodeA(int form, const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                CZynDecodeDevice* device, IZydCellRefs_Search* cells);
ZysRetc DecodeA(int form, const uint8_t* bytes, size_t length, IZynDataState* ds, CZynExpandedMessage& exp,
                CZynDecodeDevice* device, IZydCellRefs_Search* cells);

// Decode function (ZynFrameDecodeFn) of a Cell Identifier List element
// (0x1A, TLV) at a byte-aligned bit position: the discriminator, the cells,
// and the candidate attributes as DecodeA writes them. Returns the position
// after the element, or the position given when it does not fit.
int32_t TargetCellList(int32_t bitPosition, const CZynFrameSegmentStruct& row, const CZynGenericHsMessage& msg,
                       IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice* device,
                       IZydCellRefs_Search* cells);

// ---- names (3GPP TS 48.008) ----
// Display names; null when the standard lists none.
const char* GetBssmapMessageName(int messageType);   // "Assignment Request"
const char* GetAElementName(int iei);                 // "Cell Identifier"
const char* GetACauseText(int cause);                 // "Uplink quality"
const char* GetACellIdDiscriminatorText(int discriminator);
