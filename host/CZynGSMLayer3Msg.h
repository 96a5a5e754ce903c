// The host's GSM layer-3 library: one air-interface layer-3 message (radio
// resource, mobility management, call control, supplementary services, GPRS
// mobility and session management), its name, its decoded text and the
// attribute values it carries, plus the element expanders that decoders call
// on elements that they find outside a whole message.
//
// Rules every operation keeps:
// - Nothing reads outside the bytes it is given. A message that ends inside
//   an element shows the message name, "(truncated)" and the hex of the bytes
//   that are there; the elements decoded before it stand.
// - Element expanders that take a pointer and no length (the call forms the
//   decoders use) are bounded this way: when the pointer lies inside the
//   message object's own bytes, by the end of those bytes; otherwise by the
//   element's own size as the standard fixes it (the caller's buffer must hold
//   that many bytes). Each of them takes a trailing optional "available"
//   count: when it is 0 or more it is the number of bytes readable at the
//   pointer and it wins.
// - Nothing is written into a null or read-only data state; texts are still
//   built. Text is appended to the expanded message's detail, one line per
//   element, each line begun with exp.m_Indent and ended with exp.LineEnd().
// - ExpandMsg with apply 0 writes no serving-cell value (serving identity,
//   BCCH, serving channel, TA, power, lists, cell parameters). Events and
//   causes (call set-up, release and drop, handover, assignment, location
//   update) are written whatever apply is; so is ATTR_ID_HANDSETMODE on the
//   dedicated-channel messages (Assignment Command: 3 on a TCH, 2 on an SDCCH;
//   Channel Release: 1), while an Immediate Assignment, which the AGCH
//   carries for any mobile, sets it only with apply 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CZynExpandedMessage.h"
#include "IZydCellRefs_Search.h"
#include "IZynDataState.h"
#include "ZynTypes.h"

// The logical channel a layer-3 message was carried on, where the caller knows it.
enum eGsmChannelCode : int32_t {
    GSM_CHAN_UNKNOWN = 0,
    GSM_CHAN_BCCH = 1,
    GSM_CHAN_PCH = 2,
    GSM_CHAN_CCCH = 3,   // RACH / common control, direction not known from the channel
    GSM_CHAN_SDCCH = 4,
    GSM_CHAN_SACCH = 5,
    GSM_CHAN_FACCH = 6,
    GSM_CHAN_AGCH = 7
};

// How much a message object decodes.
enum eDecodeMode : int32_t {
    GSM_DECODE_FULL = 0,      // names, texts and attributes
    GSM_DECODE_ELEMENTS = 1   // element expanders only (no whole message is held)
};

// Values of ATTR_ID_HANDSETMODE that the library writes.
enum : int32_t {
    GSM_HSMODE_NO_SERVICE = 0,
    GSM_HSMODE_IDLE = 1,
    GSM_HSMODE_DEDICATED_SIGNALLING = 2,  // dedicated on an SDCCH
    GSM_HSMODE_DEDICATED_TRAFFIC = 3      // dedicated on a TCH
};

// Protocol discriminators (3GPP TS 24.007).
enum : int32_t {
    GSM_PD_GCC = 0x0, GSM_PD_BCC = 0x1, GSM_PD_CC = 0x3, GSM_PD_GTTP = 0x4, GSM_PD_MM = 0x5,
    GSM_PD_RR = 0x6, GSM_PD_GMM = 0x8, GSM_PD_SMS = 0x9, GSM_PD_SM = 0xA, GSM_PD_SS = 0xB,
    GSM_PD_LOC = 0xC
};

class CZynGSMLayer3Msg {
public:
    // An object that holds no message yet: element expanders, SetBytes/SetValues later.
    CZynGSMLayer3Msg(IZynDataState* ds, IZydCellRefs_Search* cells, eDecodeMode mode = GSM_DECODE_FULL);
    CZynGSMLayer3Msg(IZynDataState* ds, IZydCellRefs_Search* cells, int mode)
        : CZynGSMLayer3Msg(ds, cells, static_cast<eDecodeMode>(mode)) {}
    // A message from its bytes (copied). direction: 0 downlink, 1 uplink, -1 not
    // known (then taken from the message type where the standard fixes it);
    // bcch: the ARFCN it was received on, or -1; frameNumber: TDMA frame or -1;
    // technology: the device's technology code (0 GSM 900, 1 DCS 1800, ...);
    // reserved: -2 (kept, not used).
    CZynGSMLayer3Msg(const uint8_t* bytes, int length, int direction, int bcch, long frameNumber,
                     eGsmChannelCode channel, int technology, IZynDataState* ds, IZydCellRefs_Search* cells,
                     eDecodeMode mode = GSM_DECODE_FULL, int reserved = -2);
    CZynGSMLayer3Msg(const uint8_t* bytes, int length, int direction, int bcch, long frameNumber, int channel,
                     int technology, IZynDataState* ds, IZydCellRefs_Search* cells, int mode = 0,
                     int reserved = -2)
        : CZynGSMLayer3Msg(bytes, length, direction, bcch, frameNumber, static_cast<eGsmChannelCode>(channel),
                           technology, ds, cells, static_cast<eDecodeMode>(mode), reserved) {}
    // A message from a value array: each value's low 8 bits are one message byte.
    CZynGSMLayer3Msg(const int32_t* values, int count, int direction, int bcch, long frameNumber,
                     eGsmChannelCode channel, int technology, IZynDataState* ds, IZydCellRefs_Search* cells,
                     eDecodeMode mode = GSM_DECODE_FULL, int reserved = -2);
    CZynGSMLayer3Msg(const int32_t* values, int count, int direction, int bcch, long frameNumber, int channel,
                     int technology, IZynDataState* ds, IZydCellRefs_Search* cells, int mode = 0,
                     int reserved = -2)
        : CZynGSMLayer3Msg(values, count, direction, bcch, frameNumber, static_cast<eGsmChannelCode>(channel),
                           technology, ds, cells, static_cast<eDecodeMode>(mode), reserved) {}

    CZynGSMLayer3Msg(const CZynGSMLayer3Msg&) = default;
    CZynGSMLayer3Msg& operator=(const CZynGSMLayer3Msg&) = default;
    // A message moved from is only to be destroyed or assigned to.
    CZynGSMLayer3Msg(CZynGSMLayer3Msg&&) = default;
    CZynGSMLayer3Msg& operator=(CZynGSMLayer3Msg&&) = default;
    ~CZynGSMLayer3Msg();

    // ---- the message held ----
    // Replaces the bytes (copied; a negative or null gives an empty message).
    void SetBytes(const uint8_t* bytes, int length);
    void SetValues(const int32_t* values, int count);
    // The bytes the object works on; a caller may edit them in place (the
    // length stays). GetMsgBytes is never null (an empty message holds one
    // zero byte); no terminating NUL follows the bytes.
    uint8_t* GetMsgBytes() { return m_Bytes.data(); }
    const uint8_t* GetMsgBytes() const { return m_Bytes.data(); }
    int GetMsgLen() const { return m_Length; }
    void SetDirection(int direction) { m_Direction = direction; }
    int GetDirection() const { return m_Direction; }
    int GetBcch() const { return m_Bcch; }
    long GetFrameNumber() const { return m_FrameNumber; }
    eGsmChannelCode GetChannel() const { return m_Channel; }
    int GetTechnology() const { return m_Technology; }
    void SetTechnology(int technology) { m_Technology = technology; }
    void SetDataState(IZynDataState* ds) { m_pDataState = ds; }
    void SetCellSearch(IZydCellRefs_Search* cells) { m_pCells = cells; }

    // Protocol discriminator (low nibble of octet 0; -1 for an empty message).
    int GetProtocolDiscriminator() const;
    // Message type as the protocol reads it (send-sequence bits of MM, CC and SS
    // cleared); -1 when the message has no type octet.
    int GetMessageType() const;
    // True when the message has a short protocol discriminator header (TS 44.018 10.4a).
    bool IsShortPD() const;
    // True for an uplink message: the direction given, else the direction the
    // standard fixes for the message type (unknown types count as downlink).
    bool ComputeDirection() const;

    // ---- names and texts ----
    // The message's display name ("Location Updating Request"). withDirection
    // prefixes "DL " or "UL "; withProtocol prefixes the protocol ("RR ", "MM ",
    // "CC ", ...). An empty message gives "". The text lives until the next call.
    const char* GetMsgText(int withDirection = 1, int withProtocol = 1);
    // Decodes the whole message: appends its text to the detail (showText) and
    // writes its values (writeValues); apply 1 applies them to the serving cell.
    // ZYS_OK, or ZYS_END_OR_LENGTH when the message is truncated (still shown).
    ZysRetc ExpandMsg(int apply, CZynExpandedMessage& exp, bool showText = true, bool writeValues = true);
    // A message with a short protocol discriminator (SACCH: Measurement
    // Information, Enhanced Measurement Report, System Information Type 10 ...).
    ZysRetc ExpandRRShortPDMsg(int apply, CZynExpandedMessage& exp);

    // ---- channel request (TS 44.018 9.1.8) ----
    // Writes the establishment cause of a one-octet channel request.
    static void DecodeRRChannelRequest(unsigned char request, IZynDataState* ds);
    // Establishment-cause text of a channel-request octet; neci: the cell uses
    // the new establishment causes. Never null.
    static const char* ExpandEstablishmentCauseIEI(int value, bool neci = false);

    // "MCC-MNC-LAC-CI", MCC with three digits, MNC with two (three above 99).
    static std::string FormatCGI(int mcc, int mnc, int lac, int ci);
    // Standard display names (never null; "Unknown ..." when not listed).
    static const char* GetMessageName(int pd, int messageType, bool shortPD = false);
    static const char* GetRRCauseText(int cause);
    static const char* GetMMCauseText(int cause);
    static const char* GetCCCauseText(int cause);
    static const char* GetGMMCauseText(int cause);
    static const char* GetSMCauseText(int cause);

    // ---- element expanders ----
    // Mobile Identity (TS 24.008 10.5.1.4). form 1: bytes + pos is the length
    // octet (LV); 2: the element identifier then the length (TLV); 0: the value
    // alone, of `available` bytes. pos moves past the element. Gives the
    // identity text ("IMSI 234150123456789", "TMSI 0x1A2B3C4D", "No Identity"),
    // empty when the element is cut.
    std::string ExpandMobileIdIEI(const uint8_t* bytes, int& pos, CZynExpandedMessage& exp, int form = 1,
                                  int available = -1);
    // Channel Description (10.5.2.5, 3 octets): channel type, timeslot, TSC,
    // ARFCN or MAIO/HSN; apply 1 writes the serving channel values.
    void ExpandChannelDesc(const uint8_t* bytes, int apply, CZynExpandedMessage& exp, const char* prefix = "",
                           int available = -1);
    // Frequency Channel Sequence (10.5.2.12, 9 octets): writes ATTR_ID_GSM_SERVFCS.
    void ExpandFCS(const uint8_t* bytes, int apply, CZynExpandedMessage& exp, int available = -1);
    // Bit map 0 of a 16-octet Cell Channel Description / Neighbour Cell
    // Description: the ARFCNs, ascending. Gives the count (also in count).
    // They become the object's cell allocation (for ExpandMobileAllocation);
    // apply 1 also writes the CA list.
    int DecodeBaBitMap0(const uint8_t* bytes, int& count, std::vector<int>& freqs, int apply = 0,
                        int available = -1);
    // Mobile Allocation (10.5.2.21, LV): the bits select ARFCNs of the cell
    // allocation held (from a Cell Channel Description or DecodeBaBitMap0 with
    // apply 1, or the data state's CA list). apply 1 writes the MA list.
    void ExpandMobileAllocation(const uint8_t* bytes, int apply, CZynExpandedMessage& exp,
                                const char* prefix = "", int available = -1);
    // A frequency list in any of its formats (bit map 0, range 1024/512/256/128,
    // variable bit map). form 0: a 16-octet Cell Channel Description value;
    // 1: length octet then the value (Frequency List LV); 2: a 16-octet
    // value at bytes (the length octet, if any, is the caller's).
    // listAttr 0 writes nothing, 1 the CA list, 2 the BA list, 3 the MA list
    // (apply 1 only); the texts frame the list: "<prefix><title>: <f1><sep><f2>...".
    // An empty list title keeps the title; available 0 or -1 as above.
    int ExpandFreqList(const uint8_t* bytes, int apply, int form, CZynExpandedMessage& exp, int listAttr,
                       int firstIndex, const char* prefix, const char* title, const char* suffix, int showCount,
                       const char* listTitle, const char* separator, const char* listSuffix, int available);

    // System-information elements (TS 44.018 10.5.2), each of its fixed size.
    void ExpandPLMNPermitted(const uint8_t* bytes, int apply, CZynExpandedMessage& exp, int available = -1);  // 1
    void ExpandCellOptions(const uint8_t* bytes, int apply, CZynExpandedMessage& exp, int available = -1);    // 1
    void ExpandCellSelectionParms(const uint8_t* bytes, int apply, CZynExpandedMessage& exp,
                                  int available = -1);                                                   // 2
    void ExpandRACHControlParms(const uint8_t* bytes, int apply, CZynExpandedMessage& exp,
                                int available = -1);                                                     // 3
    void ExpandControlChannelDesc(const uint8_t* bytes, int apply, CZynExpandedMessage& exp,
                                  int available = -1);                                                   // 3
    // Location Area Identification (5 octets); cellId, when not null, points
    // at a 2-octet cell identity. apply 1 writes the serving MCC, MNC, LAC (and CI).
    void ExpandLocationArea(const uint8_t* bytes, int apply, CZynExpandedMessage& exp,
                            const uint8_t* cellId = nullptr, int available = -1);
    // Cell Channel Description / Neighbour Cell Description (16 octets).
    // listKind 0: cell allocation (CA list), 1: BA list. apply 1 writes the list.
    void ExpandCellChannelDescription(const uint8_t* bytes, int apply, int listKind, CZynExpandedMessage& exp,
                                      const char* title, int available = -1);

    // The cell allocation held (ARFCNs), from the last Cell Channel Description.
    const std::vector<int>& GetCellAllocation() const { return m_CellAllocation; }

    // The data state to write into, or null (none, read-only, or values not
    // wanted by the ExpandMsg call under way).
    IZynDataState* Writable() const;
    // True when element text goes to this expanded message now.
    bool TextOn(const CZynExpandedMessage& exp) const { return m_ShowText && exp.m_WantDetail; }

private:
    std::vector<uint8_t> m_Bytes;  // m_Length bytes (one zero byte when empty)
    int m_Length = 0;
    int m_Direction = -1;
    int m_Bcch = -1;
    long m_FrameNumber = -1;
    eGsmChannelCode m_Channel = GSM_CHAN_UNKNOWN;
    int m_Technology = 0;
    IZynDataState* m_pDataState = nullptr;
    IZydCellRefs_Search* m_pCells = nullptr;
    eDecodeMode m_Mode = GSM_DECODE_FULL;
    int m_Reserved = -2;
    std::string m_NameText;
    std::vector<int> m_CellAllocation;
    bool m_ShowText = true;     // cleared while ExpandMsg runs with showText false
    bool m_WriteValues = true;  // cleared while ExpandMsg runs with writeValues false
};

// The neighbour cells of one report, at most kMaxRows rows.
class CZynGSMNeighbourInfo {
public:
    static constexpr int kMaxRows = 32;
    static constexpr int kNotGiven = -32767;

    struct Row {
        int m_Arfcn = kNotGiven;
        int m_Bsic = kNotGiven;   // decimal NCC*10+BCC, -1 not known
        int m_RxLev = kNotGiven;  // dBm
        int m_C1 = kNotGiven;
        int m_C2 = kNotGiven;
        int m_Value1 = kNotGiven; // two further values a report may give (such as C31, C32)
        int m_Value2 = kNotGiven;
    };

    CZynGSMNeighbourInfo() = default;

    // Rows in use (0..kMaxRows); rows past it are cleared.
    void SetNumNeighbours(int count);
    int GetNumNeighbours() const { return m_Count; }
    // Sets one row; a row at or past the count extends the count. False when
    // the row is outside 0..kMaxRows-1.
    bool SetNeighbour(int row, int arfcn, int bsic, int rxLev, int c1, int c2, int value1, int value2);
    const Row* GetNeighbour(int row) const;
    // True when a row in use has this ARFCN.
    bool FindMatchingBCCH(int arfcn) const;
    void Clear();

    // One detail line per row that has an ARFCN, with the likely site when the
    // host wants site look-ups and a cell search is given.
    void ExpandText(IZynDataState* ds, CZynExpandedMessage& exp, IZydCellRefs_Search* cells) const;
    // Writes ATTR_ID_GSM_NBORNUM and, per row with an ARFCN (in row order,
    // packed from index 0), ATTR_ID_GSM_NBORBCCH, _NBORBSIC, _NBORRXLEV,
    // _NBORIDLEC1, _NBORIDLEC2, and ATTR_ID_GSM_NBORRXLEV_BY_CHAN at index ARFCN;
    // values not given are not written. Nothing for a null or read-only state.
    void SetIntoDataState(IZynDataState* ds, ZynTime time = ZYN_TIME_CURRENT) const;

private:
    Row m_Rows[kMaxRows];
    int m_Count = 0;
};

// Mobile Station Classmark 1, 2 or 3 (TS 24.008 10.5.1.5 - 10.5.1.7).
class CZynGSMLayer3MsClassMk {
public:
    // classmarkType 1: bytes is the one value octet; 2 and 3: bytes is the
    // length octet (LV). length: the bytes readable at bytes.
    CZynGSMLayer3MsClassMk(const uint8_t* bytes, int classmarkType, int length);
    // Appends the classmark's lines; writes nothing of its own to the data state.
    void Expand(IZynDataState* ds, CZynExpandedMessage& exp) const;

    int GetType() const { return m_Type; }
    bool IsValid() const { return m_Valid; }
    int GetRevisionLevel() const { return m_Revision; }  // -1 when not decoded
    int GetRfPowerClass() const { return m_RfPowerClass; }  // 1..5, -1 when not decoded
    bool IsA51Available() const { return m_A51; }

private:
    std::vector<uint8_t> m_Value;  // the value octets
    int m_Type = 0;
    bool m_Valid = false;
    bool m_Truncated = false;
    int m_Revision = -1;
    int m_RfPowerClass = -1;
    bool m_A51 = false;
};
