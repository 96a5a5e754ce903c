// Field tables of the Abis (GSM 08.58) information elements and of two
// A-interface (GSM 08.08) elements that the call-trace records embed, for the
// host's binary frame interpreter.
//
// Each element table reads its element identifier octet first. The tables are
// module-wide: their rows are constants except the attribute identifiers,
// which are bound from the schema while the module loads (before any decoder
// runs). The first row of g_AbisChannelModeFields, g_AbisBsPowerFields,
// g_ACauseFields and g_ChannelDescriptionFields also serves alone (count 1)
// as an element-identifier (or first-octet) table.
#pragma once

#include <cstdint>

#include "CZynFrameSegment.h"

// Abis message header: message group with the transparency bit; message type.
constexpr int32_t kAbisMessageDiscriminatorFieldCount = 2;
constexpr int32_t kAbisMessageTypeFieldCount = 2;
extern MsgField g_AbisMessageDiscriminatorFields[kAbisMessageDiscriminatorFieldCount];
extern MsgField g_AbisMessageTypeFields[kAbisMessageTypeFieldCount];

// Abis elements (identifier in brackets).
constexpr int32_t kAbisChannelNumberFieldCount = 3;          // 0x01 Channel Number
constexpr int32_t kAbisActivationTypeFieldCount = 4;         // 0x03 Activation Type
constexpr int32_t kAbisBsPowerFieldCount = 3;                // 0x04 BS Power
constexpr int32_t kAbisChannelIdentificationFieldCount = 2;  // 0x05 Channel Identification (identifier, length)
constexpr int32_t kAbisChannelModeFieldCount = 8;            // 0x06 Channel Mode
constexpr int32_t kAbisEncryptionInformationFieldCount = 3;  // 0x07 Encryption Information
constexpr int32_t kAbisHandoverReferenceFieldCount = 2;      // 0x09 Handover Reference
constexpr int32_t kAbisL1InformationFieldCount = 5;          // 0x0A L1 Information
constexpr int32_t kAbisL3InformationFieldCount = 3;          // 0x0B L3 Information (16-bit length)
constexpr int32_t kAbisMsPowerFieldCount = 3;                // 0x0D MS Power
constexpr int32_t kAbisPhysicalContextFieldCount = 3;        // 0x10 Physical Context
constexpr int32_t kAbisTimingAdvanceFieldCount = 3;          // 0x18 Timing Advance
constexpr int32_t kAbisUplinkMeasurementsFieldCount = 10;    // 0x19 Uplink Measurements
constexpr int32_t kAbisMeasurementResultNumberFieldCount = 2;  // 0x1B Measurement Result Number
constexpr int32_t kAbisMsPowerParametersFieldCount = 3;      // 0x1F MS Power Parameters
constexpr int32_t kAbisBsPowerParametersFieldCount = 3;      // 0x20 BS Power Parameters
constexpr int32_t kAbisSacchInformationFieldCount = 3;       // 0x2C SACCH Information
constexpr int32_t kAbisUicFieldCount = 3;                    // 0x34 UIC
constexpr int32_t kAbisMainChannelReferenceFieldCount = 3;   // 0x35 Main channel reference
constexpr int32_t kAbisMultiRateConfigurationFieldCount = 3;  // 0x36 MultiRate configuration
constexpr int32_t kAbisMultiRateControlFieldCount = 5;       // 0x37 MultiRate Control
constexpr int32_t kAbisSupportedCodecTypesFieldCount = 3;    // 0x38 Supported Codec Types

extern MsgField g_AbisChannelNumberFields[kAbisChannelNumberFieldCount];
extern MsgField g_AbisActivationTypeFields[kAbisActivationTypeFieldCount];
extern MsgField g_AbisBsPowerFields[kAbisBsPowerFieldCount];
extern MsgField g_AbisChannelIdentificationFields[kAbisChannelIdentificationFieldCount];
extern MsgField g_AbisChannelModeFields[kAbisChannelModeFieldCount];
extern MsgField g_AbisEncryptionInformationFields[kAbisEncryptionInformationFieldCount];
extern MsgField g_AbisHandoverReferenceFields[kAbisHandoverReferenceFieldCount];
extern MsgField g_AbisL1InformationFields[kAbisL1InformationFieldCount];
extern MsgField g_AbisL3InformationFields[kAbisL3InformationFieldCount];
extern MsgField g_AbisMsPowerFields[kAbisMsPowerFieldCount];
extern MsgField g_AbisPhysicalContextFields[kAbisPhysicalContextFieldCount];
extern MsgField g_AbisTimingAdvanceFields[kAbisTimingAdvanceFieldCount];
extern MsgField g_AbisUplinkMeasurementsFields[kAbisUplinkMeasurementsFieldCount];
extern MsgField g_AbisMeasurementResultNumberFields[kAbisMeasurementResultNumberFieldCount];
extern MsgField g_AbisMsPowerParametersFields[kAbisMsPowerParametersFieldCount];
extern MsgField g_AbisBsPowerParametersFields[kAbisBsPowerParametersFieldCount];
extern MsgField g_AbisSacchInformationFields[kAbisSacchInformationFieldCount];
extern MsgField g_AbisUicFields[kAbisUicFieldCount];
extern MsgField g_AbisMainChannelReferenceFields[kAbisMainChannelReferenceFieldCount];
extern MsgField g_AbisMultiRateConfigurationFields[kAbisMultiRateConfigurationFieldCount];
extern MsgField g_AbisMultiRateControlFields[kAbisMultiRateControlFieldCount];
extern MsgField g_AbisSupportedCodecTypesFields[kAbisSupportedCodecTypesFieldCount];

// The channel description inside the Channel Identification element: first
// octet and channel type octet, then MAIO and HSN (hopping flag 1) or the
// 10-bit ARFCN (hopping flag 0); then the mobile allocation.
constexpr int32_t kChannelDescriptionFieldCount = 5;
constexpr int32_t kChannelDescriptionHoppingFieldCount = 2;
constexpr int32_t kChannelDescriptionArfcnFieldCount = 2;
constexpr int32_t kMobileAllocationFieldCount = 3;
extern MsgField g_ChannelDescriptionFields[kChannelDescriptionFieldCount];
extern MsgField g_ChannelDescriptionHoppingFields[kChannelDescriptionHoppingFieldCount];
extern MsgField g_ChannelDescriptionArfcnFields[kChannelDescriptionArfcnFieldCount];
extern MsgField g_MobileAllocationFields[kMobileAllocationFieldCount];

// A-interface elements: 0x04 Cause, 0x1A Cell Identifier List.
constexpr int32_t kACauseFieldCount = 4;
constexpr int32_t kACellIdentifierListFieldCount = 3;
extern MsgField g_ACauseFields[kACauseFieldCount];
extern MsgField g_ACellIdentifierListFields[kACellIdentifierListFieldCount];

// Binds the attribute identifiers of the rows above from the host's schema.
// Runs once while the module loads; a unit that needs the bound rows during
// its own load may call it first (later calls do nothing).
void ZydBindAbisAFieldTables();
