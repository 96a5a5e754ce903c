// The keyword finder and the value tokenizer of the Orbitel/Sagem lines, and
// the routing of a line by the device type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders/OrbitelLineBuilder.h"
#include "handset/CZynDecodeHsGSMOrbitel.h"
#include "handset/OrbitelDecode.h"

namespace {

struct TokenCase {
    const char* name;
    std::string line;
    int minCount;
    int flag;  // ORB_FLAG_UNSET when no IGNORE/RESPOND is in the list
    std::vector<int32_t> values;
};

class Tokenizer : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokenizer, ReadsTheValuesAfterTheColon) {
    const TokenCase& c = GetParam();
    int index = -1;
    size_t wordLength = 0;
    CZynDecodeHsGSMOrbitel::FindKeyword(c.line, index, wordLength);
    int32_t values[kOrbitelMaxValues];
    int minCount = 77;
    int flag = ORB_FLAG_UNSET;
    const int n = CZynDecodeHsGSMOrbitel::TokenizeHexFields(c.line, wordLength, minCount, flag, values,
                                                           kOrbitelMaxValues);
    EXPECT_EQ(std::vector<int32_t>(values, values + n), c.values);
    EXPECT_EQ(minCount, c.minCount);
    EXPECT_EQ(flag, c.flag);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Tokenizer,
    ::testing::Values(
        TokenCase{"Hex", "Idle_Mode_Rpt: 3E 12 0a", -1, ORB_FLAG_UNSET, {0x3E, 0x12, 0x0A}},
        TokenCase{"CommasAndLineEnds", "Idle_Mode_Rpt: 1,2,,3\r\n", -1, ORB_FLAG_UNSET, {1, 2, 3}},
        TokenCase{"DoubleDash", "Idle_Mode_Rpt: 12 -- 34", -1, ORB_FLAG_UNSET, {0x12, 0x99, 0x34}},
        TokenCase{"LoneDash", "Idle_Mode_Rpt: 12 - 34", -1, ORB_FLAG_UNSET, {0x12, -32767, 0x34}},
        TokenCase{"LoneDashAtTheEnd", "Idle_Mode_Rpt: 12 -", -1, ORB_FLAG_UNSET, {0x12, -32767}},
        TokenCase{"NegativeDecimal", "Idle_Mode_Rpt: -12 5", -1, ORB_FLAG_UNSET, {-12, 5}},
        TokenCase{"NegativeAtTheEnd", "Idle_Mode_Rpt: 5 -12", -1, ORB_FLAG_UNSET, {5, -12}},
        TokenCase{"BadTokenDroppedWhole", "Idle_Mode_Rpt: 12X4 56", -1, ORB_FLAG_UNSET, {0x56}},
        TokenCase{"BadTokenAtTheEnd", "Idle_Mode_Rpt: 56 12X4", -1, ORB_FLAG_UNSET, {0x56}},
        TokenCase{"DashInsideTokenDropsIt", "Idle_Mode_Rpt: 1-2 3", -1, ORB_FLAG_UNSET, {3}},
        TokenCase{"IgnoreInTheList", "Agch_Report: IGNORE 06 3F", -1, ORB_FLAG_IGNORE, {0x06, 0x3F}},
        TokenCase{"IgnoreAtTheEnd", "Agch_Report: 06 3F IGNORE", -1, ORB_FLAG_IGNORE, {0x06, 0x3F}},
        TokenCase{"RespondAtTheEnd", "Agch_Report: 06 3F RESPOND", -1, ORB_FLAG_RESPOND, {0x06, 0x3F}},
        TokenCase{"CutRespondAtTheEnd", "Agch_Report: 06 3F RES", -1, ORB_FLAG_RESPOND, {0x06, 0x3F}},
        TokenCase{"LoneRAtTheEnd", "Agch_Report: 06 R", -1, ORB_FLAG_RESPOND, {0x06}},
        TokenCase{"FlagInsideAValueDropsIt", "Agch_Report: 06 3R 2D", -1, ORB_FLAG_RESPOND, {0x06, 0x2D}},
        TokenCase{"MinimumCount", "Idle_Mode_Rpt 5: 12 34", 5, ORB_FLAG_UNSET, {0x12, 0x34}},
        TokenCase{"MinimumCountWithoutBlank", "Idle_Mode_Rpt 12abc 3: 1", 12, ORB_FLAG_UNSET, {1}},
        TokenCase{"NoColon", "Idle_Mode_Rpt 12 34", 12, ORB_FLAG_UNSET, {}},
        TokenCase{"ColonLast", "Idle_Mode_Rpt:", -1, ORB_FLAG_UNSET, {}},
        TokenCase{"EightDigitsFit", "Idle_Mode_Rpt: 7FFFFFFF 1", -1, ORB_FLAG_UNSET, {0x7FFFFFFF, 1}},
        TokenCase{"NineDigitsDropped", "Idle_Mode_Rpt: 123456789 1", -1, ORB_FLAG_UNSET, {1}},
        TokenCase{"OverflowingEightDigitsDropped", "Idle_Mode_Rpt: FFFFFFFF 2", -1, ORB_FLAG_UNSET, {2}},
        TokenCase{"LongNegativeDropped", "Idle_Mode_Rpt: -999999999999 2", -1, ORB_FLAG_UNSET, {2}},
        TokenCase{"LowerCase", "Idle_Mode_Rpt: ff ab", -1, ORB_FLAG_UNSET, {0xFF, 0xAB}}),
    [](const ::testing::TestParamInfo<TokenCase>& i) { return std::string(i.param.name); });

TEST(Tokenizer, StopsAtTheCapacity) {
    std::string line = "Idle_Mode_Rpt:";
    for (int i = 0; i < 10; ++i) line += " 1";
    std::vector<int32_t> values(4);  // the sanitizers catch a write past it
    int minCount = 0, flag = ORB_FLAG_UNSET;
    EXPECT_EQ(CZynDecodeHsGSMOrbitel::TokenizeHexFields(line, 13, minCount, flag, values.data(), 4), 4);
    // The full capacity of a record.
    std::string big = "Idle_Mode_Rpt:";
    for (int i = 0; i < kOrbitelMaxValues + 50; ++i) big += " 7";
    std::vector<int32_t> many(kOrbitelMaxValues);
    EXPECT_EQ(CZynDecodeHsGSMOrbitel::TokenizeHexFields(big, 13, minCount, flag, many.data(), kOrbitelMaxValues),
              kOrbitelMaxValues);
}

TEST(Tokenizer, NeverReadsPastTheGivenLine) {
    // The view ends inside "12 34": what follows it in memory is not read.
    const std::string text = "Idle_Mode_Rpt: 12 3456";
    int32_t values[8];
    int minCount = 0, flag = ORB_FLAG_UNSET;
    const int n = CZynDecodeHsGSMOrbitel::TokenizeHexFields(std::string_view(text.data(), 19), 13, minCount, flag,
                                                           values, 8);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(values[1], 0x3);
}

TEST(HexDigitsToDecimal, ReadsHexDigitsAsDecimalDigits) {
    EXPECT_EQ(HexDigitsToDecimal(0x123), 123);
    EXPECT_EQ(HexDigitsToDecimal(0x99), 99);
    EXPECT_EQ(HexDigitsToDecimal(0x1A), 20);  // A counts 10
    EXPECT_EQ(HexDigitsToDecimal(0), 0);
    EXPECT_EQ(HexDigitsToDecimal(-12), -12);
    EXPECT_EQ(HexDigitsToDecimal(-32767), -32767);
    EXPECT_EQ(HexDigitsToDecimal(0x7FFFFFFF), 86666665);
}

TEST(Keyword, MatchesWholeCaseSensitiveWords) {
    int index = 0;
    size_t len = 0;
    EXPECT_TRUE(CZynDecodeHsGSMOrbitel::FindKeyword("Idle_Mode_Rpt: 1 2", index, len));
    EXPECT_EQ(index, ORB_KW_IDLE_MODE_RPT);
    EXPECT_EQ(len, 13u);
    EXPECT_TRUE(CZynDecodeHsGSMOrbitel::FindKeyword("Idle: 1", index, len));
    EXPECT_EQ(index, ORB_KW_AIRCOM_IDLE);
    EXPECT_TRUE(CZynDecodeHsGSMOrbitel::FindKeyword("RF", index, len));
    EXPECT_EQ(index, ORB_KW_AIRCOM_RF);
    EXPECT_FALSE(CZynDecodeHsGSMOrbitel::FindKeyword("idle_mode_rpt: 1", index, len));
    EXPECT_EQ(index, ORB_KW_NONE);
    EXPECT_FALSE(CZynDecodeHsGSMOrbitel::FindKeyword("Idle_Mode: 1", index, len));
    EXPECT_FALSE(CZynDecodeHsGSMOrbitel::FindKeyword("R: 1", index, len));  // one letter is no keyword
    EXPECT_FALSE(CZynDecodeHsGSMOrbitel::FindKeyword("Cell ID: 1 2", index, len));
    EXPECT_FALSE(CZynDecodeHsGSMOrbitel::FindKeyword("", index, len));
}

TEST(Routing, RefusesLinesThatAreNoRecord) {
    orbtest::OrbitelDevice dev(83);
    // Below the stated minimum count.
    EXPECT_EQ(dev.Decode("Idle_Mode_Rpt 5: 12 34").result, 1);
    // No keyword, a one-byte message, a "Cell ID" line.
    EXPECT_EQ(dev.Decode("Hello: 1 2").result, 1);
    EXPECT_EQ(dev.Decode("I", false).result, 1);
    const orbtest::Decoded cellId = dev.Decode("Cell ID: 1 2");
    EXPECT_EQ(cellId.result, 1);
    EXPECT_EQ(cellId.msgClass, 167);
    EXPECT_EQ(cellId.raw, "Cell ID: 1 2");
    // A keyword without a colon is still a record, with no values.
    const orbtest::Decoded noColon = dev.Decode("Idle_Mode_Rpt 12 34");
    EXPECT_EQ(noColon.result, 1);  // its "12" is a minimum count
    const orbtest::Decoded bare = dev.Decode("Idle_Mode_Rpt");
    EXPECT_EQ(bare.result, 0);
    EXPECT_EQ(bare.title, "Idle Mode - No Info");
    EXPECT_EQ(bare.msgClass, 1);
}

TEST(Routing, RegistersSevenDeviceTypes) {
    const struct {
        int16_t code;
        const char* name;
        const char* maker;
    } kTypes[] = {{0, "Orbitel 901", "Orbitel"}, {7, "Orbitel 902", "Orbitel"}, {18, "Orbitel 907", "Orbitel"},
                  {34, "Sagem GSM", "Sagem"},    {35, "Sagem DCS", "Sagem"},    {36, "Sagem PCS", "Sagem"},
                  {83, "Sagem DualBand", "Sagem"}};
    for (const auto& t : kTypes) {
        CZynDeviceTypeInfo info;
        ASSERT_TRUE(GetDecodeDeviceFactory().GetDeviceTypeInfo(t.code, info)) << t.code;
        EXPECT_EQ(info.DeviceName, t.name);
        EXPECT_EQ(info.MakerName, t.maker);
        EXPECT_EQ(info.DeviceTypeFlags, 3);
        EXPECT_EQ(info.StreamTypeFlags, 0x10000801u);
        EXPECT_EQ(info.TechnologyCode, 0);
        orbtest::OrbitelDevice dev(t.code);
        ASSERT_NE(dev.Device(), nullptr);
        // Every type decodes the keyword records.
        EXPECT_EQ(dev.Decode("L1_Uplink: 1").title, "L1 UL Message");
    }
    orbtest::OrbitelDevice dev(83);
    CZynMsgClassInfoArray base, classes;
    dev.Device()->CZynDecodeHsGSM::GetSupportedMsgClassInfo(base);
    dev.Device()->GetSupportedMsgClassInfo(classes);
    ASSERT_EQ(classes.size(), base.size() + 14);
    const CZynDeviceMsgClassInfo& first = classes[base.size()];
    EXPECT_EQ(first.m_ClassId, 15);
    EXPECT_EQ(first.m_Name, "No Service Info");
    EXPECT_EQ(first.m_Colour, 0x0000C0u);
    EXPECT_EQ(classes.back().m_ClassId, 1);
    EXPECT_EQ(classes.back().m_Colour, 0x808000u);
    EXPECT_EQ(classes[base.size() + 9].m_Code3, 1);  // "Layer 1 Uplink"
}

TEST(Routing, TestModeParsersFollowTheDeviceType) {
    const std::string sagem = "Test_Mode";
    const std::string orbitel =
        "Test_Mode ON Handover ENABLED CellBar DISABLED PathLoss ENABLED Power 4 Frequencies 10 20";
    // The Sagem parser takes its line on the Sagem types only; elsewhere it is a bare keyword record.
    EXPECT_EQ(orbtest::OrbitelDevice(83).Decode(sagem).msgClass, 41);
    const orbtest::Decoded onOrbitel = orbtest::OrbitelDevice(0).Decode(sagem);
    EXPECT_EQ(onOrbitel.result, 0);
    EXPECT_EQ(onOrbitel.msgClass, 167);
    EXPECT_TRUE(onOrbitel.title.empty());
    EXPECT_TRUE(onOrbitel.writes.empty());
    EXPECT_EQ(orbtest::OrbitelDevice(7).Decode(orbitel).msgClass, 41);
    // "Serving" lines are taken by the 907 and the Sagem types, not by the 901.
    EXPECT_EQ(orbtest::OrbitelDevice(18).Decode("Serving cells = 1 2").msgClass, 41);
    EXPECT_EQ(orbtest::OrbitelDevice(0).Decode("Serving cells = 1 2").result, 1);
}

}  // namespace
