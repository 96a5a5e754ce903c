// Names of the Abis RSL messages, elements and causes (3GPP TS 48.058).
#include <cstdint>

#include "ZypGSMAbis.h"
#include "protocols/NameTable.h"

namespace {

using veyra::proto::Find;
using veyra::proto::Name;

// 9.2: message types by group.
const Name kRllMessages[] = {
    {0x01, "Data Request"},         {0x02, "Data Indication"},       {0x03, "Error Indication"},
    {0x04, "Establish Request"},    {0x05, "Establish Confirm"},     {0x06, "Establish Indication"},
    {0x07, "Release Request"},      {0x08, "Release Confirm"},       {0x09, "Release Indication"},
    {0x0A, "Unit Data Request"},    {0x0B, "Unit Data Indication"},
};
// Codes 0x19 to 0x1C are listed here and again in kTrxMessages with the same texts, because
// GetAbisMessageName searches a single table chosen by the discriminator. Change the wording in
// both places together. The code 0x18 has no entry.
const Name kCommonMessages[] = {
    {0x11, "BCCH Information"},        {0x12, "CCCH Load Indication"},   {0x13, "Channel Required"},
    {0x14, "Delete Indication"},       {0x15, "Paging Command"},         {0x16, "Immediate Assign Command"},
    {0x17, "SMS Broadcast Request"},   {0x19, "RF Resource Indication"}, {0x1A, "SACCH Filling"},
    {0x1B, "Overload"},                {0x1C, "Error Report"},           {0x1D, "SMS Broadcast Command"},
    {0x1E, "CBCH Load Indication"},    {0x1F, "Notification Command"},
};
// Codes run without a gap from 0x21 to 0x3F. They are stored without bit 8, since
// GetAbisMessageName clears it before the search; an entry at 0x80 or above could not be reached
// from there.
const Name kDedicatedMessages[] = {
    {0x21, "Channel Activation"},             {0x22, "Channel Activation Acknowledge"},
    {0x23, "Channel Activation Negative Acknowledge"},
    {0x24, "Connection Failure Indication"},  {0x25, "Deactivate SACCH"},
    {0x26, "Encryption Command"},             {0x27, "Handover Detection"},
    {0x28, "Measurement Result"},             {0x29, "Mode Modify Request"},
    {0x2A, "Mode Modify Acknowledge"},        {0x2B, "Mode Modify Negative Acknowledge"},
    {0x2C, "Physical Context Request"},       {0x2D, "Physical Context Confirm"},
    {0x2E, "RF Channel Release"},             {0x2F, "MS Power Control"},
    {0x30, "BS Power Control"},               {0x31, "Preprocess Configure"},
    {0x32, "Preprocessed Measurement Result"}, {0x33, "RF Channel Release Acknowledge"},
    {0x34, "SACCH Info Modify"},              {0x35, "Talker Detection"},
    {0x36, "Listener Detection"},             {0x37, "Remote Codec Configuration Report"},
    {0x38, "Round Trip Delay Report"},        {0x39, "Pre-handover Notification"},
    {0x3A, "MultiRate Codec Modification Request"}, {0x3B, "MultiRate Codec Modification Acknowledge"},
    {0x3C, "MultiRate Codec Modification Negative Acknowledge"},
    {0x3D, "MultiRate Codec Modification Performed"}, {0x3E, "TFO Report"},
    {0x3F, "TFO Modification Request"},
};
// Repeats four entries of kCommonMessages so that these codes also resolve under the TRX
// discriminator 0x10. Other common codes, such as 0x15, are left out here on purpose of the lookup
// by group.
const Name kTrxMessages[] = {
    {0x19, "RF Resource Indication"}, {0x1A, "SACCH Filling"}, {0x1B, "Overload"}, {0x1C, "Error Report"},
};
// A table with one entry keeps the location group on the same Find path as the others, so a
// further message needs just another line here.
const Name kLocationMessages[] = {
    {0x41, "Location Information"},
};

// 9.1: message discriminator groups (discriminator with the T bit cleared).
const Name kGroups[] = {
    {0x02, "Radio Link Layer Management"}, {0x08, "Dedicated Channel Management"},
    {0x0C, "Common Channel Management"},   {0x10, "TRX Management"},
    {0x20, "Location Services"},
};

// 9.3: element identifiers.
const Name kElements[] = {
    {0x01, "Channel Number"},            {0x02, "Link Identifier"},            {0x03, "Activation Type"},
    {0x04, "BS Power"},                  {0x05, "Channel Identification"},     {0x06, "Channel Mode"},
    {0x07, "Encryption Information"},    {0x08, "Frame Number"},               {0x09, "Handover Reference"},
    {0x0A, "L1 Information"},            {0x0B, "L3 Information"},             {0x0C, "MS Identity"},
    {0x0D, "MS Power"},                  {0x0E, "Paging Group"},               {0x0F, "Paging Load"},
    {0x10, "Physical Context"},          {0x11, "Access Delay"},               {0x12, "RACH Load"},
    {0x13, "Request Reference"},         {0x14, "Release Mode"},               {0x15, "Resource Information"},
    {0x16, "RLM Cause"},                 {0x17, "Starting Time"},              {0x18, "Timing Advance"},
    {0x19, "Uplink Measurements"},       {0x1A, "Cause"},                      {0x1B, "Measurement Result Number"},
    {0x1C, "Message Identifier"},        {0x1E, "System Info Type"},           {0x1F, "MS Power Parameters"},
    {0x20, "BS Power Parameters"},       {0x21, "Pre-processing Parameters"},  {0x22, "Pre-processed Measurements"},
    {0x24, "SMSCB Information"},         {0x25, "MS Timing Offset"},           {0x26, "Erroneous Message"},
    {0x27, "Full BCCH Information"},     {0x28, "Channel Needed"},             {0x29, "CB Command Type"},
    {0x2A, "SMSCB Message"},             {0x2B, "Full Immediate Assign Info"}, {0x2C, "SACCH Information"},
    {0x2D, "CBCH Load Information"},     {0x2E, "SMSCB Channel Indicator"},    {0x2F, "Group Call Reference"},
    {0x30, "Channel Description"},       {0x31, "NCH DRX Information"},        {0x32, "Command Indicator"},
    {0x33, "EMLPP Priority"},            {0x34, "UIC"},                        {0x35, "Main Channel Reference"},
    {0x36, "MultiRate configuration"},   {0x37, "MultiRate Control"},          {0x38, "Supported Codec Types"},
    {0x39, "Codec Configuration"},       {0x3A, "Round Trip Delay"},           {0x3B, "TFO Status"},
    {0x3C, "LLP APDU"},
};

// 9.3.26: cause values.
const Name kCauses[] = {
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
    {0x50, "Radio channel already activated/allocated"},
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

}  // namespace

// Bit 1 of the discriminator is the T (transparent) flag and not part of the group number, so it
// is masked off first: 0x02 and 0x03 both give "Radio Link Layer Management". The mask also drops
// anything above the low octet.
const char* GetAbisMessageGroupName(int discriminator) { return Find(kGroups, discriminator & 0xFE); }

// A message code has a meaning only within its group, so both octets are needed. The discriminator
// picks the table and the code is searched in that table alone. Example: discriminator 0x09
// becomes 0x08 and type 0xA1 becomes 0x21, which gives "Channel Activation".
const char* GetAbisMessageName(int discriminator, int messageType) {
    // Bit 8 is not part of the codes in the tables; left in place, 0xA1 would not match the entry
    // 0x21.
    const int type = messageType & 0x7F;
    // Labels must be even, because the mask has cleared bit 1 of the value. They repeat the
    // discriminators of kGroups: a group added there also needs a case here, or its group name
    // would resolve while its messages would not.
    switch (discriminator & 0xFE) {
        case 0x02: return Find(kRllMessages, type);
        case 0x08: return Find(kDedicatedMessages, type);
        case 0x0C: return Find(kCommonMessages, type);
        case 0x10: return Find(kTrxMessages, type);
        case 0x20: return Find(kLocationMessages, type);
        // A discriminator outside the five groups has no table to search. Callers have to test for
        // null before they print the result.
        default: return nullptr;
    }
}

// The identifier is compared as a whole octet, without a mask, so bit 8 must arrive as it was
// sent. The table has no entries for 0x1D and 0x23.
const char* GetAbisElementName(int iei) { return Find(kElements, iei); }

// Expects the bare 7-bit cause value, since nothing is masked here and the table ends at 0x7F. A
// caller holding the raw octet has to clear bit 8 first: 0xA0 is not listed, whereas 0x20 is
// "Equipment failure".
const char* GetAbisCauseText(int cause) { return Find(kCauses, cause); }
