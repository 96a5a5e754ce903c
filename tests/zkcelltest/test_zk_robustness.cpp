// Truncated, corrupted and random ZK CellTest logs: every load ends with a
// result, reads nothing outside its buffers (run under the sanitizers) and
// never hangs; the SAM device decodes any bytes it is handed; the readers'
// number conversions agree with the C library's.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "builders/TempFile.h"
#include "DataFile/GSM/ZkCellTestLineFields.h"
#include "builders/ZkCellTestBuilder.h"
#include "zkcelltest/CZynDecodeHsMultiTechZKCellTest.h"
#include "zkcelltest/ZkLoad.h"

namespace {

using zktest::Capture;

// Loads a text and checks what every load promises whatever the input.
void LoadSurvives(const std::string& text) {
    // The checks below are EXPECTs, so one broken promise does not hide the others, and a failing
    // text does not end the caller's loop over the remaining inputs.
    TempFile f(text, "TXT");
    Capture cap;
    veyra::LoadResult r = zktest::Load(f.Path(), cap, true);
    // The counts of the streams must add up to the total, and the capture must have received
    // exactly that many messages. A message lost or counted twice on a damaged line thus fails
    // here even when nothing crashes.
    size_t stored = 0;
    for (const auto& s : r.m_Streams) stored += s.m_Messages;
    EXPECT_EQ(stored, r.m_Messages);
    EXPECT_EQ(cap.msgs.size(), r.m_Messages);
    // The raw bytes of a message are held to 8192 however long its line was; CorruptedLogs inserts
    // runs of up to 8999 characters, which can go past that.
    for (const auto& m : cap.msgs) EXPECT_LE(m.raw.size(), 8192u);
}

std::string DxcLog(const std::string& version) {
    ZkCellTestBuilder b;
    b.DxcHeader(version);
    // i % 3 is 0 for ten of the thirty records, which become MC, and the other twenty become ID.
    // The version reaches only the header, so the records are the same for every version.
    for (int i = 0; i < 30; ++i)
        b.Dxc(ZkDxcRecord(i % 3 ? "ID" : "MC", "2007/03/15", ZkCellTestBuilder::DxcTime(36000 + i, 3), 1)
                  .Position(48.1, 11.5));
    return b.Text();
}

std::vector<std::string> Samples() {
    return {ZkCellTestBuilder::ExampleSam(), ZkCellTestBuilder::ExampleDxc55(), DxcLog("5.1")};
}

TEST(ZkRobustness, TruncatedLogs) {
    for (const std::string& sample : Samples()) {
        // A sample of 3070 characters gives a step of 20 and prefixes of 0, 20, ... 3060. The
        // lower bound of 1 matters: a sample under 150 characters would give a step of 0 and the
        // loop would not end.
        const size_t step = std::max<size_t>(1, sample.size() / 150);
        for (size_t n = 0; n <= sample.size(); n += step) LoadSurvives(sample.substr(0, n));
    }
}

TEST(ZkRobustness, CorruptedLogs) {
    // The fixed seed makes a failing round come back on the next run of the same build. One
    // generator serves all samples, so an added draw or a reordered sample changes every later
    // text.
    std::mt19937 rng(1234);
    for (const std::string& sample : Samples()) {
        for (int round = 0; round < 60; ++round) {
            std::string text = sample;
            const int flips = 1 + static_cast<int>(rng() % 20);
            for (int i = 0; i < flips; ++i) {
                // The position is drawn from the present length, since earlier edits of the round
                // may have shortened or lengthened the text.
                const size_t at = rng() % text.size();
                switch (rng() % 4) {
                    case 0: text[at] = static_cast<char>(rng()); break;       // any byte, NUL included
                    case 1: text[at] = ','; break;                            // a field more
                    case 2: text.erase(at, std::min<size_t>(text.size() - at, rng() % 40)); break;
                    default: text.insert(at, std::string(rng() % 9000, static_cast<char>('0' + rng() % 10))); break;
                }
                // An erase from position 0 can take the whole text, and the next draw would then
                // compute rng() % 0.
                if (text.empty()) text = "x";
            }
            LoadSurvives(text);
        }
    }
}

TEST(ZkRobustness, RandomLinesOfKnownCodes) {
    static const char* const kCodes[] = {"SS", "GP", "MK", "CN", "CA", "CB", "VA", "VB", "IA", "IB", "PH", "PE",
                                         "PC", "ID", "NB", "PN", "RG", "RX", "AL", "DTS", "SCA", "PU", "PL", "DATE"};
    std::mt19937 rng(99);
    for (int round = 0; round < 40; ++round) {
        ZkCellTestBuilder b;
        // 0 leaves the log without a header, so lines of known codes also arrive with nothing in
        // front that tells the format.
        const int header = static_cast<int>(rng() % 3);
        if (header == 1) b.DxcHeader(rng() % 2 ? "5.5" : "5.1");
        // The ranges 0 to 13 and 0 to 32 run one past both ends of a calendar's months and days.
        if (header == 2) b.SamDate(static_cast<int>(rng() % 14), static_cast<int>(rng() % 33), 7);
        for (int i = 0; i < 200; ++i) {
            std::string line = kCodes[rng() % (sizeof kCodes / sizeof *kCodes)];
            const int fields = static_cast<int>(rng() % 40);
            for (int k = 0; k < fields; ++k) {
                line += ',';
                switch (rng() % 5) {
                    case 0: break;
                    // The cast makes about half of the numbers negative and reaches both ends of
                    // the 32-bit range.
                    case 1: line += std::to_string(static_cast<int32_t>(rng())); break;
                    case 2: line += std::to_string(rng() % 100); break;
                    case 3: line += "2007/03/15"; break;
                    // Times fall between 23:59:50.0 and 23:59:59.9 in no order, so they also step
                    // backwards from line to line.
                    default: line += "23:59:5" + std::to_string(rng() % 10) + "." + std::to_string(rng() % 10); break;
                }
            }
            b.Line(line);
        }
        LoadSurvives(b.Text());
    }
}

TEST(ZkRobustness, RandomBytes) {
    std::mt19937 rng(7);
    for (int round = 0; round < 30; ++round) {
        std::string text(rng() % 20000, '\0');
        // The forced commas, about one byte in four, split the noise into fields; the other bytes
        // may be anything, line ends and NULs included.
        for (char& c : text) c = static_cast<char>(rng() % 4 == 0 ? ',' : rng());
        LoadSurvives(text);
    }
}

TEST(ZkRobustness, SamDeviceDecodesAnyBytes) {
    std::unique_ptr<CZynDecodeDevice> device = GetDecodeDeviceFactory().Create(24);
    ASSERT_TRUE(device);
    static const char* const kCodes[] = {"SS,", "MK,", "GP,", "CN,", "CA,", "CB,", "VA,", "VB,", "IA,", "IB,",
                                         "PH,", "PE,", "PC,", ""};
    std::mt19937 rng(5);
    // One device decodes all 3000 messages, so whatever state one record leaves behind meets the
    // next one.
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = kCodes[rng() % (sizeof kCodes / sizeof *kCodes)];
        const size_t n = rng() % 300;
        for (size_t i = 0; i < n; ++i) {
            const unsigned r = rng() % 8;
            // Of eight equally likely draws three give a comma, one gives any byte and four give a
            // digit.
            bytes += r < 3 ? ',' : r == 3 ? static_cast<char>(rng()) : static_cast<char>('0' + rng() % 10);
        }
        // Counting one byte past size() is allowed below, because data() of a std::string ends in
        // a NUL.
        CZynGenericHsMessage msg;
        // With and without the NUL of the line.
        msg.SetContent(bytes.data(), bytes.size() + (round % 2));
        CZynExpandedMessage exp;
        EXPECT_EQ(device->DecodeMessage(msg, nullptr, exp, nullptr), ZYS_OK);
    }
}

}  // namespace

namespace {

// The readers' number conversions give what the C library gives.
TEST(ZkFieldNumbers, ConvertAsAtoiAndAtof) {
    // The list holds the edges: 9007199254740993 is 2^53 + 1, which no double can hold, 2147483648
    // is one above INT32_MAX, and the last text overflows even long long.
    const char* const texts[] = {"",        "0",        "-0",     "12",       " 7x",    "+3.5",   "-48.123456",
                                 ".5",      "5.",       ".",      "1e3",      "1E-2",   "0x1A",   "inf",
                                 "nan",     "n/a",      "12.5.3", "00012.50", "-",      "+-1",    "\t 9",
                                 "0.0000000000000000000000001", "123456789012345678", "9007199254740993",
                                 "2147483648", "-2147483649", "99999999999999999999"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const double want = std::strtod(t, nullptr);
        const double got = zkcelltest::ZkAtof(t);
        // A NaN is unequal to itself, so EXPECT_EQ would fail on a correct result.
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(got, want);
        // strtoll stops at the limits of long long and the clamp then narrows to 32 bits:
        // "2147483648" must give 2147483647. In base 10 "0x1A" gives 0, while strtod reads it as
        // 26.
        const long long wantInt = std::strtoll(t, nullptr, 10);
        EXPECT_EQ(zkcelltest::ZkAtoi(t), std::clamp<long long>(wantInt, INT32_MIN, INT32_MAX));
    }
    std::mt19937 rng(3);
    for (int i = 0; i < 20000; ++i) {
        char buf[40];
        // The width of 0 to 8 pads with zeros but never cuts: 1234 at width 6 becomes 001234. The
        // longest text has 13 characters, well within the buffer.
        std::snprintf(buf, sizeof buf, "%s%u.%0*u", rng() % 2 ? "-" : "", static_cast<unsigned>(rng() % 1000),
                      static_cast<int>(rng() % 9), static_cast<unsigned>(rng() % 100000000));
        // The comparison is exact, so a conversion that is off in the last bit fails.
        EXPECT_EQ(zkcelltest::ZkAtof(buf), std::strtod(buf, nullptr)) << buf;
    }
}

}  // namespace
