// The Abis and A-interface field tables: their shapes, their attribute
// bindings, and real element bytes read through them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CZynFrameSegment.h"
#include "calltrace/ZydAbisAFieldTables.h"
#include "framework/DataState.h"
#include "module/ZydRegistration.h"

namespace {

struct Table {
    const char* name;
    const MsgField* rows;
    int32_t count;
    int32_t elementCode;  // format group of the identifier row; 0 for tables without one
};

#define ZYD_TABLE(t, n, code) {#t, t, n, code}
const Table kTables[] = {
    ZYD_TABLE(g_AbisMessageDiscriminatorFields, kAbisMessageDiscriminatorFieldCount, 0),
    ZYD_TABLE(g_AbisMessageTypeFields, kAbisMessageTypeFieldCount, 0),
    ZYD_TABLE(g_AbisChannelNumberFields, kAbisChannelNumberFieldCount, 0xE19),
    ZYD_TABLE(g_AbisActivationTypeFields, kAbisActivationTypeFieldCount, 0xE19),
    ZYD_TABLE(g_AbisBsPowerFields, kAbisBsPowerFieldCount, 0xE19),
    ZYD_TABLE(g_AbisChannelIdentificationFields, kAbisChannelIdentificationFieldCount, 0xE19),
    ZYD_TABLE(g_AbisChannelModeFields, kAbisChannelModeFieldCount, 0xE19),
    ZYD_TABLE(g_AbisEncryptionInformationFields, kAbisEncryptionInformationFieldCount, 0xE19),
    ZYD_TABLE(g_AbisHandoverReferenceFields, kAbisHandoverReferenceFieldCount, 0xE19),
    ZYD_TABLE(g_AbisL1InformationFields, kAbisL1InformationFieldCount, 0xE19),
    ZYD_TABLE(g_AbisL3InformationFields, kAbisL3InformationFieldCount, 0xE19),
    ZYD_TABLE(g_AbisMsPowerFields, kAbisMsPowerFieldCount, 0xE19),
    ZYD_TABLE(g_AbisPhysicalContextFields, kAbisPhysicalContextFieldCount, 0xE19),
    ZYD_TABLE(g_AbisTimingAdvanceFields, kAbisTimingAdvanceFieldCount, 0xE19),
    ZYD_TABLE(g_AbisUplinkMeasurementsFields, kAbisUplinkMeasurementsFieldCount, 0xE19),
    ZYD_TABLE(g_AbisMeasurementResultNumberFields, kAbisMeasurementResultNumberFieldCount, 0xE19),
    ZYD_TABLE(g_AbisMsPowerParametersFields, kAbisMsPowerParametersFieldCount, 0xE19),
    ZYD_TABLE(g_AbisBsPowerParametersFields, kAbisBsPowerParametersFieldCount, 0xE19),
    ZYD_TABLE(g_AbisSacchInformationFields, kAbisSacchInformationFieldCount, 0xE19),
    ZYD_TABLE(g_AbisUicFields, kAbisUicFieldCount, 0xE19),
    ZYD_TABLE(g_AbisMainChannelReferenceFields, kAbisMainChannelReferenceFieldCount, 0xE19),
    ZYD_TABLE(g_AbisMultiRateConfigurationFields, kAbisMultiRateConfigurationFieldCount, 0xE19),
    ZYD_TABLE(g_AbisMultiRateControlFields, kAbisMultiRateControlFieldCount, 0xE19),
    ZYD_TABLE(g_AbisSupportedCodecTypesFields, kAbisSupportedCodecTypesFieldCount, 0xE19),
    ZYD_TABLE(g_ChannelDescriptionFields, kChannelDescriptionFieldCount, 0),
    ZYD_TABLE(g_ChannelDescriptionHoppingFields, kChannelDescriptionHoppingFieldCount, 0),
    ZYD_TABLE(g_ChannelDescriptionArfcnFields, kChannelDescriptionArfcnFieldCount, 0),
    ZYD_TABLE(g_MobileAllocationFields, kMobileAllocationFieldCount, 0),
    ZYD_TABLE(g_ACauseFields, kACauseFieldCount, 0xE33),
    ZYD_TABLE(g_ACellIdentifierListFields, kACellIdentifierListFieldCount, 0xE33),
};
#undef ZYD_TABLE

bool IsOctetRow(const MsgField& f) { return f.Type == 0x4002 || f.Type == 0x4009; }

TEST(AbisAFieldTables, ShapesOfEveryTable) {
    for (const Table& t : kTables) {
        SCOPED_TRACE(t.name);
        ASSERT_GT(t.count, 0);
        int32_t fixedBits = 0;
        for (int32_t i = 0; i < t.count; ++i) {
            const MsgField& f = t.rows[i];
            EXPECT_EQ(f.Extra, 0) << i;
            EXPECT_NE(f.Label, nullptr) << i;
            EXPECT_TRUE(f.Type == 2 || f.Type == 4 || IsOctetRow(f)) << i;
            EXPECT_EQ(f.Flags, IsOctetRow(f) ? -1 : 0) << i;
            if (f.Type == 2) {
                EXPECT_LE(f.BitWidth, 8) << i;
            }
            if (f.Type == 4) {
                EXPECT_GT(f.BitWidth, 8) << i;
            }
            // A counted row follows the element's length octet.
            if (IsOctetRow(f)) {
                ASSERT_GT(i, 0);
                EXPECT_GE(t.rows[i - 1].BitWidth, 8) << i;
            } else {
                fixedBits += f.BitWidth;
            }
        }
        // The element tables close on an octet boundary (the channel
        // description's first table ends inside its third octet, where the
        // hopping or ARFCN table takes over).
        if (t.rows != g_ChannelDescriptionFields && t.rows != g_ChannelDescriptionHoppingFields &&
            t.rows != g_ChannelDescriptionArfcnFields) {
            EXPECT_EQ(fixedBits % 8, 0);
        }
        if (t.elementCode != 0) {
            EXPECT_EQ(t.rows[0].BitWidth, 8);
            EXPECT_STREQ(t.rows[0].Label, "\nEI");
            EXPECT_EQ(t.rows[0].Code, t.elementCode);
        }
    }
    EXPECT_EQ(g_AbisChannelModeFields[3].Code, 0x37);
    EXPECT_EQ(g_AbisChannelModeFields[4].Code, 0x37);
    EXPECT_EQ(g_ChannelDescriptionFields[1].Code, 0xE11);
    EXPECT_EQ(g_AbisUplinkMeasurementsFields[4].DisplayCode, ZYN_DC_RXLEV);
    EXPECT_EQ(g_AbisUplinkMeasurementsFields[6].DisplayCode, ZYN_DC_RXLEV);
    EXPECT_EQ(g_AbisL3InformationFields[1].BitWidth, 16);
}

TEST(AbisAFieldTables, AttributeBindings) {
    struct Binding {
        const MsgField* row;
        const char* name;
    };
    const Binding bindings[] = {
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
    size_t bound = 0;
    for (const Binding& b : bindings) {
        EXPECT_NE(b.row->AttributeId, 0) << b.name;
        EXPECT_EQ(b.row->AttributeId, ZydBindAttribute(b.name)) << b.name;
    }
    // Every other row writes nothing.
    for (const Table& t : kTables)
        for (int32_t i = 0; i < t.count; ++i)
            if (t.rows[i].AttributeId != 0) ++bound;
    EXPECT_EQ(bound, sizeof bindings / sizeof bindings[0]);
    // A second binding pass changes nothing.
    const ZynAttrId before = g_ACauseFields[3].AttributeId;
    ZydBindAbisAFieldTables();
    EXPECT_EQ(g_ACauseFields[3].AttributeId, before);
}

// Reads an element through a table into a fresh data state.
class AbisElementRead : public ::testing::Test {
protected:
    void SetUp() override { m_State.BeginMessage(1, 0); }

    int32_t Read(const std::vector<uint8_t>& bytes, const MsgField* rows, int32_t count, int32_t bitPos = 0) {
        return m_Segment.unpack(bytes.data(), bytes.size(), rows, count, bitPos, &m_State, -1);
    }
    int64_t Attr(const char* name) {
        ZynRetVal v;
        m_State.GetValue(v, ZydBindAttribute(name), 0, ZYN_TIME_CURRENT);
        return v.IsHeld() ? v.AsInt64() : -999;
    }
    std::string Text() const { return m_Segment.createCString(); }

    veyra::DataState m_State;
    CZynFrameSegment m_Segment;
};

TEST_F(AbisElementRead, ChannelNumberAndMessageHeader) {
    // Channel Number: C-bits 00001 (Bm + ACCHs), timeslot 2.
    EXPECT_EQ(Read({0x01, 0x0A}, g_AbisChannelNumberFields, kAbisChannelNumberFieldCount), 16);
    EXPECT_EQ(Attr("ATTR_ID_GSM_ABIS_TDMA_CHAN_TYPE"), 1);
    EXPECT_EQ(Attr("ATTR_ID_GSM_ABIS_TDMA_TS"), 2);
    EXPECT_NE(Text().find("EI: Channel Number"), std::string::npos) << Text();
    EXPECT_NE(Text().find("TN: 2"), std::string::npos) << Text();

    // Dedicated channel management (group 0x08), Channel Activation (0x21).
    const std::vector<uint8_t> header = {0x08, 0x21};
    int32_t pos = Read(header, g_AbisMessageDiscriminatorFields, kAbisMessageDiscriminatorFieldCount);
    EXPECT_EQ(Attr("ATTR_ID_GSM_ABIS_MSG_GROUP"), 4);  // 7 bits of 0x08
    EXPECT_EQ(pos, 8);
    EXPECT_EQ(Read(header, g_AbisMessageTypeFields, kAbisMessageTypeFieldCount, pos), 16);
    EXPECT_EQ(Attr("ATTR_ID_GSM_ABIS_MSG_CODE"), 0x21);
}

TEST_F(AbisElementRead, ChannelModeAndUplinkMeasurements) {
    // Channel Mode: length 4, DTXd on, speech, TCH/F (Bm), speech version 1.
    EXPECT_EQ(Read({0x06, 0x04, 0x02, 0x01, 0x08, 0x01}, g_AbisChannelModeFields, kAbisChannelModeFieldCount), 48);
    EXPECT_EQ(Attr("ATTR_ID_GSM_ABIS_SPCH_DATA_IND"), 1);
    EXPECT_EQ(Attr("ATTR_ID_GSM_ABIS_CHAN_RATE_TYPE"), 8);
    EXPECT_EQ(Attr("ATTR_ID_GSM_ABIS_SPCH_CODING"), 1);
    EXPECT_NE(Text().find("DL DTX: Yes"), std::string::npos) << Text();
    EXPECT_NE(Text().find("UL DTX: No"), std::string::npos) << Text();

    // Uplink Measurements: DTXd 1, RxLev full 30, sub 28, RxQual full 2, sub 3.
    EXPECT_EQ(Read({0x19, 0x03, 0x5E, 0x1C, 0x13}, g_AbisUplinkMeasurementsFields,
                   kAbisUplinkMeasurementsFieldCount),
              40);
    EXPECT_EQ(Attr("ATTR_ID_GSM_DLDTXUSED"), 1);
    EXPECT_EQ(Attr("ATTR_ID_GSM_ULRXLEVFULL"), 30);
    EXPECT_EQ(Attr("ATTR_ID_GSM_ULRXLEVSUB"), 28);
    EXPECT_EQ(Attr("ATTR_ID_GSM_ULRXQUALFULL"), 2);
    EXPECT_EQ(Attr("ATTR_ID_GSM_ULRXQUALSUB"), 3);
    EXPECT_NE(Text().find("UL RxLevFull: 30 (-80 dBm)"), std::string::npos) << Text();
    EXPECT_NE(Text().find("EI: Uplink Measurements"), std::string::npos) << Text();
}

TEST_F(AbisElementRead, CountedOctetsFollowTheLengthOctet) {
    // L3 Information with a 16-bit length: a 3-octet layer-3 message.
    EXPECT_EQ(Read({0x0B, 0x00, 0x03, 0x05, 0x08, 0x12, 0xEE}, g_AbisL3InformationFields,
                   kAbisL3InformationFieldCount),
              48);
    ASSERT_EQ(m_Segment.GetNumValues(), 3);
    EXPECT_EQ(m_Segment.GetOctets(2), (std::vector<uint8_t>{0x05, 0x08, 0x12}));
    EXPECT_NE(Text().find("L3 info: 050812"), std::string::npos) << Text();

    // Encryption Information: algorithm A5/1 and an 8-octet key, 9 octets after the length.
    const std::vector<uint8_t> enc = {0x07, 0x09, 0x02, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Read(enc, g_AbisEncryptionInformationFields, kAbisEncryptionInformationFieldCount), 88);
    EXPECT_EQ(m_Segment.GetOctets(2).size(), 9u);
}

TEST_F(AbisElementRead, ChannelDescriptionBothTails) {
    // Channel description 0x64: TCH/F TN 3, TSC 5, no hopping, ARFCN 62.
    const std::vector<uint8_t> fixed = {0x64, 0x0B, 0xA0, 0x3E};
    int32_t pos = Read(fixed, g_ChannelDescriptionFields, kChannelDescriptionFieldCount);
    EXPECT_EQ(pos, 20);
    EXPECT_EQ(Attr("ATTR_ID_GSM_SERVISHOPPING"), 0);
    EXPECT_NE(Text().find("Chan Type: TCH/F + ACCHs"), std::string::npos) << Text();
    EXPECT_EQ(Read(fixed, g_ChannelDescriptionArfcnFields, kChannelDescriptionArfcnFieldCount, pos), 32);
    EXPECT_EQ(Attr("ATTR_ID_GSM_SERVTCH"), 62);

    // Hopping: TSC 5, MAIO 5, HSN 10.
    const std::vector<uint8_t> hopping = {0x64, 0x0B, 0xB1, 0x4A};
    pos = Read(hopping, g_ChannelDescriptionFields, kChannelDescriptionFieldCount);
    EXPECT_EQ(Attr("ATTR_ID_GSM_SERVISHOPPING"), 1);
    EXPECT_EQ(Read(hopping, g_ChannelDescriptionHoppingFields, kChannelDescriptionHoppingFieldCount, pos), 32);
    EXPECT_EQ(Attr("ATTR_ID_GSM_SERVMAIO"), 5);
    EXPECT_EQ(Attr("ATTR_ID_GSM_SERVHSN"), 10);
}

TEST_F(AbisElementRead, AInterfaceCauseAndCellList) {
    EXPECT_EQ(Read({0x04, 0x01, 0x14}, g_ACauseFields, kACauseFieldCount), 24);
    EXPECT_EQ(Attr("ATTR_ID_GSM_A_CAUSE_CODE"), 0x14);
    EXPECT_NE(Text().find("EI: Cause"), std::string::npos) << Text();

    // Cell Identifier List, discriminator 2 (LAC and CI): one cell.
    EXPECT_EQ(Read({0x1A, 0x05, 0x02, 0x12, 0x34, 0x56, 0x78}, g_ACellIdentifierListFields,
                   kACellIdentifierListFieldCount),
              56);
    EXPECT_NE(Text().find("EI: Cell Identifier List"), std::string::npos) << Text();
    EXPECT_EQ(m_Segment.GetOctets(2), (std::vector<uint8_t>{0x02, 0x12, 0x34, 0x56, 0x78}));
}

TEST_F(AbisElementRead, TruncatedElementKeepsWhatFits) {
    // Uplink Measurements cut after its first measurement octet.
    EXPECT_EQ(Read({0x19, 0x03, 0x5E}, g_AbisUplinkMeasurementsFields, kAbisUplinkMeasurementsFieldCount), 24);
    EXPECT_TRUE(m_Segment.IsTruncated());
    EXPECT_EQ(Attr("ATTR_ID_GSM_ULRXLEVFULL"), 30);
    EXPECT_EQ(Attr("ATTR_ID_GSM_ULRXLEVSUB"), -999);

    // A length octet claiming more than the element holds.
    const int32_t end = Read({0x0B, 0x00, 0x40, 0x05}, g_AbisL3InformationFields, kAbisL3InformationFieldCount);
    EXPECT_EQ(end, 32);
    EXPECT_TRUE(m_Segment.IsTruncated());
}

}  // namespace
