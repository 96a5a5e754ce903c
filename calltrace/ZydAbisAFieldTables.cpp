// Field tables of the Abis and A-interface elements.
#include "calltrace/ZydAbisAFieldTables.h"

#include <cstddef>

#include "module/ZydRegistration.h"

namespace {

// Format groups of the host that turn a field's value into text.
constexpr int32_t kFgAbisElementId = 0xE19;
constexpr int32_t kFgAElementId = 0xE33;
constexpr int32_t kFgChannelType = 0xE11;
constexpr int32_t kFgDtx = 0x37;

constexpr int16_t kCounted = ZYN_FF_COUNTED;

}  // namespace

// Row layout: bit width, type, flags, label, format group, display code,
// attribute identifier (bound at load), 0.

MsgField g_AbisMessageDiscriminatorFields[kAbisMessageDiscriminatorFieldCount] = {
    {7, 2, 0, "Msg Group", 0, 0, 0, 0},
    {1, 2, 0, "T bit", 0, 0, 0, 0},
};
MsgField g_AbisMessageTypeFields[kAbisMessageTypeFieldCount] = {
    {1, 2, 0, "", 0, 0, 0, 0},
    {7, 2, 0, "Msg Type", 0, 0, 0, 0},
};

MsgField g_AbisChannelNumberFields[kAbisChannelNumberFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {5, 2, 0, "Channel", 0, 0, 0, 0},
    {3, 2, 0, "TN", 0, 0, 0, 0},
};
MsgField g_AbisActivationTypeFields[kAbisActivationTypeFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {1, 2, 0, "Act. Ind", 0, 0, 0, 0},
    {4, 2, 0, "", 0, 0, 0, 0},
    {3, 2, 0, "Activation Type", 0, 0, 0, 0},
};
MsgField g_AbisChannelModeFields[kAbisChannelModeFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {8, 2, 0, "", 0, 0, 0, 0},
    {6, 2, 0, "", 0, 0, 0, 0},
    {1, 2, 0, "DL DTX", kFgDtx, 0, 0, 0},
    {1, 2, 0, "UL DTX", kFgDtx, 0, 0, 0},
    {8, 2, 0, "\nMode Ind.", 0, 0, 0, 0},
    {8, 2, 0, "Rate'n'Type", 0, 0, 0, 0},
    {8, 2, 0, "Spch Coding Algo./Data Rate", 0, 0, 0, 0},
};
MsgField g_AbisChannelIdentificationFields[kAbisChannelIdentificationFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {8, 2, 0, "", 0, 0, 0, 0},
};
MsgField g_AbisEncryptionInformationFields[kAbisEncryptionInformationFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {8, 2, 0, "", 0, 0, 0, 0},
    {8, 0x4002, kCounted, "", 0, 0, 0, 0},
};
MsgField g_AbisHandoverReferenceFields[kAbisHandoverReferenceFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {8, 2, 0, "Handover Ref.", 0, 0, 0, 0},
};
MsgField g_AbisBsPowerFields[kAbisBsPowerFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {3, 2, 0, "", 0, 0, 0, 0},
    {5, 2, 0, "Power Level", 0, 0, 0, 0},
};
MsgField g_AbisMsPowerFields[kAbisMsPowerFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {3, 2, 0, "", 0, 0, 0, 0},
    {5, 2, 0, "Power Level", 0, 0, 0, 0},
};
MsgField g_AbisTimingAdvanceFields[kAbisTimingAdvanceFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {2, 2, 0, "", 0, 0, 0, 0},
    {6, 2, 0, "TA", 0, 0, 0, 0},
};
MsgField g_AbisBsPowerParametersFields[kAbisBsPowerParametersFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {8, 2, 0, "Length", 0, 0, 0, 0},
    {8, 0x4009, kCounted, "", 0, 0, 0, 0},
};
MsgField g_AbisMsPowerParametersFields[kAbisMsPowerParametersFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {8, 2, 0, "Length", 0, 0, 0, 0},
    {8, 0x4009, kCounted, "", 0, 0, 0, 0},
};
MsgField g_AbisPhysicalContextFields[kAbisPhysicalContextFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {8, 2, 0, "", 0, 0, 0, 0},
    {8, 0x4009, kCounted, "", 0, 0, 0, 0},
};
MsgField g_AbisSacchInformationFields[kAbisSacchInformationFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {8, 2, 0, "", 0, 0, 0, 0},
    {8, 0x4009, kCounted, "", 0, 0, 0, 0},
};
MsgField g_AbisUicFields[kAbisUicFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {8, 2, 0, "", 0, 0, 0, 0},
    {8, 0x4009, kCounted, "UIC:", 0, 0, 0, 0},
};
MsgField g_AbisMainChannelReferenceFields[kAbisMainChannelReferenceFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {5, 2, 0, "", 0, 0, 0, 0},
    {3, 2, 0, "TN", 0, 0, 0, 0},
};
MsgField g_AbisL3InformationFields[kAbisL3InformationFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {16, 4, 0, "", 0, 0, 0, 0},
    {8, 0x4009, kCounted, "L3 info", 0, 0, 0, 0},
};
MsgField g_AbisMeasurementResultNumberFields[kAbisMeasurementResultNumberFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {8, 2, 0, "Meas. Rslt. No.", 0, 0, 0, 0},
};
MsgField g_AbisUplinkMeasurementsFields[kAbisUplinkMeasurementsFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {8, 2, 0, "", 0, 0, 0, 0},
    {1, 2, 0, "", 0, 0, 0, 0},
    {1, 2, 0, "DL DTX", 0, 0, 0, 0},
    {6, 2, 0, "\nUL RxLevFull", 0, ZYN_DC_RXLEV, 0, 0},
    {2, 2, 0, "", 0, 0, 0, 0},
    {6, 2, 0, "UL RxLevSub", 0, ZYN_DC_RXLEV, 0, 0},
    {2, 2, 0, "", 0, 0, 0, 0},
    {3, 2, 0, "\nUL RxQualFull", 0, 0, 0, 0},
    {3, 2, 0, "UL RxQualSub", 0, 0, 0, 0},
};
MsgField g_AbisL1InformationFields[kAbisL1InformationFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {5, 2, 0, "MS Power Lev.", 0, 0, 0, 0},
    {3, 2, 0, "", 0, 0, 0, 0},
    {6, 2, 0, "Actual TA", 0, 0, 0, 0},
    {2, 2, 0, "", 0, 0, 0, 0},
};
MsgField g_AbisMultiRateConfigurationFields[kAbisMultiRateConfigurationFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {8, 2, 0, "", 0, 0, 0, 0},
    {8, 0x4009, kCounted, "3GPP TS 04.08", 0, 0, 0, 0},
};
MsgField g_AbisMultiRateControlFields[kAbisMultiRateControlFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {4, 2, 0, "", 0, 0, 0, 0},
    {1, 2, 0, "PRE", 0, 0, 0, 0},
    {2, 2, 0, "RAE", 0, 0, 0, 0},
    {1, 2, 0, "TFO", 0, 0, 0, 0},
};
MsgField g_AbisSupportedCodecTypesFields[kAbisSupportedCodecTypesFieldCount] = {
    {8, 2, 0, "\nEI", kFgAbisElementId, 0, 0, 0},
    {8, 2, 0, "", 0, 0, 0, 0},
    {8, 2, 0, "Sys-ID", 0, 0, 0, 0},
};

MsgField g_ChannelDescriptionFields[kChannelDescriptionFieldCount] = {
    {8, 2, 0, "", 0, 0, 0, 0},
    {5, 2, 0, "Chan Type", kFgChannelType, 0, 0, 0},
    {3, 2, 0, "TN", 0, 0, 0, 0},
    {3, 2, 0, "\nTSC", 0, 0, 0, 0},
    {1, 2, 0, "H", 0, 0, 0, 0},
};
MsgField g_ChannelDescriptionHoppingFields[kChannelDescriptionHoppingFieldCount] = {
    {6, 2, 0, "MAIO", 0, 0, 0, 0},
    {6, 2, 0, "HSN", 0, 0, 0, 0},
};
MsgField g_ChannelDescriptionArfcnFields[kChannelDescriptionArfcnFieldCount] = {
    {2, 2, 0, "", 0, 0, 0, 0},
    {10, 4, 0, "ARFCN", 0, 0, 0, 0},
};
MsgField g_MobileAllocationFields[kMobileAllocationFieldCount] = {
    {8, 2, 0, "", 0, 0, 0, 0},
    {8, 2, 0, "MA length", 0, 0, 0, 0},
    {8, 0x4002, kCounted, "MC", 0, 0, 0, 0},
};

MsgField g_ACauseFields[kACauseFieldCount] = {
    {8, 2, 0, "\nEI", kFgAElementId, 0, 0, 0},
    {8, 2, 0, "", 0, 0, 0, 0},
    {1, 2, 0, "E", 0, 0, 0, 0},
    {7, 2, 0, "Cause Value", 0, 0, 0, 0},
};
MsgField g_ACellIdentifierListFields[kACellIdentifierListFieldCount] = {
    {8, 2, 0, "\nEI", kFgAElementId, 0, 0, 0},
    {8, 2, 0, "", 0, 0, 0, 0},
    {8, 0x4002, kCounted, "", 0, 0, 0, 0},
};

namespace {

struct AttributeBinding {
    MsgField* row;
    const char* name;
};

const AttributeBinding kBindings[] = {
    {&g_AbisMessageDiscriminatorFields[0], "ATTR_ID_GSM_ABIS_MSG_GROUP"},
    {&g_AbisMessageTypeFields[1], "ATTR_ID_GSM_ABIS_MSG_CODE"},
    {&g_AbisChannelNumberFields[1], "ATTR_ID_GSM_ABIS_TDMA_CHAN_TYPE"},
    {&g_AbisChannelNumberFields[2], "ATTR_ID_GSM_ABIS_TDMA_TS"},
    {&g_AbisActivationTypeFields[3], "ATTR_ID_GSM_ABIS_ACTIVATION_TYPE"},
    {&g_AbisChannelModeFields[5], "ATTR_ID_GSM_ABIS_SPCH_DATA_IND"},
    {&g_AbisChannelModeFields[6], "ATTR_ID_GSM_ABIS_CHAN_RATE_TYPE"},
    {&g_AbisChannelModeFields[7], "ATTR_ID_GSM_ABIS_SPCH_CODING"},
    {&g_AbisHandoverReferenceFields[1], "ATTR_ID_GSM_ABIS_HO_REF"},
    {&g_AbisBsPowerFields[2], "ATTR_ID_GSM_BSPOWERORDERED"},
    {&g_AbisMsPowerFields[2], "ATTR_ID_GSM_MSPOWERORDERED"},
    {&g_AbisTimingAdvanceFields[2], "ATTR_ID_GSM_SERVTAORDERED"},
    {&g_AbisUplinkMeasurementsFields[3], "ATTR_ID_GSM_DLDTXUSED"},
    {&g_AbisUplinkMeasurementsFields[4], "ATTR_ID_GSM_ULRXLEVFULL"},
    {&g_AbisUplinkMeasurementsFields[6], "ATTR_ID_GSM_ULRXLEVSUB"},
    {&g_AbisUplinkMeasurementsFields[8], "ATTR_ID_GSM_ULRXQUALFULL"},
    {&g_AbisUplinkMeasurementsFields[9], "ATTR_ID_GSM_ULRXQUALSUB"},
    {&g_AbisL1InformationFields[1], "ATTR_ID_GSM_MSPOWERACTUAL"},
    {&g_AbisL1InformationFields[3], "ATTR_ID_GSM_SERVTAACTUAL"},
    {&g_ChannelDescriptionFields[4], "ATTR_ID_GSM_SERVISHOPPING"},
    {&g_ChannelDescriptionHoppingFields[0], "ATTR_ID_GSM_SERVMAIO"},
    {&g_ChannelDescriptionHoppingFields[1], "ATTR_ID_GSM_SERVHSN"},
    {&g_ChannelDescriptionArfcnFields[1], "ATTR_ID_GSM_SERVTCH"},
    {&g_ACauseFields[3], "ATTR_ID_GSM_A_CAUSE_CODE"},
};

bool g_AbisAFieldTablesBound = false;

}  // namespace

void ZydBindAbisAFieldTables() {
    if (g_AbisAFieldTablesBound) return;
    for (const AttributeBinding& b : kBindings) b.row->AttributeId = ZydBindAttribute(b.name);
    g_AbisAFieldTablesBound = true;
}

namespace {
// Binds the rows while the module loads.
const bool g_AbisAFieldTablesLoadBinding = (ZydBindAbisAFieldTables(), true);
}  // namespace
