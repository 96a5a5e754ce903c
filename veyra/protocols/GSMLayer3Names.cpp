// Display names of the GSM layer-3 messages, elements and causes, as the
// standards write them: 3GPP TS 44.018 (radio resource), 24.008 (mobility
// management, call control, GPRS mobility and session management), 24.080
// (supplementary services) and 24.011 (short message service).
#include <cstddef>

#include "CZynGSMLayer3Msg.h"
#include "GSMLayer3Internal.h"

namespace veyra::gsm {
namespace {

// Turns the numeric codes of GSM layer-3 signalling into display text: message types, cause
// values, element identifiers, channel types, page modes and the cause bits of a channel request.
// The data are constant tables, one per protocol, because the same number means different things
// in different protocols: type 0x01 is Alerting in call control but Attach Request in GPRS
// mobility management. Message lookups go through FindMsgRow, which picks an indexed table by
// protocol discriminator; causes and elements are found by a linear walk that yields null on a
// miss. The public getters of CZynGSMLayer3Msg replace that null with a fallback text, while the
// internal helpers pass it on. The three constants here fill the last column of the message rows,
// DL being network to mobile and UL mobile to network.
constexpr int DL = 0, UL = 1, BOTH = 2;

// TS 44.018 table 10.4.1.
const MsgNameRow kRR[] = {
    {0x3C, "RR Initialisation Request", UL},
    {0x3B, "Additional Assignment", DL},
    {0x3F, "Immediate Assignment", DL},
    {0x39, "Immediate Assignment Extended", DL},
    {0x3A, "Immediate Assignment Reject", DL},
    {0x48, "DTM Assignment Failure", UL},
    {0x49, "DTM Reject", DL},
    {0x4A, "DTM Request", UL},
    {0x4B, "Packet Assignment", DL},
    {0x4C, "DTM Assignment Command", DL},
    {0x4D, "DTM Information", DL},
    {0x4E, "Packet Notification", DL},
    {0x35, "Ciphering Mode Command", DL},
    {0x32, "Ciphering Mode Complete", UL},
    {0x30, "Configuration Change Command", DL},
    {0x31, "Configuration Change Acknowledge", UL},
    {0x33, "Configuration Change Reject", UL},
    {0x2E, "Assignment Command", DL},
    {0x29, "Assignment Complete", UL},
    {0x2F, "Assignment Failure", UL},
    {0x2B, "Handover Command", DL},
    {0x2C, "Handover Complete", UL},
    {0x28, "Handover Failure", UL},
    {0x2D, "Physical Information", DL},
    {0x08, "RR-Cell Change Order", DL},
    {0x23, "PDCH Assignment Command", DL},
    {0x0D, "Channel Release", DL},
    {0x0A, "Partial Release", DL},
    {0x0F, "Partial Release Complete", UL},
    {0x21, "Paging Request Type 1", DL},
    {0x22, "Paging Request Type 2", DL},
    {0x24, "Paging Request Type 3", DL},
    {0x27, "Paging Response", UL},
    {0x20, "Notification/NCH", DL},
    {0x26, "Notification Response", UL},
    {0x60, "UTRAN Classmark Change", UL},
    {0x62, "cdma2000 Classmark Change", UL},
    {0x63, "Inter System to UTRAN Handover Command", DL},
    {0x64, "Inter System to cdma2000 Handover Command", DL},
    {0x18, "System Information Type 8", DL},
    {0x19, "System Information Type 1", DL},
    {0x1A, "System Information Type 2", DL},
    {0x1B, "System Information Type 3", DL},
    {0x1C, "System Information Type 4", DL},
    {0x1D, "System Information Type 5", DL},
    {0x1E, "System Information Type 6", DL},
    {0x1F, "System Information Type 7", DL},
    {0x02, "System Information Type 2bis", DL},
    {0x03, "System Information Type 2ter", DL},
    {0x07, "System Information Type 2quater", DL},
    {0x05, "System Information Type 5bis", DL},
    {0x06, "System Information Type 5ter", DL},
    {0x04, "System Information Type 9", DL},
    {0x00, "System Information Type 13", DL},
    {0x3D, "System Information Type 16", DL},
    {0x3E, "System Information Type 17", DL},
    {0x40, "System Information Type 18", DL},
    {0x41, "System Information Type 19", DL},
    {0x42, "System Information Type 20", DL},
    {0x10, "Channel Mode Modify", DL},
    {0x12, "RR Status", BOTH},
    {0x17, "Channel Mode Modify Acknowledge", UL},
    {0x14, "Frequency Redefinition", DL},
    {0x15, "Measurement Report", UL},
    {0x16, "Classmark Change", UL},
    {0x13, "Classmark Enquiry", DL},
    {0x36, "Extended Measurement Report", UL},
    {0x37, "Extended Measurement Order", DL},
    {0x34, "GPRS Suspension Request", UL},
    {0x09, "VGCS Uplink Grant", DL},
    {0x0E, "Uplink Release", BOTH},
    {0x0C, "Uplink Free", DL},
    {0x2A, "Uplink Busy", DL},
    {0x11, "Talker Indication", UL},
    {0x38, "Application Information", BOTH},
};

// TS 44.018 table 10.4.2: messages with the short protocol discriminator.
const MsgNameRow kRRShort[] = {
    {0x00, "System Information Type 10", DL},
    {0x01, "Notification/FACCH", DL},
    {0x02, "Uplink Free", DL},
    {0x04, "Enhanced Measurement Report", UL},
    {0x05, "Measurement Information", DL},
    {0x06, "VBS/VGCS Reconfigure", DL},
    {0x07, "VBS/VGCS Reconfigure2", DL},
    {0x08, "VGCS Additional Information", DL},
    {0x09, "VGCS SMS Information", DL},
    {0x0A, "System Information Type 10bis", DL},
    {0x0B, "System Information Type 10ter", DL},
    {0x0C, "VGCS Neighbour Cell Information", DL},
    {0x0D, "Notify Application Data", DL},
};

// TS 24.008 table 10.2.
const MsgNameRow kMM[] = {
    {0x01, "IMSI Detach Indication", UL},
    {0x02, "Location Updating Accept", DL},
    {0x04, "Location Updating Reject", DL},
    {0x08, "Location Updating Request", UL},
    {0x11, "Authentication Reject", DL},
    {0x12, "Authentication Request", DL},
    {0x14, "Authentication Response", UL},
    {0x1C, "Authentication Failure", UL},
    {0x18, "Identity Request", DL},
    {0x19, "Identity Response", UL},
    {0x1A, "TMSI Reallocation Command", DL},
    {0x1B, "TMSI Reallocation Complete", UL},
    {0x21, "CM Service Accept", DL},
    {0x22, "CM Service Reject", DL},
    {0x23, "CM Service Abort", UL},
    {0x24, "CM Service Request", UL},
    {0x25, "CM Service Prompt", DL},
    {0x28, "CM Re-establishment Request", UL},
    {0x29, "Abort", DL},
    {0x30, "MM Null", UL},
    {0x31, "MM Status", BOTH},
    {0x32, "MM Information", DL},
};

// TS 24.008 table 10.3.
const MsgNameRow kCC[] = {
    {0x01, "Alerting", BOTH},
    {0x08, "Call Confirmed", UL},
    {0x02, "Call Proceeding", DL},
    {0x07, "Connect", BOTH},
    {0x0F, "Connect Acknowledge", BOTH},
    {0x0E, "Emergency Setup", UL},
    {0x03, "Progress", DL},
    {0x04, "CC-Establishment", DL},
    {0x06, "CC-Establishment Confirmed", UL},
    {0x0B, "Recall", DL},
    {0x09, "Start CC", UL},
    {0x05, "Setup", BOTH},
    {0x17, "Modify", BOTH},
    {0x1F, "Modify Complete", BOTH},
    {0x13, "Modify Reject", BOTH},
    {0x10, "User Information", BOTH},
    {0x18, "Hold", UL},
    {0x19, "Hold Acknowledge", DL},
    {0x1A, "Hold Reject", DL},
    {0x1C, "Retrieve", UL},
    {0x1D, "Retrieve Acknowledge", DL},
    {0x1E, "Retrieve Reject", DL},
    {0x25, "Disconnect", BOTH},
    {0x2D, "Release", BOTH},
    {0x2A, "Release Complete", BOTH},
    {0x39, "Congestion Control", BOTH},
    {0x3E, "Notify", BOTH},
    {0x3D, "Status", BOTH},
    {0x34, "Status Enquiry", BOTH},
    {0x35, "Start DTMF", UL},
    {0x31, "Stop DTMF", UL},
    {0x32, "Stop DTMF Acknowledge", DL},
    {0x36, "Start DTMF Acknowledge", DL},
    {0x37, "Start DTMF Reject", DL},
    {0x3A, "Facility", BOTH},
};

// TS 24.080 table 2.1.
const MsgNameRow kSS[] = {
    {0x2A, "Release Complete", BOTH},
    {0x3A, "Facility", BOTH},
    {0x3B, "Register", BOTH},
};

// TS 24.008 table 10.4.
const MsgNameRow kGMM[] = {
    {0x01, "Attach Request", UL},
    {0x02, "Attach Accept", DL},
    {0x03, "Attach Complete", UL},
    {0x04, "Attach Reject", DL},
    {0x05, "Detach Request", BOTH},
    {0x06, "Detach Accept", BOTH},
    {0x08, "Routing Area Update Request", UL},
    {0x09, "Routing Area Update Accept", DL},
    {0x0A, "Routing Area Update Complete", UL},
    {0x0B, "Routing Area Update Reject", DL},
    {0x0C, "Service Request", UL},
    {0x0D, "Service Accept", DL},
    {0x0E, "Service Reject", DL},
    {0x10, "P-TMSI Reallocation Command", DL},
    {0x11, "P-TMSI Reallocation Complete", UL},
    {0x12, "Authentication and Ciphering Request", DL},
    {0x13, "Authentication and Ciphering Response", UL},
    {0x14, "Authentication and Ciphering Reject", DL},
    {0x1C, "Authentication and Ciphering Failure", UL},
    {0x15, "Identity Request", DL},
    {0x16, "Identity Response", UL},
    {0x20, "GMM Status", BOTH},
    {0x21, "GMM Information", DL},
};

// TS 24.008 table 10.4a.
const MsgNameRow kSM[] = {
    {0x41, "Activate PDP Context Request", UL},
    {0x42, "Activate PDP Context Accept", DL},
    {0x43, "Activate PDP Context Reject", DL},
    {0x44, "Request PDP Context Activation", DL},
    {0x45, "Request PDP Context Activation Rejection", UL},
    {0x46, "Deactivate PDP Context Request", BOTH},
    {0x47, "Deactivate PDP Context Accept", BOTH},
    {0x48, "Modify PDP Context Request (Network to MS direction)", DL},
    {0x49, "Modify PDP Context Accept (MS to network direction)", UL},
    {0x4A, "Modify PDP Context Request (MS to network direction)", UL},
    {0x4B, "Modify PDP Context Accept (Network to MS direction)", DL},
    {0x4C, "Modify PDP Context Reject", BOTH},
    {0x4D, "Activate Secondary PDP Context Request", UL},
    {0x4E, "Activate Secondary PDP Context Accept", DL},
    {0x4F, "Activate Secondary PDP Context Reject", DL},
    {0x55, "SM Status", BOTH},
};

// TS 24.011 table 8.1.
const MsgNameRow kSMS[] = {
    {0x01, "CP-DATA", BOTH},
    {0x04, "CP-ACK", BOTH},
    {0x10, "CP-ERROR", BOTH},
};

template <size_t N>
const MsgNameRow* Find(const MsgNameRow (&rows)[N], int type) {
    for (const MsgNameRow& r : rows)
        if (r.m_Type == type) return &r;
    return nullptr;
}

// One cause value with its text. Each protocol has its own table of these rows, since the numbers
// overlap: 8 is Operator determined barring in call control but a refusal of GPRS and non-GPRS
// services in GPRS mobility management.
struct CauseRow {
    // Compared whole, without masking, so a caller must strip any flag bits from the octet first.
    int m_Value;
    // Points to a string literal, so it stays valid for the whole run and must not be freed. No
    // row holds null here, which lets a null result mean only that the value is not listed.
    const char* m_Text;
};

// Walks the rows from the top and returns the text of the first one with this value. The table is
// taken by array reference so that N is deduced from it; adding a row needs no count to be kept in
// step, and a bare pointer will not compile.
template <size_t N>
const char* FindCause(const CauseRow (&rows)[N], int value) {
    for (const CauseRow& r : rows)
        if (r.m_Value == value) return r.m_Text;
    // Null rather than a default text, because the fallback differs by protocol: the getters
    // further down each choose their own.
    return nullptr;
}

// TS 44.018 10.5.2.31.
const CauseRow kRRCauses[] = {
    {0x00, "Normal event"},
    {0x01, "Abnormal release, unspecified"},
    {0x02, "Abnormal release, channel unacceptable"},
    {0x03, "Abnormal release, timer expired"},
    {0x04, "Abnormal release, no activity on the radio path"},
    {0x05, "Preemptive release"},
    {0x06, "UTRAN configuration unknown"},
    {0x08, "Handover impossible, timing advance out of range"},
    {0x09, "Channel mode unacceptable"},
    {0x0A, "Frequency not implemented"},
    {0x0B, "Originator or talker leaving group call area"},
    {0x0C, "Lower layer failure"},
    {0x41, "Call already cleared"},
    {0x5F, "Semantically incorrect message"},
    {0x60, "Invalid mandatory information"},
    {0x61, "Message type non-existent or not implemented"},
    {0x62, "Message type not compatible with protocol state"},
    {0x64, "Conditional IE error"},
    {0x65, "No cell allocation available"},
    {0x6F, "Protocol error unspecified"},
};

// TS 24.008 10.5.3.6 (reject cause of mobility management).
const CauseRow kMMCauses[] = {
    {2, "IMSI unknown in HLR"},
    {3, "Illegal MS"},
    {4, "IMSI unknown in VLR"},
    {5, "IMEI not accepted"},
    {6, "Illegal ME"},
    {11, "PLMN not allowed"},
    {12, "Location Area not allowed"},
    {13, "Roaming not allowed in this location area"},
    {15, "No Suitable Cells In Location Area"},
    {17, "Network failure"},
    {20, "MAC failure"},
    {21, "Synch failure"},
    {22, "Congestion"},
    {23, "GSM authentication unacceptable"},
    {25, "Not authorized for this CSG"},
    {32, "Service option not supported"},
    {33, "Requested service option not subscribed"},
    {34, "Service option temporarily out of order"},
    {38, "Call cannot be identified"},
    {95, "Semantically incorrect message"},
    {96, "Invalid mandatory information"},
    {97, "Message type non-existent or not implemented"},
    {98, "Message type not compatible with the protocol state"},
    {99, "Information element non-existent or not implemented"},
    {100, "Conditional IE error"},
    {101, "Message not compatible with the protocol state"},
    {111, "Protocol error, unspecified"},
};

// TS 24.008 10.5.4.11 table 10.5.123.
const CauseRow kCCCauses[] = {
    {1, "Unassigned (unallocated) number"},
    {3, "No route to destination"},
    {6, "Channel unacceptable"},
    {8, "Operator determined barring"},
    {16, "Normal call clearing"},
    {17, "User busy"},
    {18, "No user responding"},
    {19, "User alerting, no answer"},
    {21, "Call rejected"},
    {22, "Number changed"},
    {24, "Call rejected due to feature at the destination"},
    {25, "Pre-emption"},
    {26, "Non selected user clearing"},
    {27, "Destination out of order"},
    {28, "Invalid number format (incomplete number)"},
    {29, "Facility rejected"},
    {30, "Response to STATUS ENQUIRY"},
    {31, "Normal, unspecified"},
    {34, "No circuit/channel available"},
    {38, "Network out of order"},
    {41, "Temporary failure"},
    {42, "Switching equipment congestion"},
    {43, "Access information discarded"},
    {44, "Requested circuit/channel not available"},
    {47, "Resources unavailable, unspecified"},
    {49, "Quality of service unavailable"},
    {50, "Requested facility not subscribed"},
    {55, "Incoming calls barred within the CUG"},
    {57, "Bearer capability not authorized"},
    {58, "Bearer capability not presently available"},
    {63, "Service or option not available, unspecified"},
    {65, "Bearer service not implemented"},
    {68, "ACM equal to or greater than ACMmax"},
    {69, "Requested facility not implemented"},
    {70, "Only restricted digital information bearer capability is available"},
    {79, "Service or option not implemented, unspecified"},
    {81, "Invalid transaction identifier value"},
    {87, "User not member of CUG"},
    {88, "Incompatible destination"},
    {91, "Invalid transit network selection"},
    {95, "Semantically incorrect message"},
    {96, "Invalid mandatory information"},
    {97, "Message type non-existent or not implemented"},
    {98, "Message type not compatible with protocol state"},
    {99, "Information element non-existent or not implemented"},
    {100, "Conditional IE error"},
    {101, "Message not compatible with protocol state"},
    {102, "Recovery on timer expiry"},
    {111, "Protocol error, unspecified"},
    {127, "Interworking, unspecified"},
};

// TS 24.008 10.5.5.14.
const CauseRow kGMMCauses[] = {
    {2, "IMSI unknown in HLR"},
    {3, "Illegal MS"},
    {5, "IMEI not accepted"},
    {6, "Illegal ME"},
    {7, "GPRS services not allowed"},
    {8, "GPRS services and non-GPRS services not allowed"},
    {9, "MS identity cannot be derived by the network"},
    {10, "Implicitly detached"},
    {11, "PLMN not allowed"},
    {12, "Location Area not allowed"},
    {13, "Roaming not allowed in this location area"},
    {14, "GPRS services not allowed in this PLMN"},
    {15, "No Suitable Cells In Location Area"},
    {16, "MSC temporarily not reachable"},
    {17, "Network failure"},
    {20, "MAC failure"},
    {21, "Synch failure"},
    {22, "Congestion"},
    {23, "GSM authentication unacceptable"},
    {25, "Not authorized for this CSG"},
    {40, "No PDP context activated"},
    {95, "Semantically incorrect message"},
    {96, "Invalid mandatory information"},
    {97, "Message type non-existent or not implemented"},
    {98, "Message type not compatible with the protocol state"},
    {99, "Information element non-existent or not implemented"},
    {100, "Conditional IE error"},
    {101, "Message not compatible with the protocol state"},
    {111, "Protocol error, unspecified"},
};

// TS 24.008 10.5.6.6.
const CauseRow kSMCauses[] = {
    {8, "Operator Determined Barring"},
    {24, "MBMS bearer capabilities insufficient for the service"},
    {25, "LLC or SNDCP failure"},
    {26, "Insufficient resources"},
    {27, "Missing or unknown APN"},
    {28, "Unknown PDP address or PDP type"},
    {29, "User authentication failed"},
    {30, "Activation rejected by GGSN, Serving GW or PDN GW"},
    {31, "Activation rejected, unspecified"},
    {32, "Service option not supported"},
    {33, "Requested service option not subscribed"},
    {34, "Service option temporarily out of order"},
    {35, "NSAPI already used"},
    {36, "Regular deactivation"},
    {37, "QoS not accepted"},
    {38, "Network failure"},
    {39, "Reactivation requested"},
    {40, "Feature not supported"},
    {41, "Semantic error in the TFT operation"},
    {42, "Syntactical error in the TFT operation"},
    {43, "Unknown PDP context"},
    {44, "Semantic errors in packet filter(s)"},
    {45, "Syntactical errors in packet filter(s)"},
    {46, "PDP context without TFT already activated"},
    {81, "Invalid transaction identifier value"},
    {95, "Semantically incorrect message"},
    {96, "Invalid mandatory information"},
    {97, "Message type non-existent or not implemented"},
    {98, "Message type not compatible with the protocol state"},
    {99, "Information element non-existent or not implemented"},
    {100, "Conditional IE error"},
    {101, "Message not compatible with the protocol state"},
    {111, "Protocol error, unspecified"},
};

// One information element identifier with its name. Identifiers are meaningful only within one
// protocol: 0x1C is Facility in call control but Channel Description, before time in radio
// resource.
struct ElemRow {
    // Matched exactly. Elements that share their octet with a half-octet value are listed with the
    // low half clear, such as 0x80 for Priority in call control, so an octet 0x85 has to be
    // reduced to 0x80 before the lookup or it finds nothing.
    int m_Iei;
    const char* m_Name;
};

// Same first-match walk as FindCause, but over element rows. The order of rows matters only if an
// identifier is entered twice, when the upper row hides the lower one.
template <size_t N>
const char* FindElem(const ElemRow (&rows)[N], int iei) {
    for (const ElemRow& r : rows)
        if (r.m_Iei == iei) return r.m_Name;
    // An unlisted identifier gives null, which ElementName hands straight to its caller.
    return nullptr;
}

// Optional elements of the radio-resource messages (TS 44.018 chapter 9).
const ElemRow kRRElems[] = {
    {0x05, "Frequency List"},
    {0x62, "Cell Channel Description"},
    {0x10, "Multislot Allocation"},
    {0x63, "Channel Mode"},
    {0x11, "Channel Mode 2"},
    {0x13, "Channel Mode 3"},
    {0x12, "Mobile Allocation"},
    {0x72, "Mobile Allocation"},
    {0x7C, "Starting Time"},
    {0x19, "Frequency List, before time"},
    {0x1C, "Channel Description, before time"},
    {0x1D, "Frequency Channel Sequence, before time"},
    {0x21, "Mobile Allocation, before time"},
    {0x9D, "Cipher Mode Setting"},
    {0x01, "VGCS Target Mode Indication"},
    {0x03, "Multi-Rate Configuration"},
    {0x04, "VGCS Ciphering Parameters"},
    {0x17, "Mobile Identity"},
    {0x02, "Synchronization Indication"},
    {0x0A, "Frequency Short List"},
    {0x64, "Channel Description 2"},
    {0x66, "Channel Description 2 (second channel)"},
    {0x69, "Frequency Channel Sequence"},
    {0x6D, "Group Channel Description"},
    {0x6F, "Real Time Difference"},
    {0x7B, "Timing Advance"},
    {0x7D, "Time Difference"},
    {0x90, "Cipher Mode Setting"},
    {0xD0, "Synchronization Indication"},
    {0x73, "BA Range"},
    {0x74, "Group Channel Description"},
    {0x75, "BA List Pref"},
    {0x76, "UTRAN Freq List"},
    {0x77, "Cell Selection Indicator after release of all TCH and SDCCH"},
    {0x78, "Dedicated Service Information"},
    {0x80, "Priority"},
};

// Optional elements of mobility management (TS 24.008 chapter 9.2).
const ElemRow kMMElems[] = {
    {0x17, "Mobile Identity"},
    {0xA1, "Follow On Proceed"},
    {0xA2, "CTS Permission"},
    {0x4A, "Equivalent PLMNs"},
    {0x34, "Emergency Number List"},
    {0x35, "Per MS T3212"},
    {0x33, "MS network feature support"},
    {0x43, "Full name for network"},
    {0x45, "Short name for network"},
    {0x46, "Local time zone"},
    {0x47, "Universal time and local time zone"},
    {0x48, "LSA Identity"},
    {0x49, "Network Daylight Saving Time"},
    {0x20, "Authentication Parameter AUTN"},
    {0x21, "Authentication Response Parameter (extension)"},
    {0x22, "Authentication Failure parameter"},
    {0x36, "Additional update parameters"},
    {0x80, "Priority"},
    {0xC0, "Additional update parameters"},
    {0x90, "Device properties"},
    {0xD0, "Device properties"},
    {0x02, "Supported Codec List"},
};

// Optional elements of call control (TS 24.008 chapter 9.3).
const ElemRow kCCElems[] = {
    {0x04, "Bearer capability"},
    {0x08, "Cause"},
    {0x10, "Call Control Capabilities"},
    {0x1C, "Facility"},
    {0x1E, "Progress indicator"},
    {0x27, "Notification indicator"},
    {0x34, "Signal"},
    {0x2C, "Keypad facility"},
    {0x4C, "Connected number"},
    {0x4D, "Connected subaddress"},
    {0x5C, "Calling party BCD number"},
    {0x5D, "Calling party subaddress"},
    {0x5E, "Called party BCD number"},
    {0x6D, "Called party subaddress"},
    {0x74, "Redirecting party BCD number"},
    {0x75, "Redirecting party subaddress"},
    {0x7C, "Low layer compatibility"},
    {0x7D, "High layer compatibility"},
    {0x7E, "User-user"},
    {0x7F, "SS version indicator"},
    {0x15, "Call Control Capabilities"},
    {0x2D, "Stream Identifier"},
    {0x40, "Supported codec list"},
    {0x2E, "Backup bearer capability"},
    {0x24, "Allowed actions"},
    {0xD0, "Repeat indicator"},
    {0x80, "Priority"},
    {0xA0, "More data"},
    {0xA1, "CLIR suppression"},
    {0xA2, "CLIR invocation"},
    {0xA3, "Reverse call setup direction"},
    {0xA4, "Immediate modification indicator"},
    {0xA5, "Network-initiated Service Upgrade indicator"},
};

// Indexed by the five-bit channel type of a channel description, in which the subchannel number
// sits in the low bits: TCH/H is 2 + subchannel, SDCCH/4 is 4 + subchannel and SDCCH/8 is 8 +
// subchannel. Index 9 is therefore SDCCH/8, subchannel 1. Only the first 16 entries are written
// out; the language sets entries 16 to 31 to null, and together with entry 0 these are the
// reserved values that ChannelTypeText checks for.
const char* const kChannelTypes[32] = {
    nullptr,       "TCH/F + ACCHs", "TCH/H + ACCHs, subchannel 0", "TCH/H + ACCHs, subchannel 1",
    "SDCCH/4 + SACCH/C4 or CBCH (SDCCH/4), subchannel 0", "SDCCH/4 + SACCH/C4 or CBCH (SDCCH/4), subchannel 1",
    "SDCCH/4 + SACCH/C4 or CBCH (SDCCH/4), subchannel 2", "SDCCH/4 + SACCH/C4 or CBCH (SDCCH/4), subchannel 3",
    "SDCCH/8 + SACCH/C8 or CBCH (SDCCH/8), subchannel 0", "SDCCH/8 + SACCH/C8 or CBCH (SDCCH/8), subchannel 1",
    "SDCCH/8 + SACCH/C8 or CBCH (SDCCH/8), subchannel 2", "SDCCH/8 + SACCH/C8 or CBCH (SDCCH/8), subchannel 3",
    "SDCCH/8 + SACCH/C8 or CBCH (SDCCH/8), subchannel 4", "SDCCH/8 + SACCH/C8 or CBCH (SDCCH/8), subchannel 5",
    "SDCCH/8 + SACCH/C8 or CBCH (SDCCH/8), subchannel 6", "SDCCH/8 + SACCH/C8 or CBCH (SDCCH/8), subchannel 7",
};

}  // namespace

namespace {

// A message table indexed by its one-octet message types: the first row of
// each type, as the walk over the rows finds it.
class MsgRowIndex {
public:
    // Keeps a pointer to the given rows instead of a copy, so the table must outlive the index.
    // The tables used here have static storage and meet that. Every slot of m_At is already null
    // when the body starts, because its member initialiser runs first.
    template <size_t N>
    explicit MsgRowIndex(const MsgNameRow (&rows)[N]) : m_Rows(rows), m_Count(N) {
        // Runs from the last row to the first so that an earlier row overwrites a later one of the
        // same type: if rows 2 and 5 shared a type, 5 would be stored first and then replaced by
        // 2. The test comes before the decrement because i is unsigned; the body last runs with i
        // at 0, whereas a condition of i >= 0 would never become false.
        for (size_t i = N; i-- > 0;)
            if (rows[i].m_Type >= 0 && rows[i].m_Type < 256) m_At[rows[i].m_Type] = &rows[i];
    }
    // Answers a one-octet type with a single array read and leaves other values to a walk over the
    // rows, so the result equals that of a plain first-match search for any int.
    const MsgNameRow* Find(int type) const {
        // Both bounds are needed because type is signed: a negative value would otherwise read
        // before the array. An octet without a row reads a null slot, which is the not-found
        // result.
        if (type >= 0 && type < 256) return m_At[type];
        // Reached only for values that do not fit an octet. The constructor leaves rows with such
        // types out of m_At, so they can be found only here. The highest type in the present
        // tables is 0x64, so with them this walk ends without a match.
        for (size_t i = 0; i < m_Count; ++i)
            if (m_Rows[i].m_Type == type) return &m_Rows[i];
        return nullptr;
    }

private:
    // Borrowed, not owned. It is read only by the fallback walk in Find; ordinary lookups use m_At
    // alone.
    const MsgNameRow* m_Rows;
    // Kept as a member because the array size is known only inside the constructor template.
    size_t m_Count;
    // One slot for each octet value, null where the table has no such type. With 8-byte pointers
    // this takes 2 KB per index, or 16 KB for the eight that FindMsgRow builds.
    const MsgNameRow* m_At[256] = {};
};

}  // namespace

// Finds the row of a message by choosing the table first and the type second. The type is compared
// as given: in mobility management and call control the top two bits of the octet can carry a
// sequence number, so the caller has to clear them. A call control octet 0x45 finds nothing, while
// 0x05 finds Setup. The returned row lives in a constant table and may be kept, but null must be
// expected.
const MsgNameRow* FindMsgRow(int pd, int mt, bool shortPD) {
    // Built once, on the first call, and shared by later ones. The language guarantees that
    // concurrent first calls wait for the construction to finish, and the objects are not changed
    // afterwards, so readers need no lock. A new protocol table needs an index here as well as a
    // case in the switch below.
    static const MsgRowIndex rrShort(kRRShort), rr(kRR), mm(kMM), cc(kCC), ss(kSS), gmm(kGMM), sm(kSM), sms(kSMS);
    // Tested before the switch, so pd is ignored for short-discriminator messages. They number
    // their types separately: 0x02 is Uplink Free here but System Information Type 2bis in the
    // ordinary radio-resource table.
    if (shortPD) return rrShort.Find(mt);
    switch (pd) {
    case GSM_PD_RR: return rr.Find(mt);
    case GSM_PD_MM: return mm.Find(mt);
    case GSM_PD_CC: return cc.Find(mt);
    case GSM_PD_SS: return ss.Find(mt);
    case GSM_PD_GMM: return gmm.Find(mt);
    case GSM_PD_SM: return sm.Find(mt);
    case GSM_PD_SMS: return sms.Find(mt);
    // Also taken by protocols that have a prefix and a name below but no message table, such as
    // group call control and location services. A null result therefore does not mean that the
    // discriminator itself is unknown.
    default: return nullptr;
    }
}

// Each prefix ends in a space so that a message name can be appended directly, as in CC followed
// by Setup. The result is never null, so a caller can join it without a check.
const char* ProtocolPrefix(int pd) {
    switch (pd) {
    case GSM_PD_RR: return "RR ";
    case GSM_PD_MM: return "MM ";
    case GSM_PD_CC: return "CC ";
    case GSM_PD_SS: return "SS ";
    case GSM_PD_GMM: return "GMM ";
    case GSM_PD_SM: return "SM ";
    case GSM_PD_SMS: return "SMS ";
    case GSM_PD_GCC: return "GCC ";
    case GSM_PD_BCC: return "BCC ";
    case GSM_PD_LOC: return "LCS ";
    case GSM_PD_GTTP: return "GTTP ";
    default: return "";
    }
}

// Long form of the discriminator for display. Unlike FindMsgRow and ElementName it has a text for
// every input, so its result can be printed as it is.
const char* ProtocolName(int pd) {
    switch (pd) {
    case GSM_PD_RR: return "Radio Resources Management";
    case GSM_PD_MM: return "Mobility Management";
    case GSM_PD_CC: return "Call Control";
    case GSM_PD_SS: return "Non Call Related Supplementary Services";
    case GSM_PD_GMM: return "GPRS Mobility Management";
    case GSM_PD_SM: return "GPRS Session Management";
    case GSM_PD_SMS: return "SMS";
    case GSM_PD_GCC: return "Group Call Control";
    case GSM_PD_BCC: return "Broadcast Call Control";
    case GSM_PD_LOC: return "Location Services";
    case GSM_PD_GTTP: return "GPRS Transparent Transport Protocol";
    default: return "Unknown protocol";
    }
}

// The protocol decides the meaning of the identifier, so pd selects the table before iei is looked
// up. Null covers two cases that the caller cannot tell apart: an identifier missing from its
// table, and a protocol without element names here, such as the GPRS ones and SMS.
const char* ElementName(int pd, int iei) {
    switch (pd) {
    case GSM_PD_RR: return FindElem(kRRElems, iei);
    case GSM_PD_MM: return FindElem(kMMElems, iei);
    case GSM_PD_CC: return FindElem(kCCElems, iei);
    // Supplementary services have just two named elements, so they are compared in place without a
    // table. Both carry the same identifiers and names as in call control.
    case GSM_PD_SS: return iei == 0x1C ? "Facility" : (iei == 0x7F ? "SS version indicator" : nullptr);
    default: return nullptr;
    }
}

// Gives a text for every int, so a raw field can be passed without checking it first.
const char* ChannelTypeText(int t) {
    // The range test must stay in front of the array read, since the operands are evaluated from
    // left to right and stop at the first false one. The last test catches the null entries, so 0
    // and 16 to 31 get the reserved text just as 40 or -1 do.
    if (t >= 0 && t < 32 && kChannelTypes[t]) return kChannelTypes[t];
    return "Reserved channel type";
}

// Uses the two low bits only, so the other bits of the octet may be left in place: 0x12 & 3 is 2,
// which gives Paging reorganization. After the mask the default branch can stand only for 3.
const char* PageModeText(int mode) {
    switch (mode & 3) {
    case 0: return "Normal paging";
    case 1: return "Extended paging";
    case 2: return "Paging reorganization";
    default: return "Same as before";
    }
}

}  // namespace veyra::gsm

using namespace veyra::gsm;

// These three lookups return null for an unlisted value, unlike the public getters for the same
// causes, so a caller can tell a listed cause from a fallback text. Defining them with the
// qualified name ties them to their earlier declarations: if a signature no longer matches, the
// compiler reports it instead of accepting a new overload.
const char* veyra::gsm::FindRRCauseText(int cause) { return FindCause(kRRCauses, cause); }
const char* veyra::gsm::FindMMCauseText(int cause) { return FindCause(kMMCauses, cause); }
const char* veyra::gsm::FindCCCauseText(int cause) { return FindCause(kCCCauses, cause); }

// Public form of FindMsgRow that drops the direction and never returns null. The same rules hold
// for its arguments: sequence bits must already be cleared from the type, and shortPD overrides
// pd.
const char* CZynGSMLayer3Msg::GetMessageName(int pd, int messageType, bool shortPD) {
    const MsgNameRow* r = FindMsgRow(pd, messageType, shortPD);
    return r ? r->m_Name : "Unknown Message Type";
}

// Radio-resource causes have no range rule, so an unlisted value such as 0x07 is reported as
// unknown rather than mapped to another cause.
const char* CZynGSMLayer3Msg::GetRRCauseText(int cause) {
    if (const char* t = FindCause(kRRCauses, cause)) return t;
    return "Unknown RR cause";
}

// Resolves a reject cause in three steps: the table, then the range 48 to 63, then the general
// protocol error. Cause 50 gives the retry text, while 7, which is listed for GPRS mobility
// management only, ends in the last step.
const char* CZynGSMLayer3Msg::GetMMCauseText(int cause) {
    if (const char* t = FindCause(kMMCauses, cause)) return t;
    // No row of the table lies between 48 and 63, so this range does not compete with it at
    // present. Because the table is asked first, a row added inside the range would take
    // precedence for its own value.
    if (cause >= 48 && cause <= 63) return "Retry upon entry into a new cell";
    return "Protocol error, unspecified";  // TS 24.008 annex G: any other value
}

// Expects the seven-bit cause value. In the message the octet also carries an extension bit at the
// top, so 0x90 has to be reduced to 0x10, which is 16, Normal call clearing; passed whole it is
// 144 and gives the fallback.
const char* CZynGSMLayer3Msg::GetCCCauseText(int cause) {
    if (const char* t = FindCause(kCCCauses, cause)) return t;
    return "Unknown cause";
}

// Follows the same three steps as GetMMCauseText but over its own table, which adds the GPRS
// causes 7 to 10, 14, 16 and 40. The two getters are not interchangeable: cause 7 has its own text
// here and only the general protocol error there.
const char* CZynGSMLayer3Msg::GetGMMCauseText(int cause) {
    if (const char* t = FindCause(kGMMCauses, cause)) return t;
    if (cause >= 48 && cause <= 63) return "Retry upon entry into a new cell";
    return "Protocol error, unspecified";
}

// Has no retry range, so cause 50 falls through to the general protocol error here, although the
// two mobility management getters give the retry text for it.
const char* CZynGSMLayer3Msg::GetSMCauseText(int cause) {
    if (const char* t = FindCause(kSMCauses, cause)) return t;
    return "Protocol error, unspecified";
}

// Decodes the first octet of a channel request. The cause is a bit prefix of varying length and
// the rest of the octet is a reference that must be masked off, so each test pairs a mask with a
// pattern. The neci flag, which the cell broadcasts, changes the meaning of some prefixes: 0x13 is
// a procedure that can be completed with an SDCCH when it is set, and Location updating when it is
// not.
const char* CZynGSMLayer3Msg::ExpandEstablishmentCauseIEI(int value, bool neci) {
    // TS 44.018 table 9.1.8.1: the cause lies in the leading bits of the request.
    const int v = value & 0xFF;
    // The mask 0xE0 keeps the three leading bits. For 0xB3 it leaves 0xA0, an emergency call,
    // whatever the five reference bits hold. The four tests of this form cover every octet from
    // 0x80 up, and neci plays no part in them.
    if ((v & 0xE0) == 0xA0) return "Emergency call";
    if ((v & 0xE0) == 0xC0) return "Call re-establishment";
    if ((v & 0xE0) == 0x80) return "Answer to paging";
    if ((v & 0xE0) == 0xE0) return "Originating call";
    // Mask 0xF8 compares five bits, as these causes leave only three for the reference: 0x70 to
    // 0x77 match here and 0x78 to 0x7F on the next test. The prefixes tested in this function do
    // not overlap within one neci setting, so the order of the tests does not affect the result,
    // but the closing returns rely on all of them having been made.
    if ((v & 0xF8) == 0x70) return "One phase packet access";
    if ((v & 0xF8) == 0x78) return "Single block packet access";
    if ((v & 0xF8) == 0x60) return "Reserved for future use";
    // What is left at this point is 0x00 to 0x5F and 0x68 to 0x6F. With neci set, four-bit
    // prefixes divide the lower part more finely, so calls that can use a half-rate channel are
    // told apart: 0x4A is a speech call and 0x5A a data call.
    if (neci) {
        if ((v & 0xF0) == 0x40) return "Originating speech call, TCH/H sufficient";
        if ((v & 0xF0) == 0x50) return "Originating data call, TCH/H sufficient";
        // Needs five bits because its neighbour 0x60 to 0x67 is reserved and was handled above. A
        // four-bit mask would not separate the two halves of 0x60 to 0x6F.
        if ((v & 0xF8) == 0x68) return "Call re-establishment, TCH/H was in use";
        if ((v & 0xF0) == 0x00) return "Location updating";
        if ((v & 0xF0) == 0x10) return "Other procedures which can be completed with an SDCCH";
        return "Answer to paging";  // 0010xxxx, 0011xxxx
    }
    // Without neci three bits decide: 0x00 to 0x1F is location updating and 0x20 to 0x3F is an
    // answer to paging. The remaining values, 0x40 to 0x5F and 0x68 to 0x6F, have a meaning only
    // with neci set, so they end as reserved.
    if ((v & 0xE0) == 0x00) return "Location updating";
    if ((v & 0xE0) == 0x20) return "Answer to paging";
    return "Reserved for future use";
}
