// The test-mode lines of Orbitel and Sagem handsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handset/CZynOrbitelTestModeParser.h"
#include "handset/OrbitelDecode.h"

namespace {

using orbtest::Decoded;
using orbtest::OrbitelDevice;

TEST(TestModeWords, SplitAndNumbers) {
    std::vector<std::string> words;
    EXPECT_EQ(CZynOrbitelTestModeParser::SplitWords("  Serving cells=1,2:3\r\n", words), 5);
    EXPECT_EQ(words, (std::vector<std::string>{"Serving", "cells", "1", "2", "3"}));
    EXPECT_EQ(CZynOrbitelTestModeParser::SplitWords("", words), 0);
    EXPECT_EQ(CZynOrbitelTestModeParser::WordToInt("-12x"), -12);
    EXPECT_EQ(CZynOrbitelTestModeParser::WordToInt("+7"), 7);
    EXPECT_EQ(CZynOrbitelTestModeParser::WordToInt("abc"), 0);
    EXPECT_EQ(CZynOrbitelTestModeParser::WordToInt("99999999999999"), 2147483647);
}

TEST(OrbitelTestMode, SettingsAndFrequencies) {
    OrbitelDevice dev(0);
    const Decoded d = dev.Decode(
        "Test_Mode ON Handover ENABLED CellBar DISABLED PathLoss ENABLED Power 4 MCN ENABLED Freqs 10 20 30");
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.msgClass, 41);
    EXPECT_EQ(d.title, "Test Mode");
    EXPECT_EQ(d.detail,
              "Test Mode ON\r\n Handovers suppressed\r\n Path loss ignored\r\n MCN functionality forced\r\n"
              " Power class=4\r\n Allowed serving cells=10 20 30 ");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_TM_TEST_MODE[0]"), "1");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_TM_DISBL_CELLBAR[0]"), "0");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_TM_FORCE_MCN[0]"), "1");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_TM_POWER_CLASS[0]"), "4");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_TM_SERV_CELLS[2]"), "30");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_TM_NUM_SERV_CELLS[0]"), "3");
    // "Frequencies" in word 10: the list starts right after it.
    const Decoded f = dev.Decode("Test_Mode OFF H x C x P x Power 2 Frequencies 5 6");
    EXPECT_EQ(f.Get("ATTR_ID_GSM_TM_FORCE_MCN[0]"), "0");
    EXPECT_EQ(f.Get("ATTR_ID_GSM_TM_NUM_SERV_CELLS[0]"), "2");
    EXPECT_EQ(f.Get("ATTR_ID_GSM_TM_SERV_CELLS[0]"), "5");
    // Too few words: a bare keyword record.
    EXPECT_EQ(dev.Decode("Test_Mode ON").msgClass, 167);
}

TEST(Orbitel907TestMode, CellBarInversionAndDtx) {
    OrbitelDevice dev(18);
    const Decoded d = dev.Decode("Test_Mode ON H ENABLED C INVERTED P ENABLED Power 3 x x ON");
    EXPECT_EQ(d.msgClass, 41);
    EXPECT_EQ(d.detail,
              "Test Mode  ON\r\n Handovers suppressed\r\n Cell bar inverted\r\n Pathloss disabled\r\n"
              " Power class=3\r\n DTX mode on.\r\n");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_TM_INV_CELLBAR[0]"), "1");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_TM_DISBL_CELLBAR[0]"), "0");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_TM_DTX_MODE[0]"), "1");
    EXPECT_EQ(dev.Decode("Test_Mode ON H x C x P x Power 3 x x OFF").Get("ATTR_ID_GSM_TM_DTX_MODE[0]"), "2");
    EXPECT_EQ(dev.Decode("Test_Mode ON H x C x P x Power 3 x x ?").Get("ATTR_ID_GSM_TM_DTX_MODE[0]"), "0");
}

TEST(FalseMeasurement, TwoWordsWriteOthersClear) {
    OrbitelDevice dev(18);
    const Decoded d = dev.Decode("Target_Freq 62");
    EXPECT_EQ(d.msgClass, 41);
    EXPECT_EQ(d.title, "False Measurement");
    EXPECT_EQ(d.detail, "  False measure=62\r\n");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_TM_FALSE_MEASURE[0]"), "62");
    const Decoded three = dev.Decode("Target_Freq 62 63");
    EXPECT_EQ(three.msgClass, 41);
    EXPECT_EQ(three.Get("ATTR_ID_GSM_TM_FALSE_MEASURE[0]"), "(cleared)");
    EXPECT_TRUE(three.detail.empty());
    EXPECT_EQ(OrbitelDevice(83).Decode("Target_Freq 1").Get("ATTR_ID_GSM_TM_FALSE_MEASURE[0]"), "1");
}

TEST(SagemTestMode, AnyWordCount) {
    OrbitelDevice dev(34);
    const Decoded bare = dev.Decode("Test_Mode");
    EXPECT_EQ(bare.msgClass, 41);
    EXPECT_EQ(bare.title, "Test Mode");
    EXPECT_EQ(bare.detail, "Test Mode\r\n");
    EXPECT_EQ(bare.Get("ATTR_ID_GSM_TM_TEST_MODE[0]"), "1");
    EXPECT_FALSE(bare.Wrote("ATTR_ID_GSM_TM_DISBL_HANDOVER[0]"));
    const Decoded full = dev.Decode("Test_Mode H ENABLED C ENABLED P x Power 5 a b c Frequency 62");
    EXPECT_EQ(full.detail,
              "Test Mode\r\n Handovers suppressed\r\n Cell bar ignored\r\n Power class=5\r\n  Camped on=62\r\n");
    EXPECT_EQ(full.Get("ATTR_ID_GSM_TM_DISBL_PATHLOSS[0]"), "0");
    EXPECT_EQ(full.Get("ATTR_ID_GSM_TM_CAMP_ON[0]"), "62");
}

TEST(ServingCells, AllowedAndRestricted) {
    OrbitelDevice dev(83);
    const Decoded d = dev.Decode("Serving Cells : 10 20 Restricted Frequencies 30 40 50");
    EXPECT_EQ(d.msgClass, 41);
    EXPECT_EQ(d.title, "Allowed serving cells");
    EXPECT_EQ(d.detail, "Allowed serving cells=20 \r\n  Restricted Frequencies=30 40 50 \r\n");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_TM_NUM_SERV_CELLS[0]"), "1");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_TM_NUM_NEIGHBOURS[0]"), "3");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_TM_NEIGHBOURS[2]"), "50");
    const Decoded none = dev.Decode("Serving cells x 1 2");
    EXPECT_EQ(none.Get("ATTR_ID_GSM_TM_NUM_NEIGHBOURS[0]"), "0");
    EXPECT_EQ(none.detail, "Allowed serving cells=1 2 \r\n  Restricted Frequencies=\r\n");
    // "Restricted" as the last word has no frequencies after its label.
    EXPECT_EQ(dev.Decode("Serving a b 1 Restricted").Get("ATTR_ID_GSM_TM_NUM_NEIGHBOURS[0]"), "0");
    EXPECT_EQ(dev.Decode("Serving 1").result, 1);  // two words: not taken, and no keyword
}

}  // namespace
