// The host's GSM format groups: element identifiers, causes, channel types,
// codec modes and message types with the display names of the GSM standards
// (3GPP TS 44.018, 24.008, 48.058, 48.008). Groups whose codings are a
// vendor's own are registered without texts, so their values show as numbers.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "CZynFormatGroupManager.h"
#include "ZypGSMA.h"
#include "ZypGSMAbis.h"
#include "protocols/GSMLayer3Internal.h"

void ZynRegisterGsmFormatGroups(CZynFormatGroupManager& manager);

namespace {

typedef std::vector<std::pair<int64_t, std::string>> Texts;

// The texts of a protocol library's name table, for the values 0 to 255 it names.
Texts FromTable(const char* (*lookup)(int)) {
    Texts out;
    for (int v = 0; v <= 255; ++v)
        if (const char* t = lookup(v)) out.emplace_back(v, t);
    return out;
}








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
    m.fgAddNewFormatGroup(ZYN_FG_ABIS_ELEMENT_ID, "Abis Element Identifier", FromTable(GetAbisElementName));
    m.fgAddNewFormatGroup(ZYN_FG_A_ELEMENT_ID, "A Interface Element Identifier", FromTable(GetAElementName));
    m.fgAddNewFormatGroup(ZYN_FG_CHANNEL_TYPE, "GSM Channel Type", ChannelTypeTexts());
    m.fgAddNewFormatGroup(ZYN_FG_DTX_USED, "DTX Used", Texts{{0, "No"}, {1, "Yes"}});
    m.fgAddNewFormatGroup(ZYN_FG_A_CAUSE, "A Interface Cause", FromTable(GetACauseText));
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
    m.fgAddNewFormatGroup(0, "GSM RR Cause", FromTable(veyra::gsm::FindRRCauseText));
    m.fgAddNewFormatGroup(0, "GSM MM Cause", FromTable(veyra::gsm::FindMMCauseText));
    m.fgAddNewFormatGroup(0, "GSM CC Cause", FromTable(veyra::gsm::FindCCCauseText));
    m.fgAddNewFormatGroup(0, "GSM Abis Cause", FromTable(GetAbisCauseText));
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
