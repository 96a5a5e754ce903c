// Both MTR readers on truncated, corrupted and random files: every load ends
// with a result, every message is at most one record long, and every position
// handed out reads again (run under the sanitizers to catch over-reads).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "DataFile/GSM/DataFileCallTraceGSMEricsson.h"
#include "DataFile/GSM/DataFileCallTraceGSMEricssonBin.h"
#include "MtrReaderHarness.h"
#include "builders/EricssonMtrBuilder.h"
#include "builders/TempFile.h"

namespace {

std::vector<mtrb::Record> SampleRecords() {
    const mtrb::Date d{24, 5, 17, 10, 0, 0};
    std::vector<mtrb::Record> r = {mtrb::Header(100, d), mtrb::TraceHeader(100, d)};
    for (unsigned i = 0; i < 30; ++i) {
        r.push_back(mtrb::Timed(1, 100, mtrb::Date{24, 5, 17, 10, 0, i % 60}, 25));
        r.push_back(mtrb::Measurement(static_cast<uint16_t>(i), 100));
        if (i % 7 == 0) r.push_back(mtrb::CellTranslation({{static_cast<uint16_t>(i), "262", "01", 1, 2}}, 100));
    }
    return r;
}

// Gives the number of messages handed on.
template <class Reader>
size_t LoadAndReread(const std::string& content, const std::string& ext, size_t maxLen) {
    TempFile f(content, ext);
    mtrtest::Loaded<Reader> l(f.Path());
    for (const mtrtest::Seen& s : l.ctx.seen) {
        EXPECT_LE(s.length, maxLen);
        CZynGenericHsMessage m;
        EXPECT_EQ(l.reader->ReadMessage(m, s.position, s.number, CZynMilliSecAbsTime(), 0, 0, 0, false), ZYS_OK);
        EXPECT_EQ(m.GetMsgLen(), s.length);
    }
    CZynGenericHsMessage m;
    EXPECT_NE(l.reader->ReadMessage(m, static_cast<int64_t>(l.ctx.seen.size()) + 5, 0, CZynMilliSecAbsTime(), 0, 0, 0,
                                    false),
              ZYS_OK);
    return l.ctx.seen.size();
}

}  // namespace

TEST(MtrRobustness, BinaryTruncatedCorruptedAndRandom) {
    const std::string good = mtrb::BinaryFile(SampleRecords());
    for (size_t cut : {size_t(0), size_t(1), size_t(63), size_t(64), size_t(639), size_t(640), size_t(641),
                       good.size() / 2 + 17, good.size() - 1}) {
        SCOPED_TRACE(cut);
        LoadAndReread<CDataFileCallTraceGSMEricssonBin>(good.substr(0, cut), "bin", 64);
    }
    std::mt19937 rng(1234);
    size_t loaded = 0;
    for (int round = 0; round < 40; ++round) {
        std::string bad = good;
        for (int k = 0; k < 30; ++k) bad[64 * 10 + rng() % (bad.size() - 64 * 10)] = static_cast<char>(rng());
        loaded += LoadAndReread<CDataFileCallTraceGSMEricssonBin>(bad, "bin", 64) > 0;
        for (int k = 0; k < 3; ++k) bad[rng() % bad.size()] = static_cast<char>(rng());
        LoadAndReread<CDataFileCallTraceGSMEricssonBin>(bad, "bin", 64);
        std::string noise(64 * (10 + rng() % 40), '\0');
        for (char& c : noise) c = static_cast<char>(rng() % 16);  // small bytes pass more probe checks
        LoadAndReread<CDataFileCallTraceGSMEricssonBin>(noise, "bin", 64);
    }
    EXPECT_EQ(loaded, 40u);  // corruption past the probe's window still loads
}

TEST(MtrRobustness, HexTruncatedCorruptedAndRandom) {
    mtrb::HexDump dump;
    dump.Section("ROBUST");
    const std::vector<mtrb::Record> recs = SampleRecords();
    for (size_t i = 0; i < recs.size(); i += 3)
        dump.Block(std::vector<mtrb::Record>(recs.begin() + static_cast<long>(i),
                                             recs.begin() + static_cast<long>(std::min(recs.size(), i + 3))));
    const std::string good = dump.Text();
    for (size_t cut : {size_t(0), size_t(10), size_t(60), good.size() / 3, good.size() / 2, good.size() - 3}) {
        SCOPED_TRACE(cut);
        LoadAndReread<CDataFileCallTraceGSMEricsson>(good.substr(0, cut), "MTR", 65);
    }
    std::mt19937 rng(99);
    const char alphabet[] = "0123456789ABCDEF \t\r\n*ENDOFBLCKILUMP";
    size_t loaded = 0;
    for (int round = 0; round < 40; ++round) {
        std::string bad = good;
        for (int k = 0; k < 40; ++k) bad[rng() % bad.size()] = alphabet[rng() % (sizeof alphabet - 1)];
        loaded += LoadAndReread<CDataFileCallTraceGSMEricsson>(bad, "MTR", 65) > 0;
    }
    EXPECT_GT(loaded, 0u);
    // Overlong lines and blocks: a line of 9000 characters, a block of more than 2000 bytes.
    std::string longLine = "0000  " + std::string(9000, 'A');
    mtrb::HexDump big;
    big.Section("BIG").Line(longLine);
    big.Bytes(std::string(2600, '\x01'));
    big.Block({recs[0], recs[2]});
    LoadAndReread<CDataFileCallTraceGSMEricsson>(big.Text(), "MTR", 65);
}
