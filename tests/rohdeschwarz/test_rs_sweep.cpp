// Sweeps, TSMW spectra and the ESVD receiver of the Rohde & Schwarz
// multi-technology device.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "RsDeviceFixture.h"
#include "builders/RunVeyra.h"
#include "builders/RohdeSchwarzScannerBuilder.h"
#include "services/Settings.h"
#include "zyUtils.h"

using namespace rs_test;

namespace {

using S = RohdeSchwarzScannerFields;
constexpr int16_t kScanner = 1132;
const char* const kGeneral = "General Settings";

// A sweep result: settings (when given) in field 8, a header with minimum
// value min and resolution 0.5 dB, and the codes in field 4 or 5.
Bytes SweepResult(const std::vector<uint16_t>& codes, bool wide = false,
                  std::vector<B::Field> settings = {}, float min = -130.0f) {
    std::vector<B::Field> f{{1, B::Time(2500)}, {2, S::SweepHeader(min, 0.5f)}};
    if (!codes.empty()) {
        if (wide) {
            f.emplace_back(5, S::SweepCodes16(codes));
        } else {
            std::vector<uint8_t> narrow(codes.begin(), codes.end());
            f.emplace_back(4, S::SweepCodes8(narrow));
        }
    }
    if (!settings.empty()) f.emplace_back(8, S::Block({S::SweepSettings(1, std::move(settings))}));
    return B::Build(8007, 1, f);
}

std::vector<B::Field> RangeSettings(uint32_t start, uint32_t stop) {
    return {{2, S::SweepRanges({{17, start, stop}})}};
}

class RsSweep : public RsScanner {
protected:
    void SetUp() override { Make(kScanner); }
    ZysRetc Feed(const Bytes& b, int16_t stream = 0, uint32_t channel = 0) {
        msg.m_StreamKey = stream;
        msg.m_SubIndex = channel;
        return DecodeAt(b, ++position);
    }
    std::string Text(ZynAttrId id, ZynAttrIndex index) {
        ZynRetVal v;
        if (ds->GetValue(v, id, index, ZYN_TIME_STREAM) != ZYS_OK) return "";
        return v.AsString();
    }
    int64_t position = 0;
};

}  // namespace

TEST_F(RsSweep, SettingsAreAcceptedOnceForTheDevicesOwnChannel) {
    // Field 2 (ranges) and field 4 (two doubles) accept alike: on a stream of
    // the device's own, or on the scanner-channel stream of the record's channel.
    struct Case {
        int16_t stream;
        int field;
        uint16_t type;
        bool accepted;
    } const cases[] = {
        {3, 2, 17, true},   {3, 4, 0, true},    {101, 2, 17, true}, {101, 4, 0, true}, {201, 4, 0, true},
        {102, 2, 17, false}, {102, 4, 0, false}, {3, 2, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zyFormat("stream %d field %d type %u", c.stream, c.field, c.type));
        Make(kScanner);
        std::vector<B::Field> settings;
        if (c.field == 2)
            settings.emplace_back(2, S::SweepRanges({{c.type, 2110000000u, 2170000000u}}));
        else
            settings.emplace_back(4, S::SweepRangeHz(2110e6, 2170e6));
        ASSERT_EQ(Feed(SweepResult({}, false, settings), c.stream), ZYS_OK);
        EXPECT_EQ(dev->FreqAxisState(), c.accepted ? 0 : -1);
        EXPECT_EQ(dev->RangeStart(), c.accepted ? 2110000000u : 0u);
        EXPECT_EQ(dev->RangeStop(), c.accepted ? 2170000000u : 0u);
        EXPECT_EQ(exp.m_Title, "Sweep Settings");
    }
    // A result without a header reaches every channel stream under the
    // scanner's first stream number: the message's channel value names the channel.
    for (uint32_t channel : {0u, 1u}) {
        Make(kScanner);
        const Bytes both = B::Build(
            8007, 1,
            {{8, S::Block({S::SweepSettings(0, RangeSettings(746000000u, 757000000u)),
                           S::SweepSettings(1, RangeSettings(776000000u, 787000000u))})}});
        ASSERT_EQ(Feed(both, 400, channel), ZYS_OK);
        EXPECT_EQ(dev->RangeStart(), channel == 0 ? 746000000u : 776000000u) << exp.m_Detail;
    }
    // Only the first accepted range counts.
    Make(kScanner);
    ASSERT_EQ(Feed(SweepResult({}, false, RangeSettings(900000000u, 960000000u))), ZYS_OK);
    ASSERT_EQ(Feed(SweepResult({}, false, RangeSettings(1800000000u, 1900000000u))), ZYS_OK);
    EXPECT_EQ(dev->RangeStart(), 900000000u);
    EXPECT_TRUE(DetailHas("\nFreq. Range: 1800.000 MHz - 1900.000 MHz, Return ID: 3, Meas. ID: 9, Meas. Rate: 10.000 Hz"))
        << exp.m_Detail;
}

TEST_F(RsSweep, FullLoadNamesTheBinsOnceAndSortsTheLevels) {
    ASSERT_EQ(Feed(SweepResult({}, false, RangeSettings(2110000000u, 2170000000u))), ZYS_OK);
    std::vector<uint16_t> codes(600, 40);  // -110 dBm
    codes[3] = 100;                        // -80 dBm
    codes[1] = codes[2] = 80;              // -90 dBm twice
    codes[5] = 0;                          // -130 dBm: below the minimum level
    ASSERT_EQ(Feed(SweepResult(codes)), ZYS_OK);
    EXPECT_EQ(exp.m_Title, "Sweep Result");
    EXPECT_EQ(Text(ATTR_ID_SCAN_LOG_FREQ_STR, 0), "~_2110.0000MHz");
    EXPECT_EQ(Text(ATTR_ID_SCAN_LOG_FREQ_STR, 1), "~_2110.1000MHz");
    EXPECT_EQ(Text(ATTR_ID_SCAN_LOG_FREQ_STR, 2), "~_2110.2000MHz");
    EXPECT_EQ(Text(ATTR_ID_SCAN_LOG_FREQ_STR, 599), "~_2169.9000MHz");
    ZynRetVal n;
    ASSERT_EQ(ds->GetValue(n, ATTR_ID_SCAN_LOG_NUM_FREQUENCIES, 0, ZYN_TIME_STREAM), ZYS_OK);
    EXPECT_EQ(n.AsInt64(), 600);
    EXPECT_EQ(dev->FreqAxisState(), 1);
    EXPECT_NEAR(Dbl(ATTR_ID_SCAN_LOG_SIGLEVEL, 3), -80.0, 1e-6);
    EXPECT_FALSE(Written(ATTR_ID_SCAN_LOG_SIGLEVEL, 5));
    EXPECT_EQ(Count(ATTR_ID_SCAN_LOG_SIGLEVEL), 599u);
    // Strongest first; equal levels keep ascending frequency order.
    EXPECT_NEAR(Dbl(ATTR_ID_SCAN_SORT_SIGLEVEL_BY_SIGLEV, 0), -80.0, 1e-6);
    EXPECT_NEAR(Dbl(ATTR_ID_SCAN_SORT_FREQ_BY_SIGLEV, 0), 2110.3, 1e-9);
    EXPECT_NEAR(Dbl(ATTR_ID_SCAN_SORT_FREQ_BY_SIGLEV, 1), 2110.1, 1e-9);
    EXPECT_NEAR(Dbl(ATTR_ID_SCAN_SORT_FREQ_BY_SIGLEV, 2), 2110.2, 1e-9);
    EXPECT_NEAR(Dbl(ATTR_ID_SCAN_SORT_FREQ_BY_SIGLEV, 3), 2110.0, 1e-9);
    EXPECT_TRUE(DetailHas("\nResults (600):\n-110.00 -90.00 -90.00 -80.00 -110.00 -130.00 ")) << exp.m_Detail.substr(0, 300);
    EXPECT_TRUE(DetailHas("Elapsed Time: 2.500\nReturn ID: 3, Min Value: -130.00dBm, Power Resolution: 0.50dB, Power "
                          "saturation value: 255, Requestor ID: 1234"));
    // The names are written once per stream.
    ASSERT_EQ(Feed(SweepResult(codes, true)), ZYS_OK);
    EXPECT_EQ(Count(ATTR_ID_SCAN_LOG_FREQ_STR), 0u);
    EXPECT_FALSE(Written(ATTR_ID_SCAN_LOG_SIGLEVEL, 5));  // code 0 in field 5: skipped
    EXPECT_TRUE(DetailHas("\nResults (600):\n\n-110.00 -90.00 ")) << exp.m_Detail.substr(0, 300);
}

TEST_F(RsSweep, RangesBeyondFourGigahertzKeepTheirHertz) {
    ASSERT_EQ(Feed(SweepResult({}, false, {{4, S::SweepRangeHz(5.8e9, 5.9e9)}})), ZYS_OK);
    EXPECT_EQ(dev->RangeStart(), 5800000000u);
    EXPECT_EQ(dev->RangeStop(), 5900000000u);
    ASSERT_EQ(Feed(SweepResult(std::vector<uint16_t>(100, 60))), ZYS_OK);
    EXPECT_EQ(Text(ATTR_ID_SCAN_LOG_FREQ_STR, 0), "~_5800.0000MHz");
    EXPECT_EQ(Text(ATTR_ID_SCAN_LOG_FREQ_STR, 99), "~_5899.0000MHz");
}

TEST_F(RsSweep, AReducedLoadFoldsTheLevelsIntoTheDevicesBestChannels) {
    veyra::SetSetting(kGeneral, "Scanner Load Mode", int64_t{1});
    Make(kScanner);
    // Bins of 100 kHz from 745.05 MHz: bin 50 is 750.05 MHz (the excluded
    // centre of the first row), bin 70 752.05 MHz, bin 320 777.05 MHz.
    ASSERT_EQ(Feed(SweepResult({}, false, RangeSettings(745050000u, 785050000u))), ZYS_OK);
    EXPECT_TRUE(dev->BestChannels().m_Primed);
    EXPECT_DOUBLE_EQ(dev->BestChannels().m_Rows[0].m_BestLevel, -121.0);
    std::vector<uint16_t> codes(400, 0);  // code 0: the minimum value, -115 dBm
    codes[50] = 100;
    codes[70] = 60;
    codes[320] = 80;
    ASSERT_EQ(Feed(SweepResult(codes, true, {}, -115.0f)), ZYS_OK);
    EXPECT_EQ(Count(ATTR_ID_SCAN_LOG_SIGLEVEL), 0u);
    EXPECT_NEAR(Dbl(ATTR_ID_RnS1Only_BestChannel), 752.05, 1e-6);
    EXPECT_NEAR(Dbl(ATTR_ID_RnS1Only_BestSignalLevel), -85.0, 1e-6);
    // 746-757 MHz holds bins 10 to 119, less 749.95 and 750.05 MHz (within a step of 750.0).
    EXPECT_EQ(Int(ATTR_ID_RnS1Only_NumberAboveThreshold), 110 - 2);
    EXPECT_NEAR(Dbl(ATTR_ID_RnS2Only_BestChannel), 777.05, 1e-6);
    EXPECT_EQ(Int(ATTR_ID_RnS2Only_NumberAboveThreshold), 90);  // 776.05 to 784.95 MHz
    EXPECT_DOUBLE_EQ(dev->BestChannels().m_Rows[0].m_BestLevel, -121.0);  // reset once published
    EXPECT_EQ(dev->BestChannels().m_Rows[0].m_CountAboveThreshold, 0);

    // Another device keeps its own table: unprimed until its own settings.
    OpenDevice other(InfoOf(kScanner));
    ASSERT_EQ(other.PrepareDataState(ds.get(), nullptr, 0, nullptr), ZYS_OK);
    EXPECT_FALSE(other.BestChannels().m_Primed);
}

TEST_F(RsSweep, SettingsTextsAndTheirNamesReadOnlyUpToTheirSize) {
    FB name;
    name.U16(3).Text("ABCDEFGH");
    ASSERT_EQ(Feed(SweepResult({}, false,
                               {{4, S::SweepRangeHz(900e6, 960e6)}, {11, S::SweepHeader(-120.0f, 1.0f, 7)}, {13, name}})),
              ZYS_OK);
    EXPECT_TRUE(DetailHas("\nSWEEP Name: ABC")) << exp.m_Detail;
    EXPECT_FALSE(DetailHas("ABCD"));
    EXPECT_TRUE(DetailHas("\nFreq. Range: 900.000 MHz - 960.000 MHz\nReturn ID: 7, Min. value: -120.00 dBm, Power "
                          "resolution: 1.00 dB, Power saturation value: 255, Requestor ID: 1234"));
    // Levels before a header are stepped over without text.
    ASSERT_EQ(Feed(B::Build(8007, 1, {{4, S::SweepCodes8({1, 2, 3})}})), ZYS_OK);
    EXPECT_FALSE(DetailHas("Results"));
    EXPECT_EQ(Count(ATTR_ID_SCAN_LOG_SIGLEVEL), 0u);
}

TEST_F(RsSweep, TsmwSpectraTakeTheirConfigurationAndWriteTheLevels) {
    // On a scanner-channel stream the configuration of the message's channel counts.
    const Bytes config = B::Build(8015, 1, {{2, std::make_shared<B::Record>(S::TsmwConfig(900e6, 901e6, 2, "Band8"))}});
    ASSERT_EQ(Feed(config, 101, 1), ZYS_OK);
    EXPECT_EQ(dev->FreqAxisState(), -1);
    ASSERT_EQ(Feed(config, 101, 2), ZYS_OK);
    EXPECT_EQ(dev->FreqAxisState(), 0);
    EXPECT_EQ(dev->RangeStart(), 900000000u);
    EXPECT_EQ(exp.m_Title, "TSMW SPEC Results");
    EXPECT_TRUE(DetailHas("\nMin: 900.00MHz, Max: 901.00MHz\nSweep name: Band8\nRequest Ident: 2")) << exp.m_Detail;

    std::vector<float> levels(150, -100.0f);
    levels[7] = -60.5f;
    levels[9] = -130.0f;
    ASSERT_EQ(Feed(B::Build(8015, 1, {{1, B::Time(10)}, {3, S::TsmwLevels(levels)}}), 101, 2), ZYS_OK);
    EXPECT_EQ(Text(ATTR_ID_SCAN_LOG_FREQ_STR, 1), "~_900.0067MHz");
    EXPECT_NEAR(Dbl(ATTR_ID_SCAN_SORT_SIGLEVEL_BY_SIGLEV, 0), -60.5, 1e-6);
    EXPECT_EQ(Count(ATTR_ID_SCAN_LOG_SIGLEVEL), 149u);
    EXPECT_TRUE(DetailHas("Elapsed Time: 0.010\nFloat results (150 samples): -100.00, ")) << exp.m_Detail.substr(0, 200);
    size_t shown = 0;
    for (size_t p = exp.m_Detail.find("-100.00, "); p != std::string::npos; p = exp.m_Detail.find("-100.00, ", p + 1))
        ++shown;
    EXPECT_EQ(shown, 98u);  // the first 100 levels, two of them others

    // A configuration container in field 7.
    Make(kScanner);
    const Bytes container = B::Build(8015, 1, {{7, S::Block({S::TsmwConfig(700e6, 800e6, 0)})}});
    ASSERT_EQ(Feed(container, 5), ZYS_OK);
    EXPECT_EQ(exp.m_Title, "TSMW SPEC Config");
    EXPECT_EQ(dev->RangeStop(), 800000000u);
}

// ---------------------------------------------------------------------------
// ESVD receiver

TEST_F(RsSweep, TheReceiverTakesItsChannelsFromTheBitmap) {
    // 12 channels from 10, three measured: bits 0 and 2 of byte 0, bit 3 of byte 1.
    ASSERT_EQ(Feed(B::Build(1200, 1, {{2, S::EsvdConfig("ESVD", 12, 10, 3, {0x05, 0x08, 0xFF})}})), ZYS_OK);
    EXPECT_EQ(dev->ReceiverChannels(), (std::vector<int32_t>{10, 12, 21}));
    EXPECT_EQ(dev->ScanFrequencyCount(), 3);
    EXPECT_EQ(exp.m_Title, "ESVD Config. Info.");
    EXPECT_EQ(exp.m_MsgClass, ZYN_MSGCLASS_OTHER);
    EXPECT_TRUE(DetailHas("\nReceiver Name ESVD, Bandwidth: 200 kHz, Band: GSM 900, Start Freq.: 935.00 MHz, Spacing: "
                          "0.20 MHz, No. Channels: 12, No. meas. freqs.: 3\nCh[1]: 10 - 937.00 MHz\tCh[2]: 12 - 937.40 "
                          "MHz\tCh[3]: 21 - 939.20 MHz\t\nAverages: 4, Cycle duration: 250.00 ms"))
        << exp.m_Detail;

    // Five levels for three channels: three written and shown, sorted by level.
    ASSERT_EQ(Feed(B::Build(1200, 1, {{1, B::Time(40)}, {4, S::EsvdAverages({-8000, -6000, -7000, -5000, -4000})}})),
              ZYS_OK);
    EXPECT_EQ(exp.m_Title, "Average Data");
    EXPECT_TRUE(DetailHas("\nElapsed Time: 0.040\nCh1: -80.00 dBm, Ch2: -60.00 dBm, Ch3: -70.00 dBm, ")) << exp.m_Detail;
    EXPECT_FALSE(DetailHas("Ch4"));
    EXPECT_EQ(Count(ATTR_ID_SCAN_BIN_DB_MEAN), 3u);
    EXPECT_NEAR(Dbl(ATTR_ID_SCAN_LOG_FREQ, 2), 939.2e6, 1e-3);
    EXPECT_EQ(Int(ATTR_ID_SCAN_LOG_NUM_FREQUENCIES), 3);
    EXPECT_EQ(Int(ATTR_ID_SCAN_SORT_CHANNO_BY_SIGLEV, 0), 12);
    EXPECT_EQ(Int(ATTR_ID_SCAN_SORT_INDEX_BY_SIGLEV, 1), 2);
    EXPECT_EQ(Int(ATTR_ID_SCAN_SORT_CHANNO_BY_SIGLEV_GSM900, 2), 10);
    EXPECT_NEAR(Dbl(ATTR_ID_ScanSortSigLevel_by_ChannelNo, 21), -70.0, 1e-6);
    EXPECT_NEAR(Dbl(ATTR_ID_GSM_SERVRXLEVFULL), -60.0, 1e-6);
    EXPECT_EQ(Int(ATTR_ID_GSM_SERVBCCH), 12);

    // The frequency table fills only an empty list.
    ASSERT_EQ(Feed(B::Build(1200, 1, {{18, S::EsvdFrequencies({1805.2, 2400.0})}})), ZYS_OK);
    EXPECT_EQ(dev->ReceiverChannels(), (std::vector<int32_t>{10, 12, 21}));
    EXPECT_TRUE(DetailHas("\nFrequency\tBandWidth\tMin. Atten\tMeas. time\n1805.20 MHz\t200.00 kHz\t10\t\t5"));
    Make(kScanner);
    ASSERT_EQ(Feed(B::Build(1200, 1, {{18, S::EsvdFrequencies({1805.2, 2400.0, 1500.0})}})), ZYS_OK);
    EXPECT_EQ(dev->ReceiverChannels(), (std::vector<int32_t>{512, 12000, -1}));
    ASSERT_EQ(Feed(B::Build(1200, 1, {{4, S::EsvdAverages({-6000, -5000, -4000})}})), ZYS_OK);
    // The serving channel is the strongest ARFCN; a channel in 200 kHz units or none is no ARFCN.
    EXPECT_EQ(Int(ATTR_ID_GSM_SERVBCCH), 512);
    EXPECT_NEAR(Dbl(ATTR_ID_GSM_SERVRXLEVFULL), -60.0, 1e-6);
    EXPECT_NEAR(Dbl(ATTR_ID_SCAN_LOG_FREQ, 1), 2400e6, 1e-3);
    EXPECT_NEAR(Dbl(ATTR_ID_SCAN_LOG_FREQ, 2), 1500e6, 1e-3);  // no ARFCN: the table's frequency

    // At most M channels however many bits are set; the frequency list keeps step.
    Make(kScanner);
    ASSERT_EQ(Feed(B::Build(1200, 1, {{2, S::EsvdConfig("ESVD", 16, 1, 2, {0xFF, 0xFF})}})), ZYS_OK);
    EXPECT_EQ(dev->ReceiverChannels(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(dev->ScanFrequencyCount(), 2);
}

TEST_F(RsSweep, ReceiverStateTypeAndNestedRecords) {
    ASSERT_EQ(Feed(B::Build(1200, 1, {{1, B::Time(1)}, {14, FB().U32(8).U32(0)}})), ZYS_OK);
    EXPECT_EQ(exp.m_Title, "ESVX State Info");
    ASSERT_EQ(Feed(B::Build(1200, 1, {{1, B::Time(1)}, {6, FB().I32(77)}, {14, FB().U32(8).U32(0)},
                                      {16, FB().U32(8).U8(0).Zeros(3)}})),
              ZYS_OK);
    EXPECT_EQ(exp.m_Title, " State Info");
    EXPECT_TRUE(DetailHas("\nPulse Count: 77\nReceiver type: R&&S TSMU")) << exp.m_Detail;
    // A nested record of another kind than the TSMU result is stepped over.
    const auto other = std::make_shared<B::Record>(B::Rec(8500, 1, {{1, B::Time(3)}}));
    ASSERT_EQ(Feed(B::Build(1200, 1, {{21, other}, {6, FB().I32(5)}})), ZYS_OK);
    EXPECT_EQ(exp.m_Detail, "\nPulse Count: 5");
}

TEST(RsScannerExample, LteScannerAndSweepResultsOnTheirStreams) {
    const std::string example = ZYN_SOURCE_DIR "/examples/rohdeschwarz_scanners.cmd";
    int status = 0;
    const std::string info = RunVeyra("info \"" + example + "\"", status);
    ASSERT_EQ(status, 0) << info;
    EXPECT_NE(info.find("stream 2: device type 1144"), std::string::npos) << info;
    EXPECT_NE(info.find("stream 400: device type 1103, device \"SWEEP (3)746.000MHz - 757.000MHz\""), std::string::npos);
    EXPECT_NE(info.find("stream 401: device type 1103, device \"SWEEP (3)776.000MHz - 787.000MHz\""), std::string::npos);

    const std::string lte = RunVeyra("decode --stream 2 \"" + example + "\"", status);
    ASSERT_EQ(status, 0) << lte;
    EXPECT_NE(lte.find("LTE Scanner Settings - Channel 0"), std::string::npos) << lte;
    EXPECT_NE(lte.find("LTE Scanner Result - Channel 0"), std::string::npos);
    EXPECT_NE(lte.find("ATTR_ID_LTE_Scan_RSRP_For_EARFCN[1575202] = "), std::string::npos) << lte;
    EXPECT_NE(lte.find("ATTR_ID_LTE_Scan_PCI_Sorted_By_RSRP[0] = 202"), std::string::npos);

    // Each channel stream takes its own channel's range.
    for (const auto& [stream, first, other] : {std::tuple{"400", "~_746.0000MHz", "~_776.0000MHz"},
                                                std::tuple{"401", "~_776.0000MHz", "~_746.0000MHz"}}) {
        const std::string sweep = RunVeyra(std::string("decode --stream ") + stream + " \"" + example + "\"", status);
        ASSERT_EQ(status, 0) << sweep;
        EXPECT_NE(sweep.find("Sweep Result"), std::string::npos) << sweep;
        EXPECT_NE(sweep.find(first), std::string::npos) << stream;
        EXPECT_EQ(sweep.find(other), std::string::npos) << stream;
        EXPECT_NE(sweep.find("ATTR_ID_SCAN_SORT_SIGLEVEL_BY_SIGLEV[0] = "), std::string::npos);
    }
}
