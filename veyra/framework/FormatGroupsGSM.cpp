// The host's GSM format groups: element identifiers, causes, channel types,
// codec modes and message types with the display names of the GSM standards
// (3GPP TS 44.018, 24.008, 48.058, 48.008). Groups whose codings are a
// vendor's own are registered without texts, so their values show as numbers.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "CZynFormatGroupManager.h"

void ZynRegisterGsmFormatGroups(CZynFormatGroupManager& manager);

namespace {

typedef std::vector<std::pair<int64_t, std::string>> Texts;

// 48.058 section 9.3: Abis (RSL) element identifiers.
const Texts kAbisElementIds = {
    {0x01, "Channel Number"},
    {0x02, "Link Identifier"},
    {0x03, "Activation Type"},
    {0x04, "BS Power"},
    {0x05, "Channel Identification"},
    {0x06, "Channel Mode"},
    {0x07, "Encryption Information"},
    {0x08, "Frame Number"},
    {0x09, "Handover Reference"},
    {0x0A, "L1 Information"},
    {0x0B, "L3 Information"},
    {0x0C, "MS Identity"},
    {0x0D, "MS Power"},
    {0x0E, "Paging Group"},
    {0x0F, "Paging Load"},
    {0x10, "Physical Context"},
    {0x11, "Access Delay"},
    {0x12, "RACH Load"},
    {0x13, "Request Reference"},
    {0x14, "Release Mode"},
    {0x15, "Resource Information"},
    {0x16, "RLM Cause"},
    {0x17, "Starting Time"},
    {0x18, "Timing Advance"},
    {0x19, "Uplink Measurements"},
    {0x1A, "Cause"},
    {0x1B, "Measurement Result Number"},
    {0x1C, "Message Identifier"},
    {0x1E, "System Info Type"},
    {0x1F, "MS Power Parameters"},
    {0x20, "BS Power Parameters"},
    {0x21, "Pre-processing Parameters"},
    {0x22, "Pre-processed Measurements"},
    {0x23, "Immediate Assign Info"},
    {0x24, "SMSCB Information"},
    {0x25, "MS Timing Offset"},
    {0x26, "Erroneous Message"},
    {0x27, "Full BCCH Information"},
    {0x28, "Channel Needed"},
    {0x29, "CB Command type"},
    {0x2A, "SMSCB message"},
    {0x2B, "Full Immediate Assign Info"},
    {0x2C, "SACCH Information"},
    {0x2D, "CBCH Load Information"},
    {0x2E, "SMSCB Channel Indicator"},
    {0x2F, "Group call reference"},
    {0x30, "Channel description"},
    {0x31, "NCH DRX information"},
    {0x32, "Command indicator"},
    {0x33, "eMLPP Priority"},
    {0x34, "UIC"},
    {0x35, "Main channel reference"},
    {0x36, "MultiRate configuration"},
    {0x37, "MultiRate Control"},
    {0x38, "Supported Codec Types"},
    {0x39, "Codec Configuration"},
    {0x3A, "Round Trip Delay"},
    {0x3B, "TFO Status"},
    {0x3C, "LLP APDU"},
};

// 48.008 section 3.2.2: A-interface (BSSMAP) element identifiers.
const Texts kAElementIds = {
    {0x01, "Circuit Identity Code"},
    {0x03, "Resource Available"},
    {0x04, "Cause"},
    {0x05, "Cell Identifier"},
    {0x06, "Priority"},
    {0x07, "Layer 3 Header Information"},
    {0x08, "IMSI"},
    {0x09, "TMSI"},
    {0x0A, "Encryption Information"},
    {0x0B, "Channel Type"},
    {0x0C, "Periodicity"},
    {0x0D, "Extended Resource Indicator"},
    {0x0E, "Number Of MSs"},
    {0x12, "Classmark Information Type 2"},
    {0x13, "Classmark Information Type 3"},
    {0x14, "Interference Band To Be Used"},
    {0x15, "RR Cause"},
    {0x17, "Layer 3 Information"},
    {0x18, "DLCI"},
    {0x19, "Downlink DTX Flag"},
    {0x1A, "Cell Identifier List"},
    {0x1B, "Response Request"},
    {0x1C, "Resource Indication Method"},
    {0x1D, "Classmark Information Type 1"},
    {0x1E, "Circuit Identity Code List"},
    {0x1F, "Diagnostic"},
    {0x20, "Layer 3 Message Contents"},
    {0x21, "Chosen Channel"},
    {0x22, "Total Resource Accessible"},
    {0x23, "Cipher Response Mode"},
    {0x24, "Channel Needed"},
    {0x25, "Trace Type"},
    {0x26, "TriggerID"},
    {0x27, "Trace Reference"},
    {0x28, "TransactionID"},
    {0x29, "Mobile Identity"},
    {0x2A, "OMCID"},
    {0x2B, "Forward Indicator"},
    {0x2C, "Chosen Encryption Algorithm"},
    {0x2D, "Circuit Pool"},
    {0x2E, "Circuit Pool List"},
    {0x2F, "Time Indication"},
    {0x30, "Resource Situation"},
    {0x31, "Current Channel Type 1"},
    {0x32, "Queueing Indicator"},
    {0x33, "Assignment Requirement"},
    {0x35, "Talker Flag"},
    {0x36, "Connection Release Requested"},
    {0x37, "Group Call Reference"},
    {0x38, "eMLPP Priority"},
    {0x39, "Configuration Evolution Indication"},
    {0x3A, "Old BSS to New BSS Information"},
    {0x3B, "LSA Identifier"},
    {0x3C, "LSA Identifier List"},
    {0x3D, "LSA Information"},
    {0x3E, "LCS QoS"},
    {0x3F, "LSA access control suppression"},
    {0x40, "Speech Version"},
    {0x43, "LCS Priority"},
    {0x44, "Location Type"},
    {0x45, "Location Estimate"},
    {0x46, "Positioning Data"},
    {0x47, "LCS Cause"},
    {0x48, "LCS Client Type"},
    {0x49, "APDU"},
    {0x4A, "Network Element Identity"},
    {0x4B, "GPS Assistance Data"},
    {0x4C, "Deciphering Keys"},
    {0x4D, "Return Error Request"},
    {0x4E, "Return Error Cause"},
    {0x4F, "Segmentation"},
    {0x50, "Service Handover"},
    {0x51, "Source RNC to target RNC transparent information (UMTS)"},
    {0x52, "Source RNC to target RNC transparent information (cdma2000)"},
    {0x53, "GERAN Classmark"},
    {0x54, "GERAN BSC Container"},
    {0x55, "Velocity Estimate"},
    {0x61, "New BSS to Old BSS Information"},
    {0x64, "SNA Access Information"},
    {0x65, "VSTK_RAND Information"},
    {0x66, "VSTK Information"},
    {0x67, "Paging Information"},
    {0x68, "IMEI"},
    {0x69, "VGCS Feature Flags"},
    {0x6A, "Talker Priority"},
    {0x6B, "Emergency Set Indication"},
    {0x6C, "Talker Identity"},
    {0x6D, "Cell Identifier List Segment"},
    {0x6E, "SMS to VGCS"},
    {0x6F, "VGCS Talker Mode"},
    {0x70, "VGCS/VBS Cell Status"},
    {0x71, "Cell Identifier List Segment for established cells"},
    {0x72, "Cell Identifier List Segment for cells to be established"},
    {0x73, "Cell Identifier List Segment for released cells - no user present"},
    {0x74, "Cell Identifier List Segment for not established cells - no establishment possible"},
    {0x75, "GANSS Assistance Data"},
    {0x76, "GANSS Positioning Data"},
    {0x77, "GANSS Location Type"},
    {0x78, "Application Data"},
    {0x79, "Data Identity"},
    {0x7A, "Application Data Information"},
    {0x7B, "MSISDN"},
    {0x7C, "AoIP Transport Layer Address"},
    {0x7D, "Speech Codec List"},
    {0x7E, "Speech Codec"},
    {0x7F, "Call Identifier"},
    {0x80, "Call Identifier List"},
    {0x81, "A-Interface Selector for RESET"},
    {0x83, "Kc128"},
    {0x84, "CSG Identifier"},
    {0x85, "Redirect Attempt Flag"},
    {0x86, "Reroute Reject Cause"},
    {0x87, "Send Sequence Number"},
    {0x88, "Reroute complete outcome"},
    {0x89, "Global Call Reference"},
    {0x8A, "LCLS-Configuration"},
    {0x8B, "LCLS-Connection-Status-Control"},
    {0x8C, "LCLS-Correlation-Not-Needed"},
    {0x8D, "LCLS-BSS-Status"},
    {0x8E, "LCLS-Break-Request"},
    {0x8F, "CSFB Indication"},
    {0x90, "CS to PS SRVCC"},
    {0x91, "Source eNB to target eNB transparent information"},
    {0x92, "CS to PS SRVCC Indication"},
    {0x93, "CN to MS transparent information"},
    {0x94, "Selected PLMN ID"},
    {0x95, "Last used E-UTRAN PLMN ID"},
    {0x96, "Old Location Area Identification"},
    {0x97, "Attach Indicator"},
    {0x98, "Selected Operator"},
    {0x99, "PS Registered Operator"},
    {0x9A, "CS Registered Operator"},
};

// 48.008 section 3.2.2.5: A-interface cause values (class and value, 7 bits).
const Texts kACauses = {
    {0x00, "Radio interface message failure"},
    {0x01, "Radio interface failure"},
    {0x02, "Uplink quality"},
    {0x03, "Uplink strength"},
    {0x04, "Downlink quality"},
    {0x05, "Downlink strength"},
    {0x06, "Distance"},
    {0x07, "O and M intervention"},
    {0x08, "Response to MSC invocation"},
    {0x09, "Call control"},
    {0x0A, "Radio interface failure, reversion to old channel"},
    {0x0B, "Handover successful"},
    {0x0C, "Better Cell"},
    {0x0D, "Directed Retry"},
    {0x0E, "Joined group call channel"},
    {0x0F, "Traffic"},
    {0x10, "Reduce load in serving cell"},
    {0x11, "Traffic load in target cell higher than in source cell"},
    {0x12, "Relocation triggered"},
    {0x14, "Requested option not authorised"},
    {0x15, "Alternative channel configuration requested"},
    {0x16, "Response to an INTERNAL HANDOVER ENQUIRY message"},
    {0x17, "INTERNAL HANDOVER ENQUIRY reject"},
    {0x18, "Redundancy Level not adequate"},
    {0x20, "Equipment failure"},
    {0x21, "No radio resource available"},
    {0x22, "Requested terrestrial resource unavailable"},
    {0x23, "CCCH overload"},
    {0x24, "Processor overload"},
    {0x25, "BSS not equipped"},
    {0x26, "MS not equipped"},
    {0x27, "Invalid cell"},
    {0x28, "Traffic Load"},
    {0x29, "Preemption"},
    {0x2A, "DTM Handover - SGSN Failure"},
    {0x2B, "DTM Handover - PS Allocation failure"},
    {0x30, "Requested transcoding/rate adaption unavailable"},
    {0x31, "Circuit pool mismatch"},
    {0x32, "Switch circuit pool"},
    {0x33, "Requested speech version unavailable"},
    {0x34, "LSA not allowed"},
    {0x35, "Requested Codec Type or Codec Configuration unavailable"},
    {0x36, "Requested A-Interface Type unavailable"},
    {0x37, "Invalid CSG cell"},
    {0x3F, "Requested Redundancy Level not available"},
    {0x40, "Ciphering algorithm not supported"},
    {0x41, "GERAN Iu-mode failure"},
    {0x42, "Incoming Relocation Not Supported Due To PUESBINE Feature"},
    {0x43, "Access Restricted Due to Shared Networks"},
    {0x44, "Requested Codec Type or Codec Configuration not supported"},
    {0x45, "Requested A-Interface Type not supported"},
    {0x46, "Requested Redundancy Level not supported"},
    {0x50, "Terrestrial circuit already allocated"},
    {0x51, "Invalid message contents"},
    {0x52, "Information element or field missing"},
    {0x53, "Incorrect value"},
    {0x54, "Unknown Message type"},
    {0x55, "Unknown Information Element"},
    {0x56, "DTM Handover - Invalid PS Indication"},
    {0x57, "Call Identifier already allocated"},
    {0x60, "Protocol Error between BSS and MSC"},
    {0x61, "VGCS/VBS call non existent"},
    {0x62, "DTM Handover - Timer Expiry"},
};

// 48.058 section 9.3.26: Abis cause values.
const Texts kAbisCauses = {
    {0x00, "Radio interface failure"},
    {0x01, "Radio link failure"},
    {0x02, "Handover access failure"},
    {0x03, "Talker access failure"},
    {0x07, "O&M intervention"},
    {0x0F, "Normal event, unspecified"},
    {0x18, "T-MSRFPCI expiry"},
    {0x20, "Equipment failure"},
    {0x21, "Radio resource not available"},
    {0x22, "Terrestrial channel failure"},
    {0x23, "CCCH overload"},
    {0x24, "ACCH overload"},
    {0x25, "Processor overload"},
    {0x27, "BTS not equipped"},
    {0x28, "Remote transcoder failure"},
    {0x29, "Notification overflow"},
    {0x2F, "Resource not available, unspecified"},
    {0x30, "Requested transcoding/rate adaption not available"},
    {0x3F, "Service or option not available, unspecified"},
    {0x40, "Encryption algorithm not implemented"},
    {0x4F, "Service or option not implemented, unspecified"},
    {0x50, "Radio channel already activated"},
    {0x5F, "Invalid message, unspecified"},
    {0x60, "Message discriminator error"},
    {0x61, "Message type error"},
    {0x62, "Message sequence error"},
    {0x63, "General information element error"},
    {0x64, "Mandatory information element error"},
    {0x65, "Optional information element error"},
    {0x66, "Information element non-existent"},
    {0x67, "Information element length error"},
    {0x68, "Invalid information element contents"},
    {0x6F, "Protocol error, unspecified"},
    {0x7F, "Interworking, unspecified"},
};

// 44.018 section 10.5.2.31: RR cause values.
const Texts kRrCauses = {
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

// 24.008 section 10.5.3.6: MM reject cause values.
const Texts kMmCauses = {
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

// 24.008 section 10.5.4.11: CC cause values.
const Texts kCcCauses = {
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

// 44.018 section 10.5.2.5: the 5-bit channel type and TDMA offset.
Texts ChannelTypeTexts() {
    Texts t;
    t.emplace_back(1, "TCH/F + ACCHs");
    for (int s = 0; s < 2; ++s) t.emplace_back(2 + s, "TCH/H + ACCHs, Subchannel " + std::to_string(s));
    for (int s = 0; s < 4; ++s) t.emplace_back(4 + s, "SDCCH/4 + SACCH/C4, Subchannel " + std::to_string(s));
    for (int s = 0; s < 8; ++s) t.emplace_back(8 + s, "SDCCH/8 + SACCH/C8, Subchannel " + std::to_string(s));
    return t;
}

// 48.058 section 9.3.1: the C-bits of the Channel Number element.
Texts AbisChannelNumberTexts() {
    Texts t;
    t.emplace_back(1, "Bm + ACCHs");
    for (int s = 0; s < 2; ++s) t.emplace_back(2 + s, "Lm + ACCHs, Subchannel " + std::to_string(s));
    for (int s = 0; s < 4; ++s) t.emplace_back(4 + s, "SDCCH/4 + ACCH, Subchannel " + std::to_string(s));
    for (int s = 0; s < 8; ++s) t.emplace_back(8 + s, "SDCCH/8 + ACCH, Subchannel " + std::to_string(s));
    t.emplace_back(16, "BCCH");
    t.emplace_back(17, "Uplink CCCH (RACH)");
    t.emplace_back(18, "Downlink CCCH (PCH + AGCH)");
    return t;
}

// 48.058 section 9.3.6: speech coding algorithms (octet 6 of Channel Mode).
const Texts kSpeechCodingAlgos = {
    {0x01, "GSM speech coding algorithm version 1"},
    {0x11, "GSM speech coding algorithm version 2"},
    {0x21, "GSM speech coding algorithm version 3"},
    {0x31, "GSM speech coding algorithm version 4"},
    {0x09, "GSM speech coding algorithm version 5"},
    {0x0D, "GSM speech coding algorithm version 6"},
};

// 48.058 section 9.3.6: data rates, with the transparency bit removed.
const Texts kTransparentRates = {
    {0x38, "32 kbit/s"}, {0x39, "29 kbit/s"}, {0x18, "14.4 kbit/s"}, {0x10, "9.6 kbit/s"},
    {0x11, "4.8 kbit/s"}, {0x12, "2.4 kbit/s"}, {0x13, "1.2 kbit/s"}, {0x14, "600 bit/s"},
    {0x15, "1200/75 bit/s"},
};
const Texts kNonTransparentRates = {
    {0x34, "43.5 kbit/s"},
    {0x31, "28.8 kbit/s"},
    {0x18, "14.5 kbit/s"},
    {0x10, "12 kbit/s"},
    {0x11, "6 kbit/s"},
    {0x21, "Asymmetric 43.5 kbit/s (downlink) + 14.5 kbit/s (uplink)"},
    {0x22, "Asymmetric 29.0 kbit/s (downlink) + 14.5 kbit/s (uplink)"},
    {0x23, "Asymmetric 43.5 kbit/s (downlink) + 29.0 kbit/s (uplink)"},
    {0x29, "Asymmetric 14.5 kbit/s (downlink) + 43.5 kbit/s (uplink)"},
    {0x2A, "Asymmetric 14.5 kbit/s (downlink) + 29.0 kbit/s (uplink)"},
    {0x2B, "Asymmetric 29.0 kbit/s (downlink) + 43.5 kbit/s (uplink)"},
};
const Texts kSignallingRates = {{0x00, "No resources required"}};

// 48.058 section 9.3.6: channel rate and type (octet 5 of Channel Mode).
const Texts kChannelRateTypes = {
    {0x01, "SDCCH"},
    {0x08, "Full rate TCH channel Bm"},
    {0x09, "Half rate TCH channel Lm"},
    {0x0A, "Full rate TCH channel bi-directional Bm, Multislot configuration"},
    {0x1A, "Full rate TCH channel uni-directional downlink Bm, Multislot configuration"},
    {0x18, "Full rate TCH channel Bm Group call channel"},
    {0x19, "Half rate TCH channel Lm Group call channel"},
    {0x28, "Full rate TCH channel Bm Broadcast call channel"},
    {0x29, "Half rate TCH channel Lm Broadcast call channel"},
};

// 48.058 section 9.3.6: speech or data indicator (octet 4 of Channel Mode).
const Texts kSpeechDataIndicator = {{1, "Speech"}, {2, "Data"}, {3, "Signalling"}};

// The AMR codec modes numbered 1 to 8 as the active codec set bits give them (45.009).
const Texts kAmrCodecModes = {
    {1, "AMR 4.75 kbit/s"}, {2, "AMR 5.15 kbit/s"}, {3, "AMR 5.90 kbit/s"}, {4, "AMR 6.70 kbit/s"},
    {5, "AMR 7.40 kbit/s"}, {6, "AMR 7.95 kbit/s"}, {7, "AMR 10.2 kbit/s"}, {8, "AMR 12.2 kbit/s"},
};

// Layer-3 message names by protocol discriminator x 256 + message type
// (the type without its sequence bits): 44.018 RR, 24.008 MM and CC, 24.011 SMS, 24.080 SS.
Texts MessageTypeTexts() {
    static const std::pair<int, const char*> rr[] = {
        {0x3C, "RR Initialisation Request"}, {0x3B, "Additional Assignment"},
        {0x3F, "Immediate Assignment"}, {0x39, "Immediate Assignment Extended"},
        {0x3A, "Immediate Assignment Reject"}, {0x35, "Ciphering Mode Command"},
        {0x32, "Ciphering Mode Complete"}, {0x30, "Configuration Change Command"},
        {0x31, "Configuration Change Ack."}, {0x33, "Configuration Change Reject"},
        {0x2E, "Assignment Command"}, {0x29, "Assignment Complete"}, {0x2F, "Assignment Failure"},
        {0x2B, "Handover Command"}, {0x2C, "Handover Complete"}, {0x28, "Handover Failure"},
        {0x2D, "Physical Information"}, {0x08, "Cell Change Order"}, {0x23, "PDCH Assignment Command"},
        {0x0D, "Channel Release"}, {0x0A, "Partial Release"}, {0x0F, "Partial Release Complete"},
        {0x21, "Paging Request Type 1"}, {0x22, "Paging Request Type 2"}, {0x24, "Paging Request Type 3"},
        {0x27, "Paging Response"}, {0x20, "Notification/NCH"}, {0x26, "Notification Response"},
        {0x18, "System Information Type 8"}, {0x19, "System Information Type 1"},
        {0x1A, "System Information Type 2"}, {0x1B, "System Information Type 3"},
        {0x1C, "System Information Type 4"}, {0x1D, "System Information Type 5"},
        {0x1E, "System Information Type 6"}, {0x1F, "System Information Type 7"},
        {0x02, "System Information Type 2bis"}, {0x03, "System Information Type 2ter"},
        {0x07, "System Information Type 2quater"}, {0x05, "System Information Type 5bis"},
        {0x06, "System Information Type 5ter"}, {0x04, "System Information Type 9"},
        {0x00, "System Information Type 13"}, {0x3D, "System Information Type 16"},
        {0x3E, "System Information Type 17"}, {0x10, "Channel Mode Modify"}, {0x12, "RR Status"},
        {0x17, "Channel Mode Modify Acknowledge"}, {0x14, "Frequency Redefinition"},
        {0x15, "Measurement Report"}, {0x16, "Classmark Change"}, {0x13, "Classmark Enquiry"},
        {0x36, "Extended Measurement Report"}, {0x37, "Extended Measurement Order"},
        {0x34, "GPRS Suspension Request"}, {0x09, "VGCS Uplink Grant"}, {0x0E, "Uplink Release"},
        {0x0C, "Uplink Free"}, {0x2A, "Uplink Busy"}, {0x11, "Talker Indication"},
        {0x38, "Application Information"},
    };
    static const std::pair<int, const char*> mm[] = {
        {0x01, "IMSI Detach Indication"}, {0x02, "Location Updating Accept"},
        {0x04, "Location Updating Reject"}, {0x08, "Location Updating Request"},
        {0x11, "Authentication Reject"}, {0x12, "Authentication Request"},
        {0x14, "Authentication Response"}, {0x1C, "Authentication Failure"}, {0x18, "Identity Request"},
        {0x19, "Identity Response"}, {0x1A, "TMSI Reallocation Command"},
        {0x1B, "TMSI Reallocation Complete"}, {0x21, "CM Service Accept"}, {0x22, "CM Service Reject"},
        {0x23, "CM Service Abort"}, {0x24, "CM Service Request"}, {0x25, "CM Service Prompt"},
        {0x28, "CM Re-establishment Request"}, {0x29, "Abort"}, {0x30, "MM Null"}, {0x31, "MM Status"},
        {0x32, "MM Information"},
    };
    static const std::pair<int, const char*> cc[] = {
        {0x01, "Alerting"}, {0x08, "Call Confirmed"}, {0x02, "Call Proceeding"}, {0x07, "Connect"},
        {0x0F, "Connect Acknowledge"}, {0x0E, "Emergency Setup"}, {0x03, "Progress"},
        {0x04, "CC-Establishment"}, {0x06, "CC-Establishment Confirmed"}, {0x0B, "Recall"},
        {0x09, "Start CC"}, {0x05, "Setup"}, {0x17, "Modify"}, {0x1F, "Modify Complete"},
        {0x13, "Modify Reject"}, {0x10, "User Information"}, {0x18, "Hold"}, {0x19, "Hold Acknowledge"},
        {0x1A, "Hold Reject"}, {0x1C, "Retrieve"}, {0x1D, "Retrieve Acknowledge"},
        {0x1E, "Retrieve Reject"}, {0x25, "Disconnect"}, {0x2D, "Release"}, {0x2A, "Release Complete"},
        {0x39, "Congestion Control"}, {0x3E, "Notify"}, {0x3D, "Status"}, {0x34, "Status Enquiry"},
        {0x35, "Start DTMF"}, {0x31, "Stop DTMF"}, {0x32, "Stop DTMF Acknowledge"},
        {0x36, "Start DTMF Acknowledge"}, {0x37, "Start DTMF Reject"}, {0x3A, "Facility"},
    };
    static const std::pair<int, const char*> sms[] = {{0x01, "CP-DATA"}, {0x04, "CP-ACK"}, {0x10, "CP-ERROR"}};
    static const std::pair<int, const char*> ss[] = {
        {0x2A, "Release Complete"}, {0x3A, "Facility"}, {0x3B, "Register"}};
    Texts t;
    for (const auto& m : rr) t.emplace_back(6 * 256 + m.first, m.second);
    for (const auto& m : mm) t.emplace_back(5 * 256 + m.first, m.second);
    for (const auto& m : cc) t.emplace_back(3 * 256 + m.first, m.second);
    for (const auto& m : sms) t.emplace_back(9 * 256 + m.first, m.second);
    for (const auto& m : ss) t.emplace_back(11 * 256 + m.first, m.second);
    return t;
}

}  // namespace

// Codes of the numbered GSM groups.
enum : int32_t {
    ZYN_FG_DTX_USED = 0x37,
    ZYN_FG_ERICSSON_HO_CAUSE = 3406,
    ZYN_FG_A_CAUSE = 3407,
    ZYN_FG_CHANNEL_TYPE = 0xE11,
    ZYN_FG_ABIS_ELEMENT_ID = 0xE19,
    ZYN_FG_A_ELEMENT_ID = 0xE33,
    ZYN_FG_RF_POWER_CAPABILITY = 0xE37,
    ZYN_FG_VBS = 0xE3B,
    ZYN_FG_VGCS = 0xE3C
};

void ZynRegisterGsmFormatGroups(CZynFormatGroupManager& m) {
    // Numbered groups.
    m.fgAddNewFormatGroup(ZYN_FG_ABIS_ELEMENT_ID, "Abis Element Identifier", kAbisElementIds);
    m.fgAddNewFormatGroup(ZYN_FG_A_ELEMENT_ID, "A Interface Element Identifier", kAElementIds);
    m.fgAddNewFormatGroup(ZYN_FG_CHANNEL_TYPE, "GSM Channel Type", ChannelTypeTexts());
    m.fgAddNewFormatGroup(ZYN_FG_DTX_USED, "DTX Used", Texts{{0, "No"}, {1, "Yes"}});
    m.fgAddNewFormatGroup(ZYN_FG_A_CAUSE, "A Interface Cause", kACauses);
    m.fgAddNewFormatGroup(ZYN_FG_ERICSSON_HO_CAUSE, "Ericsson Handover Cause", Texts{});
    // 24.008 section 10.5.1.5/10.5.1.6 (classmark 1 and 2).
    m.fgAddNewFormatGroup(ZYN_FG_RF_POWER_CAPABILITY, "RF Power Capability",
                          Texts{{0, "Class 1"},
                                {1, "Class 2"},
                                {2, "Class 3"},
                                {3, "Class 4"},
                                {4, "Class 5"},
                                {7, "RF power capability is irrelevant in this information element"}});
    m.fgAddNewFormatGroup(ZYN_FG_VBS, "VBS Notification Reception",
                          Texts{{0, "no VBS capability or no notifications wanted"},
                                {1, "VBS capability and notifications wanted"}});
    m.fgAddNewFormatGroup(ZYN_FG_VGCS, "VGCS Notification Reception",
                          Texts{{0, "no VGCS capability or no notifications wanted"},
                                {1, "VGCS capability and notifications wanted"}});

    // Named groups.
    m.fgAddNewFormatGroup(0, "GSM Message Type", MessageTypeTexts());
    m.fgAddNewFormatGroup(0, "GSM RR Cause", kRrCauses);
    m.fgAddNewFormatGroup(0, "GSM MM Cause", kMmCauses);
    m.fgAddNewFormatGroup(0, "GSM CC Cause", kCcCauses);
    m.fgAddNewFormatGroup(0, "GSM Abis Cause", kAbisCauses);
    m.fgAddNewFormatGroup(0, "GSM Abis Channel Number", AbisChannelNumberTexts());
    m.fgAddNewFormatGroup(0, "Abis Speech Coding Algo", kSpeechCodingAlgos);
    m.fgAddNewFormatGroup(0, "Abis Transparent Rate", kTransparentRates);
    m.fgAddNewFormatGroup(0, "Abis Non-Transparent Rate", kNonTransparentRates);
    m.fgAddNewFormatGroup(0, "Abis Signalling Code Rate", kSignallingRates);
    m.fgAddNewFormatGroup(0, "Abis Channel Rate and Type", kChannelRateTypes);
    m.fgAddNewFormatGroup(0, "Abis Speech or Data Indicator", kSpeechDataIndicator);
    m.fgAddNewFormatGroup(0, "AMR Codec Mode", kAmrCodecModes);
    // 48.008 section 3.2.2.37 (trace type): priority, BSS record type and invoking event.
    m.fgAddNewFormatGroup(0, "Trace Type Priority Ind", "0=No priority^1=Priority");
    m.fgAddNewFormatGroup(0, "Trace Type BSS Rec Type", "0=Basic^1=Handover^2=Radio^3=No BSS Trace");
    m.fgAddNewFormatGroup(0, "Trace Type Invoking Event",
                          "0=MOC, MTC, SMS MO, SMS MT, SS, Location Updates, IMSI attach/detach"
                          "^1=MOC, MTC, SMS MO, SMS MT, SS only^2=Location Updates, IMSI attach/detach only"
                          "^3=Operator definable");
    // 24.008 section 10.5.1.5: revision level of the mobile station classmark.
    m.fgAddNewFormatGroup(0, "Ericsson MS Revision Level",
                          "0=Reserved for GSM phase 1^1=Used by GSM phase 2 mobile stations"
                          "^2=Used by mobile stations supporting R99 or later versions of the protocol");
    // Vendor codings: registered so that look-ups succeed; values show as numbers.
    static const char* const kVendorGroups[] = {
        "Ericsson Ranking Type", "Ericsson Ranking Type Abbreviated", "Ericsson MS Frequency Capability",
        "Ericsson Channel Type", "GSM Direction", "Trace Mode", "NCELLS:",
    };
    for (const char* name : kVendorGroups) m.fgAddNewFormatGroup(0, name, Texts{});

    // General groups shared by every technology.
    m.fgAddNewFormatGroup(0, "NoYes", "0=No^1=Yes");
    m.fgAddNewFormatGroup(0, "On/Off", "0=Off^1=On");
}
