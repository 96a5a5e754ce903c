// Truncated, corrupted and random lines through the Orbitel/Sagem device:
// every line is answered, nothing is read outside the message (run under the
// sanitizers), and no record runs away.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "builders/OrbitelLineBuilder.h"
#include "handset/OrbitelDecode.h"

namespace {

const char* const kSampleLines[] = {
    "Idle_Mode_Rpt: 62 40 70 30 23 71 29 -- 72 28 -",
    "Dedicated_Rpt: 3 5 50 2 48 3 80 20 45 81 21 -- 5",
    "L3_Downlink: 06 0D 00",
    "L3_Uplink: 03 25 02 E0 90",
    "L3_Uplink: 06 11 E3",
    "Sacch_Report: 20 15 06 15",
    "Chan_Req_Report: E3",
    "Agch_Report: RESPOND 06 3F 00 01 02 03 04 05 00",
    "Bcch_Report: 62 49 06 1B 00 01 32 F4 01 00 01 C9 03 05 27 47 40 E5 04 00 2C 0B 2B 2B",
    "Page_Report: 5 3 15 06 21 00 05 F4 12 34 56 78",
    "Sacch_Data: 20 15 0 0 0 06 1E 00 01 32 F4 01 00 01 00 00",
    "Idle_Channel: 62 23 Comb",
    "Dedicated_Chan: 62 05 Tch/F",
    "Path_Loss_Rpt: 62 25 70 28 23",
    "C2_Rpt: 62 30 70 28 23",
    "Test_Mode ON Handover ENABLED CellBar DISABLED PathLoss ENABLED Power 4 MCN ENABLED Freqs 10 20 30",
    "Target_Freq 62",
    "Serving Cells : 10 20 Restricted Frequencies 30 40 50",
    "Dedicated: 62 70 23 40 41 0 1 2 5 20 15 70 30 23",
    "Idle: 62 23 40 70 30 23",
    "Cell_Info: 1234 56 10 234",
    "RF: 10 20 30 40",
};
const int16_t kTypes[] = {0, 7, 18, 34, 35, 36, 83};

TEST(OrbitelRobustness, EveryPrefixOfEveryLine) {
    for (int16_t type : kTypes) {
        orbtest::OrbitelDevice dev(type);
        for (const char* sample : kSampleLines) {
            const std::string line(sample);
            for (size_t n = 0; n <= line.size(); ++n) {
                // Without the NUL: the message ends exactly where the text does.
                const std::string cut = line.substr(0, n);
                const orbtest::Decoded d = dev.Decode(cut, n % 2 == 0);
                EXPECT_TRUE(d.result == 0 || d.result == 1) << cut;
            }
        }
    }
}

TEST(OrbitelRobustness, CorruptedLines) {
    std::mt19937 rng(11);
    orbtest::OrbitelDevice dev(83);
    for (int round = 0; round < 4000; ++round) {
        std::string line = kSampleLines[rng() % (sizeof kSampleLines / sizeof *kSampleLines)];
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits && !line.empty(); ++e) {
            const size_t at = rng() % line.size();
            switch (rng() % 4) {
                case 0: line[at] = static_cast<char>(rng()); break;
                case 1: line.insert(at, 1, "-- FFIRX,:\r\n"[rng() % 12]); break;
                case 2: line.erase(at, 1); break;
                default: line.insert(at, " 123456789ABCDEF"); break;
            }
        }
        const orbtest::Decoded d = dev.Decode(line, rng() % 2 == 0);
        EXPECT_TRUE(d.result == 0 || d.result == 1) << line;
    }
}

TEST(OrbitelRobustness, RandomLinesBehindEveryKeyword) {
    std::mt19937 rng(3);
    orbtest::OrbitelDevice dev(83);
    static const char kChars[] = "0123456789ABCDEF--   ,IRX:\r\n\x01\xff";
    for (int round = 0; round < 3000; ++round) {
        std::string line = kOrbitelKeywordTable[rng() % kOrbitelKeywordCount].m_Keyword;
        if (rng() % 3) line += ":";
        const size_t n = rng() % (round % 10 == 0 ? 5000 : 200);
        for (size_t i = 0; i < n; ++i) line += kChars[rng() % (sizeof kChars - 1)];
        const orbtest::Decoded d = dev.Decode(line, rng() % 2 == 0);
        EXPECT_TRUE(d.result == 0 || d.result == 1);
    }
}

TEST(OrbitelRobustness, NullDataStateAndNoTexts) {
    std::unique_ptr<CZynDecodeDevice> device(GetDecodeDeviceFactory().InstantiateDevice(83, 0, 0));
    ASSERT_TRUE(device);
    for (const char* sample : kSampleLines) {
        CZynGenericHsMessage msg;
        msg.SetContent(std::string(sample));
        CZynExpandedMessage exp;
        EXPECT_LE(device->DecodeMessage(msg, nullptr, exp, nullptr), 1) << sample;
        exp.m_WantTitle = exp.m_WantDetail = exp.m_WantRaw = false;
        EXPECT_LE(device->DecodeMessage(msg, nullptr, exp, nullptr), 1) << sample;
    }
}

TEST(OrbitelRobustness, DecodeKeywordRecordWithAShortValueArray) {
    // A caller with its own array of exactly count values (as the binary device has).
    orbtest::OrbitelDevice dev(34);
    CZynGenericHsMessage msg;
    msg.SetContent(std::string("x"));
    for (int keyword = -1; keyword <= kOrbitelKeywordCount; ++keyword) {
        for (int count = 0; count <= 8; ++count) {
            std::vector<int32_t> values(static_cast<size_t>(count), 0x06);
            CZynExpandedMessage exp;
            CZynGSMLayer3Msg l3(&dev.Ds(), nullptr, 0);
            EXPECT_EQ(dev.Device()->DecodeKeywordRecord(msg, &dev.Ds(), exp, l3, nullptr, keyword, ORB_FLAG_RESPOND,
                                                        values.data(), count),
                      0);
        }
    }
}

}  // namespace
