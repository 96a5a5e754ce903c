// The keyword reports of the Orbitel/Sagem lines: count rules, the
// handset-mode guards, the layer-3 messages handed to the layer-3 library,
// and the values that are never fed to it as bytes.
#include <gtest/gtest.h>

#include <string>

#include "builders/OrbitelLineBuilder.h"
#include "handset/OrbitelDecode.h"

namespace {

using orbtest::Decoded;
using orbtest::OrbitelDevice;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An idle report of BCCH 62 at -70 dBm with n neighbour triples.
std::string IdleReport(int triples) {
    OrbitelLineBuilder b("Idle_Mode_Rpt");
    b.Dec(62).Level(-70);
    for (int i = 0; i < triples; ++i) b.Triple(70 + i, -80 - i, 23);
    return b.Line();
}

// A dedicated report (TA 3, power 5, full -60/2, sub -62/3) with n triples and an optional FER.
std::string DedicatedReport(int triples, int fer = -1) {
    OrbitelLineBuilder b("Dedicated_Rpt");
    b.Dec(3).Dec(5).Level(-60).Dec(2).Level(-62).Dec(3);
    for (int i = 0; i < triples; ++i) b.Triple(80 + i, -90, 45);
    if (fer >= 0) b.Dec(fer);
    return b.Line();
}

// ---- count rules ----

struct CountCase {
    const char* name;
    std::string line;
    const char* title;     // the title the record shows
    const char* writeKey;  // written when the record decodes, "" when nothing may be written
};

class CountRules : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountRules, ShowTheTitleAndDecodeOnlyFittingCounts) {
    const CountCase& c = GetParam();
    OrbitelDevice dev(83);
    const Decoded d = dev.Decode(c.line);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.title, c.title);
    if (*c.writeKey)
        EXPECT_TRUE(d.Wrote(c.writeKey)) << c.writeKey;
    else
        EXPECT_TRUE(d.writes.empty()) << d.writes.begin()->first;
}

INSTANTIATE_TEST_SUITE_P(
    Reports, CountRules,
    ::testing::Values(
        CountCase{"IdleNoValues", "Idle_Mode_Rpt:", "Idle Mode - No Info", ""},
        CountCase{"IdleOneValue", "Idle_Mode_Rpt: 62", "Idle Mode - No Info", ""},
        CountCase{"IdleServingOnly", IdleReport(0), "Idle: BCCH: 62, RxLev: -70", "ATTR_ID_GSM_SERVBCCH[0]"},
        CountCase{"IdleSixTriples", IdleReport(6), "Idle: BCCH: 62, RxLev: -70", "ATTR_ID_GSM_SERVBCCH[0]"},
        CountCase{"IdleSevenTriples", IdleReport(7), "Idle Mode - No Info", ""},
        CountCase{"IdlePartTriple", IdleReport(1) + " 12", "Idle Mode - No Info", ""},
        CountCase{"IdleBcchTooHigh", "Idle_Mode_Rpt: 1025 40", "Idle Mode - No Info", ""},
        CountCase{"IdleLevelNotAvailable", "Idle_Mode_Rpt: 62 --", "Idle: BCCH: 62, RxLev: -11",
                  "ATTR_ID_GSM_SERVRXLEVIDLE[0]"},
        CountCase{"IdleLevelTooHigh", "Idle_Mode_Rpt: 62 100", "Idle Mode - No Info", ""},
        CountCase{"IdleLevelNone", "Idle_Mode_Rpt: 62 -", "Idle Mode - No Info", ""},
        CountCase{"DedicatedOneValue", "Dedicated_Rpt: 3", "Dedicated Mode", ""},
        CountCase{"DedicatedThreeValues", "Dedicated_Rpt: 3 5 50", "Dedicated Mode", ""},
        CountCase{"DedicatedFiveValues", "Dedicated_Rpt: 3 5 50 2 48", "Dedicated Mode", ""},
        CountCase{"DedicatedServingOnly", DedicatedReport(0), "Dedicated: RxLevFull: -60, RxQualFull: 2",
                  "ATTR_ID_GSM_SERVRXLEV_EITHER[0]"},
        CountCase{"DedicatedPartTriple", DedicatedReport(1) + " 5 6", "Dedicated: RxLevFull: -60, RxQualFull: 2", ""},
        CountCase{"DedicatedTaTooHigh", "Dedicated_Rpt: 101 5 50 2 48 3", "Dedicated Mode", ""},
        CountCase{"DedicatedBadNeighbour", DedicatedReport(2) + " 1025 20 45",
                  "Dedicated: RxLevFull: -60, RxQualFull: 2", ""},
        CountCase{"PathLossServingOnly", "Path_Loss_Rpt: 62 25", "PathLoss: BCCH: 62, C1: 25",
                  "ATTR_ID_GSM_SERVIDLEC1[0]"},
        CountCase{"PathLossNotAvailable", "Path_Loss_Rpt: 62 --", "PathLoss: BCCH: 62, C1: -1",
                  "ATTR_ID_GSM_SERVIDLEC1[0]"},
        CountCase{"PathLossNone", "Path_Loss_Rpt: 62 -", "PathLoss: BCCH: 62, C1: NA", "ATTR_ID_GSM_SERVIDLEC1[0]"},
        CountCase{"PathLossPartTriple", "Path_Loss_Rpt: 62 25 70", "PathLoss - No Info", ""},
        CountCase{"C2ServingOnly", "C2_Rpt: 62 30 70 28 23", "C2Rept: BCCH: 62, C2: 30", "ATTR_ID_GSM_SERVIDLEC2[0]"},
        CountCase{"C2NoValues", "C2_Rpt:", "C2Rept - No Info", ""},
        CountCase{"SacchReportShort", "Sacch_Report: 20", "Partial SACCH report, Less than 2 bytes !", ""},
        CountCase{"SacchDataShort", "Sacch_Data: 20", "SACCH Full, Less than 2 bytes !", ""},
        CountCase{"L3Short", "L3_Downlink: 06", "L3 message less than 2 bytes !", ""},
        CountCase{"AgchShortRespond", "Agch_Report: RESPOND 06", "L3 DL RR Immediate Assigment (No Data!)", ""},
        CountCase{"AgchShortIgnore", "Agch_Report: IGNORE", "L3 DL RR IGNORED Immediate Assigment (No Data!)", ""},
        CountCase{"BcchNone", "Bcch_Report:", "BCCH Report, Less than 1 byte !", ""},
        CountCase{"BcchOnlyChannel", "Bcch_Report: 62", "BCCH Report, BCCH: 62", ""},
        CountCase{"BcchNoMessage", "Bcch_Report: 62 49 2D", "BCCH Report, BCCH: 62", ""},
        CountCase{"PageShort", "Page_Report: 5", "L3 Less than 2 bytes !", ""},
        CountCase{"ChanReqNone", "Chan_Req_Report:", "L3 UL RR Channel Request, Less than 1 byte !", ""},
        CountCase{"IdleChannelNoType", "Idle_Channel: 62 23", "Idle Channel Description", ""},
        CountCase{"IdleChannelNoValues", "Idle_Channel: Comb", "Idle Channel Description", ""},
        CountCase{"DedicatedChanNoType", "Dedicated_Chan: 62 23", "Dedicated Chan", ""},
        CountCase{"DedicatedChanNoValues", "Dedicated_Chan: Tch/F", "Dedicated Chan", ""}),
    [](const ::testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

// ---- idle and dedicated reports ----

TEST(IdleReport, WritesServingValuesAndNeighbours) {
    OrbitelDevice dev(83);
    const Decoded d = dev.Decode(IdleReport(2));
    EXPECT_EQ(d.msgClass, 1);
    EXPECT_EQ(d.Get("ATTR_ID_GSM_HS_MODE[0]"), "1");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_SERVBCCH[0]"), "62");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_SERVRXLEVIDLE[0]"), "-70");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_SERVRXLEV_EITHER[0]"), "-70");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_SERVRXLEVIDLE_BY_CHAN[62]"), "-70");
    EXPECT_TRUE(d.DetailHas("70")) << d.detail;
    EXPECT_TRUE(d.DetailHas("71")) << d.detail;
    // The neighbours go into the data state too.
    EXPECT_GT(d.writes.size(), 5u);
}

TEST(IdleReport, SkipsNeighbourRowsWithoutChannel) {
    OrbitelDevice dev(83);
    OrbitelLineBuilder b("Idle_Mode_Rpt");
    b.Dec(62).Level(-70).Triple(0, -80, 23).Triple(75, -81, 99);
    const Decoded d = dev.Decode(b.Line());
    EXPECT_EQ(d.title, "Idle: BCCH: 62, RxLev: -70");
    EXPECT_TRUE(d.DetailHas("75")) << d.detail;
}

TEST(DedicatedReport, WritesServingValuesInDedicatedMode) {
    OrbitelDevice dev(83);
    dev.HoldServingBcch(62);
    dev.HoldHandsetMode(2);
    const Decoded d = dev.Decode(DedicatedReport(1, 3));
    EXPECT_EQ(d.msgClass, 2);
    EXPECT_TRUE(d.DetailHas("RxLev Sub: -62, RxQual Sub: 3\r\n")) << d.detail;
    EXPECT_TRUE(d.DetailHas("TA Actual: 3, TxPower Control Level Actual: 5\r\n")) << d.detail;
    EXPECT_TRUE(d.DetailHas("Frame Erasure Rate: 3.0%\r\n")) << d.detail;
    EXPECT_EQ(d.Get("ATTR_ID_GSM_SERVTAACTUAL[0]"), "3");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_MSPOWERACTUAL[0]"), "5");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_SERVRXLEVFULL[0]"), "-60");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_SERVRXLEVSUB[0]"), "-62");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_SERVRXQUALFULL[0]"), "2");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_SERVRXQUALSUB[0]"), "3");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_SERVRXLEVFULL_BY_CHAN[62]"), "-60");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_SERVTAACTUAL_BY_CHAN[62]"), "3");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_SERVFER[0]"), "3");
    EXPECT_EQ(d.Get("ATTR_ID_GSM_DEDICATED_MEAS[0]"), "1");
}

TEST(DedicatedReport, FrameErasureRateOnlyWithTheExtraValue) {
    OrbitelDevice dev(83);
    dev.HoldHandsetMode(3);
    const Decoded without = dev.Decode(DedicatedReport(2));
    EXPECT_FALSE(without.Wrote("ATTR_ID_GSM_SERVFER[0]"));
    EXPECT_FALSE(without.DetailHas("Frame Erasure"));
    EXPECT_FALSE(without.Wrote("ATTR_ID_GSM_SERVRXLEVFULL_BY_CHAN[62]"));  // no serving BCCH held
    dev.HoldHandsetMode(3);
    EXPECT_TRUE(dev.Decode(DedicatedReport(2, 10)).Wrote("ATTR_ID_GSM_SERVFER[0]"));
    // A rate above 100 is shown but not written.
    dev.HoldHandsetMode(3);
    const Decoded high = dev.Decode(DedicatedReport(0, 150));
    EXPECT_TRUE(high.DetailHas("Frame Erasure Rate: 150.0%")) << high.detail;
    EXPECT_FALSE(high.Wrote("ATTR_ID_GSM_SERVFER[0]"));
}

// ---- the handset-mode guard matrix ----

struct GuardCase {
    const char* name;
    int mode;  // -1: no mode held
    std::string line;
    bool servingWritten;
    const char* servingKey;
};

class HandsetModeGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(HandsetModeGuard, WritesServingValuesOnlyInTheRecordsMode) {
    const GuardCase& c = GetParam();
    OrbitelDevice dev(83);
    if (c.mode >= 0) dev.HoldHandsetMode(c.mode);
    const Decoded d = dev.Decode(c.line);
    EXPECT_EQ(d.Wrote(c.servingKey), c.servingWritten) << c.servingKey;
    // The texts are built whatever the mode.
    EXPECT_FALSE(d.title.empty());
}

const std::string kIdle = "Idle_Mode_Rpt: 62 40 70 30 23";
const std::string kC1 = "Path_Loss_Rpt: 62 25";
const std::string kDedicated = "Dedicated_Rpt: 3 5 50 2 48 3";
const std::string kSacchData = "Sacch_Data: 20 15 0 0 0";

INSTANTIATE_TEST_SUITE_P(
    Matrix, HandsetModeGuard,
    ::testing::Values(GuardCase{"IdleNoMode", -1, kIdle, true, "ATTR_ID_GSM_SERVBCCH[0]"},
                      GuardCase{"IdleModeIdle", 1, kIdle, true, "ATTR_ID_GSM_SERVBCCH[0]"},
                      GuardCase{"IdleModeDedicated", 2, kIdle, false, "ATTR_ID_GSM_SERVBCCH[0]"},
                      GuardCase{"IdleModeDedicated3", 3, kIdle, false, "ATTR_ID_GSM_HS_MODE[0]"},
                      GuardCase{"C1NoMode", -1, kC1, true, "ATTR_ID_GSM_SERVIDLEC1[0]"},
                      GuardCase{"C1ModeDedicated", 2, kC1, false, "ATTR_ID_GSM_SERVIDLEC1[0]"},
                      GuardCase{"DedicatedNoMode", -1, kDedicated, false, "ATTR_ID_GSM_SERVRXLEVFULL[0]"},
                      GuardCase{"DedicatedModeIdle", 1, kDedicated, false, "ATTR_ID_GSM_SERVTAACTUAL[0]"},
                      GuardCase{"DedicatedMode2", 2, kDedicated, true, "ATTR_ID_GSM_SERVRXLEVFULL[0]"},
                      GuardCase{"DedicatedMode3", 3, kDedicated, true, "ATTR_ID_GSM_DEDICATED_MEAS[0]"},
                      GuardCase{"DedicatedEitherAlways", 1, kDedicated, true, "ATTR_ID_GSM_SERVRXLEV_EITHER[0]"},
                      GuardCase{"SacchDataNoMode", -1, kSacchData, false, "ATTR_ID_GSM_SERVCURRADIOLINKTIMEOUT[0]"},
                      GuardCase{"SacchDataModeIdle", 1, kSacchData, false, "ATTR_ID_GSM_HS_MODE[0]"},
                      GuardCase{"SacchDataModeDedicated", 2, kSacchData, true,
                                "ATTR_ID_GSM_SERVCURRADIOLINKTIMEOUT[0]"}),
    [](const ::testing::TestParamInfo<GuardCase>& i) { return std::string(i.param.name); });

// ---- layer-3 messages ----

TEST(L3Lines, DownlinkAndUplinkMessagesAreNamedAndClassed) {
    OrbitelDevice dev(83);
    // RR Channel Release (cause normal).
    const Decoded rr = dev.Decode(OrbitelLineBuilder("L3_Downlink").Bytes({0x06, 0x0D, 0x00}).Line());
    EXPECT_EQ(rr.msgClass, 7);
    EXPECT_TRUE(Has(rr.title, "Channel Release")) << rr.title;
    EXPECT_EQ(rr.title.rfind("L3 ", 0), 0u) << rr.title;
    // CC Disconnect, uplink.
    const Decoded cc = dev.Decode(OrbitelLineBuilder("L3_Uplink").Bytes({0x03, 0x25, 0x02, 0xE0, 0x90}).Line());
    EXPECT_EQ(cc.msgClass, 10);
    EXPECT_TRUE(Has(cc.title, "Disconnect")) << cc.title;
    // MM: neither CC nor RR.
    const Decoded mm = dev.Decode(OrbitelLineBuilder("L3_Downlink").Bytes({0x05, 0x02, 0x32, 0xF4, 0x01}).Line());
    EXPECT_EQ(mm.msgClass, 11);
    const Decoded mmUp = dev.Decode(OrbitelLineBuilder("L3_Uplink").Bytes({0x05, 0x24, 0x11}).Line());
    EXPECT_EQ(mmUp.msgClass, 12);
}

TEST(L3Lines, ThreeValueUplinkChannelRequest) {
    OrbitelDevice dev(83);
    const Decoded d = dev.Decode("L3_Uplink: 06 11 E3");
    EXPECT_EQ(d.title, "L3 UL RR Channel Request");
    ASSERT_EQ(d.elems.size(), 1u);
    EXPECT_EQ(d.elems[0].first, "Request Reference");
    EXPECT_TRUE(Has(d.elems[0].second, "Establishment Cause: ")) << d.elems[0].second;
    const Decoded report = dev.Decode("Chan_Req_Report: E3");
    EXPECT_EQ(report.msgClass, 13);
    EXPECT_EQ(report.title, "L3 UL RR Channel Request");
    EXPECT_EQ(report.elems, d.elems);
}

TEST(L3Lines, ValuesThatAreNoByteAreNeverFedAsBytes) {
    OrbitelDevice dev(83);
    for (const char* line : {"L3_Downlink: 06 0D --", "L3_Downlink: 06 0D -", "L3_Downlink: 06 0D 100",
                             "L3_Downlink: 06 0D -12", "L3_Uplink: 06 11 --"}) {
        const Decoded d = dev.Decode(line);
        EXPECT_EQ(d.result, 0) << line;
        EXPECT_FALSE(Has(d.title, "Channel Release")) << line << ": " << d.title;
        EXPECT_TRUE(d.DetailHas("is not a message byte")) << line << ": " << d.detail;
        EXPECT_TRUE(d.writes.empty()) << line;
    }
    // The token 99 is a byte; only "--" is the mark.
    EXPECT_TRUE(Has(dev.Decode("L3_Downlink: 06 0D 99").title, "Channel Release"));
    const Decoded agch = dev.Decode("Agch_Report: RESPOND 06 3F 100");
    EXPECT_EQ(agch.title, "L3 DL RR Immediate Assigment (Bad Data!)");
    const Decoded page = dev.Decode("Page_Report: 5 3 06 21 --");
    EXPECT_EQ(page.title, "L3 DL RR Paging:  - incomplete layer 3 info");
    EXPECT_TRUE(page.DetailHas("Max. Downlink Signalling Ctr: 5\r\n")) << page.detail;
    const Decoded bcch = dev.Decode("Bcch_Report: 62 49 06 1B -");
    EXPECT_EQ(bcch.title, "BCCH Report, BCCH: 62");
    EXPECT_EQ(bcch.msgClass, 34);
    const Decoded chanReq = dev.Decode("Chan_Req_Report: --");
    EXPECT_TRUE(chanReq.writes.empty());
    EXPECT_TRUE(chanReq.elems.empty());
}

TEST(AgchReport, RespondAndIgnore) {
    OrbitelDevice dev(83);
    const std::string body = " 06 3F 00 01 02 03 04 05 00";
    const Decoded respond = dev.Decode("Agch_Report: RESPOND" + body);
    EXPECT_EQ(respond.msgClass, 14);
    EXPECT_EQ(respond.title.rfind("L3 DL RR ", 0), 0u) << respond.title;
    EXPECT_TRUE(Has(respond.title, "Immediate Assignment")) << respond.title;
    const Decoded ignore = dev.Decode("Agch_Report: IGNORE" + body);
    EXPECT_EQ(ignore.msgClass, 7);
    EXPECT_EQ(ignore.title.rfind("L3 DL RR IGNORED ", 0), 0u) << ignore.title;
}

TEST(BcchReport, StartsAtTheProtocolByte) {
    OrbitelDevice dev(83);
    // System Information Type 3 after a pseudo-length byte.
    const std::string si3 = "Bcch_Report: 62 49 06 1B 00 01 32 F4 01 00 01 C9 03 05 27 47 40 E5 04 00 2C 0B 2B 2B";
    const Decoded d = dev.Decode(si3);
    EXPECT_EQ(d.msgClass, 3);
    EXPECT_TRUE(Has(d.title, "System Information Type 3")) << d.title;
    EXPECT_TRUE(Has(d.title, " (BCCH: 62)")) << d.title;
    // The message is the same whether the report is of the serving cell or not;
    // the layer-3 library gets the apply flag.
    dev.HoldServingBcch(62);
    const Decoded serving = dev.Decode(si3);
    EXPECT_EQ(serving.title, d.title);
}

TEST(BcchReport, OnlyTheServingCellsListsAreApplied) {
    // System Information Type 2: its BA list (ARFCN 1) is applied for the serving BCCH only.
    std::string si2 = "Bcch_Report: 62 59 06 02";
    for (int i = 0; i < 15; ++i) si2 += " 00";
    si2 += " 01 FF 00 00 00";
    OrbitelDevice other(83);
    other.HoldServingBcch(70);
    const Decoded notServing = other.Decode(si2);
    EXPECT_TRUE(notServing.title.find("System Information Type 2") != std::string::npos) << notServing.title;
    OrbitelDevice serving(83);
    serving.HoldServingBcch(62);
    const Decoded applied = serving.Decode(si2);
    EXPECT_GT(applied.writes.size(), notServing.writes.size());
    for (const auto& w : notServing.writes) EXPECT_TRUE(applied.Wrote(w.first)) << w.first;
}

TEST(PageReport, ShowsItsCountersAndTheMessage) {
    OrbitelDevice dev(83);
    const Decoded d = dev.Decode("Page_Report: 5 3 15 06 21 00 05 F4 12 34 56 78");
    EXPECT_EQ(d.msgClass, 5);
    EXPECT_TRUE(Has(d.title, "L3 DL RR Paging: ")) << d.title;
    EXPECT_FALSE(Has(d.title, "incomplete")) << d.title;
    EXPECT_TRUE(d.DetailHas("Cur. Downlink Signalling Ctr: 3\r\n")) << d.detail;
    const Decoded empty = dev.Decode("Page_Report: 5 3");
    EXPECT_EQ(empty.title, "L3 DL RR Paging:  - incomplete layer 3 info");
}

TEST(SacchReport, RadioLinkValuesAndFailedBlocks) {
    OrbitelDevice dev(83);
    const Decoded failed = dev.Decode("Sacch_Report: 20 15 FF 00");
    EXPECT_EQ(failed.title, "Partial SACCH report: Radio Link Count 15, Radio Link Timeout 20");
    EXPECT_TRUE(failed.DetailHas("Handset failed to decode SACCH block\r\n")) << failed.detail;
    EXPECT_EQ(failed.Get("ATTR_ID_GSM_CELLMAXRADIOLINKTIMEOUT[0]"), "20");
    EXPECT_EQ(failed.Get("ATTR_ID_GSM_SERVCURRADIOLINKTIMEOUT[0]"), "15");
    EXPECT_FALSE(failed.Wrote("ATTR_ID_GSM_RR_CAUSE_CODE[0]"));
    const Decoded lost = dev.Decode("Sacch_Report: 20 0 FF 00");
    EXPECT_EQ(lost.Get("ATTR_ID_GSM_HS_MODE[0]"), "0");
    EXPECT_EQ(lost.Get("ATTR_ID_GSM_RR_CAUSE_CODE[0]"), "-1001");
    // A two-byte message is handed over and named, not expanded.
    const Decoded block = dev.Decode("Sacch_Report: 20 15 06 15");
    EXPECT_EQ(block.msgClass, 4);
    EXPECT_FALSE(block.detail.empty());
    // A block cut short is not made up from values that are not there.
    const Decoded cut = dev.Decode("Sacch_Report: 20 15 06");
    EXPECT_EQ(cut.msgClass, 33);
    EXPECT_TRUE(cut.DetailHas("SACCH block incomplete")) << cut.detail;
}

TEST(SacchData, LayerThreeBlockInDedicatedMode) {
    OrbitelDevice dev(83);
    dev.HoldHandsetMode(2);
    // Measurement Report is no RR type of the list: only the radio-link text.
    const Decoded plain = dev.Decode("Sacch_Data: 20 15 0 0 0 06 15 00 00");
    EXPECT_EQ(plain.msgClass, 32);
    EXPECT_TRUE(plain.title.empty()) << plain.title;
    EXPECT_TRUE(plain.DetailHas("Radio Link Count 15, Radio Link Timeout 20")) << plain.detail;
    EXPECT_EQ(plain.Get("ATTR_ID_GSM_HS_MODE[0]"), "2");
    // System Information Type 6 (type 0x1E).
    dev.HoldHandsetMode(2);
    const Decoded si6 = dev.Decode("Sacch_Data: 20 15 0 0 0 06 1E 00 01 32 F4 01 00 01 00 00");
    EXPECT_EQ(si6.msgClass, 4);
    EXPECT_TRUE(Has(si6.title, "System Information Type 6")) << si6.title;
    // Six values or fewer: the title is the device's own.
    EXPECT_EQ(dev.Decode("Sacch_Data: 20 15 0 0 0 06").title, "Orbitel SACCH Full");
}

TEST(ChannelDescriptions, IdleAndDedicated) {
    OrbitelDevice dev(83);
    const Decoded idle = dev.Decode("Idle_Channel: 62 23 NonComb");
    EXPECT_EQ(idle.msgClass, 37);
    EXPECT_EQ(idle.title, "Idle Channel Description, BCCH: 62, BSIC: 23");
    EXPECT_EQ(idle.detail, "CCCh Type=Combined");  // "Comb" is found first
    EXPECT_EQ(idle.Get("ATTR_ID_GSM_SERVBCCH[0]"), "62");
    EXPECT_EQ(idle.Get("ATTR_ID_GSM_SERVBSIC[0]"), "23");
    EXPECT_EQ(dev.Decode("Idle_Channel: 62 5 NonC").detail, "CCCh Type=Non-Combined");
    const Decoded ded = dev.Decode("Dedicated_Chan: 62 05 Tch/F TS 3\r\n", true);
    EXPECT_EQ(ded.msgClass, 38);
    EXPECT_EQ(ded.title, "Dedicated Chan, BCCH: 62, BSIC: 05");
    EXPECT_EQ(ded.detail, "Channel Type=Tch/F TS 3");
    EXPECT_EQ(dev.Decode("Dedicated_Chan: 62 05 Sdcch/4").detail, "Channel Type=Sdcch/4");
}

TEST(TitleOnlyRecords, ClassesAndTitles) {
    const struct {
        const char* line;
        int32_t cls;
        const char* title;
    } kCases[] = {{"L1_Downlink: 1 2", 39, "L1 DL Message"},
                  {"L1_Uplink:", 40, "L1 UL Message"},
                  {"Sync_Report: 1", 17, "L3 DL RR Synch Channel Information"},
                  {"Cbch_Layer_1: 1", 35, "CBCH Layer 1"},
                  {"Cbch_Layer_3: 1", 36, "CBCH Layer 3"}};
    OrbitelDevice dev(83);
    for (const auto& c : kCases) {
        const Decoded d = dev.Decode(c.line);
        EXPECT_EQ(d.msgClass, c.cls) << c.line;
        EXPECT_EQ(d.title, c.title) << c.line;
        EXPECT_TRUE(d.writes.empty()) << c.line;
    }
}

TEST(Texts, OnlyWhatTheHostWants) {
    OrbitelDevice dev(83);
    const Decoded d = dev.Decode(IdleReport(2), true, false);
    EXPECT_TRUE(d.title.empty());
    EXPECT_TRUE(d.detail.empty());
    EXPECT_TRUE(d.raw.empty());
    // The values are written all the same.
    EXPECT_EQ(d.Get("ATTR_ID_GSM_SERVBCCH[0]"), "62");
}

TEST(ReadOnly, TextsWithoutWrites) {
    OrbitelDevice dev(83);
    dev.Ds().SetReadOnly(true);
    const Decoded d = dev.Decode(IdleReport(1));
    EXPECT_EQ(d.title, "Idle: BCCH: 62, RxLev: -70");
    EXPECT_TRUE(d.writes.empty());
}

}  // namespace
