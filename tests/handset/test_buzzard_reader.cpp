// The Rotadata Buzzard reader: header recognition and start time, the record
// columns (time of day, position, "none" positions, the handset text), lines
// that are no records, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "DataFile/GSM/DataFileHsLogRotadataGSM.h"
#include "builders/BuzzardBuilder.h"
#include "builders/TempFile.h"
#include "filestream/LoadSession.h"
#include "zkcelltest/ZkLoad.h"

namespace {

using Reader = CDataFileHsLogRotadataGSM;

ZysRetc Probe(const std::string& text, CZynRefPtr<CDataFile>* keep = nullptr) {
    TempFile f(text, "BUZ");
    Reader* r = new Reader;
    CZynRefPtr<CDataFile> ref(r);
    const ZysRetc code = r->ReadFileInfo(f.Path().c_str());
    if (keep) *keep = ref;
    return code;
}

// What ReadNextMessage hands on for each line of a file, in order, with the
// result of each call (0 message, 1004 no record) up to the end.
struct Read {
    ZysRetc code;
    int64_t timeMs;
    double x, y;
    int16_t quality;
    std::string text;
    size_t length;
};
std::vector<Read> ReadAll(const std::string& content) {
    TempFile f(content, "BUZ");
    Reader* r = new Reader;
    CZynRefPtr<CDataFile> ref(r);
    std::vector<Read> out;
    if (r->DataFileInit(f.Path().c_str(), "") != ZYS_OK) return out;
    for (int n = 0; n < 10000; ++n) {
        CZynGenericHsMessage m;
        const ZysRetc c = r->ReadNextMessage(m, n);
        if (c == ZYS_NO_MORE_MESSAGES) break;
        out.push_back({c, m.m_RelTimeMs, m.m_PosX, m.m_PosY, m.m_PosQuality, c == 0 ? std::string(m.GetText()) : "",
                       m.GetMsgLen()});
    }
    return out;
}

// Only the records (code 0) of ReadAll.
std::vector<Read> Records(const std::string& content) {
    std::vector<Read> all = ReadAll(content), out;
    for (const Read& r : all)
        if (r.code == ZYS_OK) out.push_back(r);
    return out;
}

TEST(BuzzardReader, HeaderRules) {
    struct Case {
        const char* name;
        std::string text;
        ZysRetc result;
    };
    const std::string l1 = "# Rotadata Buzzard Export\r\n", l2 = "# Version = 2.0\r\n";
    const Case cases[] = {
        {"standard", l1 + l2 + "# Start Time = 21/06/2004 10:00:00\r\n", ZYS_OK},
        {"more text after line 1", "# Rotadata Buzzard Export v3 (c)\n" + l2 + "# Start Time = 21/06/2004 10:00:00\n",
         ZYS_OK},
        {"trailing blanks after the time", l1 + l2 + "# Start Time = 21/06/2004 10:00:00  \r\n", ZYS_OK},
        {"empty version", l1 + "# Version = \r\n# Start Time = 21/06/2004 10:00:00\r\n", ZYS_OK},
        {"empty file", "", ZYS_NOT_THIS_FORMAT},
        {"line 1 short of its prefix", "# Rotadata Buzzard Expor\r\n" + l2 + "# Start Time = 21/06/2004 10:00:00\r\n",
         ZYS_NOT_THIS_FORMAT},
        {"line 1 other case", "# ROTADATA BUZZARD EXPORT\r\n" + l2 + "# Start Time = 21/06/2004 10:00:00\r\n",
         ZYS_NOT_THIS_FORMAT},
        {"no version line", l1 + "# Start Time = 21/06/2004 10:00:00\r\n", ZYS_NOT_THIS_FORMAT},
        {"version without blank", l1 + "# Version= 2.0\r\n# Start Time = 21/06/2004 10:00:00\r\n",
         ZYS_NOT_THIS_FORMAT},
        {"header of two lines", l1 + l2, ZYS_NOT_THIS_FORMAT},
        {"start time missing", l1 + l2 + "# Start Time = \r\n", ZYS_NOT_THIS_FORMAT},
        {"start time no date", l1 + l2 + "# Start Time = yesterday\r\n", ZYS_NOT_THIS_FORMAT},
        {"start time no such day", l1 + l2 + "# Start Time = 31/02/2004 10:00:00\r\n", ZYS_NOT_THIS_FORMAT},
        {"start time bad hour", l1 + l2 + "# Start Time = 21/06/2004 25:00:00\r\n", ZYS_NOT_THIS_FORMAT},
        {"start time cut", l1 + l2 + "# Start Time = 21/06/20\r\n", ZYS_NOT_THIS_FORMAT},
        {"a record in place of line 3", l1 + l2 + "10:00:01.000  -1.000000 51.000000 Idle: 1\r\n",
         ZYS_NOT_THIS_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZynRefPtr<CDataFile> r;
        ASSERT_EQ(Probe(c.text, &r), c.result);
        if (c.result != ZYS_OK) continue;
        ASSERT_EQ(r->GetFileInfo().GetNumStreams(), 1);
        EXPECT_EQ(r->GetFileInfo().GetStreamInfo(0)->GetDeviceTypeInfo().DeviceTypeCode, 83);
        EXPECT_EQ(r->GetFileStartTime().GetAbsDateTimeStr(), "2004-06-21 10:00:00.000");
        EXPECT_EQ(r->GetFileInfo().GetStreamInfo(0)->GetStartTime().GetAbsDateTimeStr(), "2004-06-21 10:00:00.000");
    }
}

TEST(BuzzardReader, MissingFileIsCannotOpen) {
    Reader* r = new Reader;
    CZynRefPtr<CDataFile> ref(r);
    EXPECT_EQ(r->ReadFileInfo("/nonexistent/dir/file.BUZ"), ZYS_CANNOT_OPEN);
    EXPECT_EQ(r->ReadFileInfo(nullptr), ZYS_CANNOT_OPEN);
}

TEST(BuzzardReader, EngineChoosesTheReaderByExtensionAndHeader) {
    TempFile good(BuzzardBuilder().Text(), "BUZ"), lower(BuzzardBuilder().Text(), "buz"),
        bad("# Something else\r\n", "BUZ");
    std::string error;
    const auto* reg = veyra::LoadSession::ChooseReader(good.Path(), "", error);
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->m_Name, "Rotadata Buzzard");
    EXPECT_NE(veyra::LoadSession::ChooseReader(lower.Path(), "", error), nullptr);
    EXPECT_EQ(veyra::LoadSession::ChooseReader(bad.Path(), "", error), nullptr);
}

TEST(BuzzardReader, RecordColumns) {
    BuzzardBuilder b;
    b.Record(10, 0, 5.25, -1.234567, 51.765432, "Idle: 12 34")
        .Record(10, 1, 0.0, std::string("-000.000000"), std::string(" 51.500000"), "Idle: 1")  // x none
        .Record(10, 1, 30.999, std::string("  -1.500000"), std::string("-00.000000"), "Idle: 2")  // y none
        .Record(11, 0, 0.0, 123.5, -45.25, "");
    const std::vector<Read> recs = Records(b.Text());
    ASSERT_EQ(recs.size(), 4u);

    EXPECT_EQ(recs[0].timeMs, 5250);
    EXPECT_DOUBLE_EQ(recs[0].x, -1.234567);
    EXPECT_DOUBLE_EQ(recs[0].y, 51.765432);
    EXPECT_EQ(recs[0].quality, 100);
    EXPECT_EQ(recs[0].text, "Idle: 12 34");
    EXPECT_EQ(recs[0].length, recs[0].text.size() + 1);  // the text and its NUL

    // "None" positions: quality 0, the numbers read are kept.
    EXPECT_EQ(recs[1].timeMs, 60000);
    EXPECT_EQ(recs[1].quality, 0);
    EXPECT_DOUBLE_EQ(recs[1].x, 0.0);
    EXPECT_DOUBLE_EQ(recs[1].y, 51.5);
    EXPECT_EQ(recs[2].timeMs, 90999);  // fraction of the millisecond dropped
    EXPECT_EQ(recs[2].quality, 0);
    EXPECT_DOUBLE_EQ(recs[2].x, -1.5);

    EXPECT_EQ(recs[3].timeMs, 3600000);
    EXPECT_EQ(recs[3].quality, 100);
    EXPECT_EQ(recs[3].text, "");
    EXPECT_EQ(recs[3].length, 1u);
}

TEST(BuzzardReader, LinesThatAreNoRecords) {
    BuzzardBuilder b;
    b.Record(10, 0, 1, 1.0, 2.0, "A").Line("").Line("# a comment").Line("#").Record(10, 0, 2, 1.0, 2.0, "B");
    const std::vector<Read> all = ReadAll(b.Text());
    // The three header lines, the record, three non-records, the record.
    ASSERT_EQ(all.size(), 8u);
    const ZysRetc expected[] = {1004, 1004, 1004, 0, 1004, 1004, 1004, 0};
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].code, expected[i]) << "line " << i;

    // Through the engine the non-records are passed over and the load ends well.
    TempFile f(b.Text(), "BUZ");
    zktest::Capture cap;
    const veyra::LoadResult r = zktest::Load(f.Path(), cap, true);
    EXPECT_EQ(r.m_Code, ZYS_OK);
    ASSERT_EQ(cap.msgs.size(), 2u);
    EXPECT_EQ(cap.msgs[0].timeMs, 1000);
    EXPECT_EQ(cap.msgs[1].timeMs, 2000);
    EXPECT_DOUBLE_EQ(cap.msgs[1].x, 1.0);
    EXPECT_DOUBLE_EQ(cap.msgs[1].y, 2.0);
}

// A record line without a usable time keeps the time of the line before it;
// short lines give what their columns hold and never more.
TEST(BuzzardReader, TimeCarriesAndShortLines) {
    struct Case {
        const char* name;
        std::string line;
        int64_t timeMs;    // the first record sits at 10:00:07 (7000 ms)
        int16_t quality;
        bool position;     // x and y read
        std::string text;
    };
    // The columns of a record line: time (13 characters with its blank), x
    // (11 and a blank), y (10 and a blank), then the text.
    auto cols = [](const std::string& time12, const std::string& tail) {
        return time12 + " " + "   1.000000" + " " + "  2.000000" + " " + tail;
    };
    const std::string full = cols("10:00:09.000", "");  // 36 characters
    const Case cases[] = {
        {"negative hour", cols("-1:00:00.000", "X"), 7000, 100, true, "X"},
        {"time of day just below 0 counts as midnight", cols("-0:00:-0.500", "Y"), 0, 100, true, "Y"},
        {"letters for the time", cols("ab:cd:efghij", "Z"), 7000, 100, true, "Z"},
        {"blank time columns", cols("            ", "Q"), 7000, 100, true, "Q"},
        {"exactly 36 characters", full, 9000, 100, true, ""},
        {"37 characters", full + "W", 9000, 100, true, "W"},
        {"ends inside y", full.substr(0, 29), 9000, 100, true, ""},
        {"ends before y", full.substr(0, 24), 9000, 0, false, ""},
        {"ends inside the seconds: what is there is read", "10:00:0", 0, 0, false, ""},
        {"ends before the seconds", "10:00", 7000, 0, false, ""},
        {"one character", "1", 7000, 0, false, ""},
        {"an x of letters", "10:00:09.000 abcdefghijk   2.000000 V", 9000, 0, false, "V"},
        {"seconds overflowing", cols("10:00:9e9999", "U"), 7000, 100, true, "U"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuzzardBuilder b;
        b.Record(10, 0, 7.0, 0.5, 0.5, "first").Line(c.line);
        const std::vector<Read> recs = Records(b.Text());
        ASSERT_EQ(recs.size(), 2u);
        EXPECT_EQ(recs[1].timeMs, c.timeMs);
        EXPECT_EQ(recs[1].quality, c.quality);
        if (c.position) {
            EXPECT_DOUBLE_EQ(recs[1].x, 1.0);
        } else {
            EXPECT_EQ(recs[1].x, ZYN_NO_POSITION);
        }
        EXPECT_EQ(recs[1].text, c.text);
        EXPECT_EQ(recs[1].length, c.text.size() + 1);
    }
}

// A stored record read again keeps the time and position the load gave it.
TEST(BuzzardReader, ReReadKeepsTheStoredTimeAndPosition) {
    BuzzardBuilder b;
    b.Record(10, 0, 4.0, 1.0, 2.0, "A").Line("xx:xx:xxxxxx    3.000000   4.000000 B").Record(10, 0, 9.0, 5.0, 6.0, "C");
    TempFile f(b.Text(), "BUZ");
    Reader* r = new Reader;
    CZynRefPtr<CDataFile> ref(r);
    ASSERT_EQ(r->DataFileInit(f.Path().c_str(), ""), ZYS_OK);
    std::vector<int64_t> positions;
    std::vector<CZynGenericHsMessage> msgs;
    for (int n = 0; n < 20; ++n) {
        const int64_t pos = r->GetFile().Tell();
        CZynGenericHsMessage m;
        const ZysRetc c = r->ReadNextMessage(m, n);
        if (c == ZYS_NO_MORE_MESSAGES) break;
        if (c != ZYS_OK) continue;
        positions.push_back(pos);
        msgs.push_back(m);
    }
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[1].m_RelTimeMs, 4000);  // the time of the line before
    CZynGenericHsMessage again;
    ASSERT_EQ(r->ReadMessage(again, positions[1], 1, r->GetFileStartTime(), msgs[1].m_RelTimeMs, msgs[1].m_PosX,
                             msgs[1].m_PosY, false),
              ZYS_OK);
    EXPECT_STREQ(again.GetText(), "B");
    EXPECT_EQ(again.m_RelTimeMs, 4000);
    EXPECT_DOUBLE_EQ(again.m_PosX, 3.0);
    EXPECT_EQ(again.m_PosQuality, 100);
}

TEST(BuzzardReader, FirstRecordWithoutTimeIsAtZero) {
    BuzzardBuilder b;
    b.Line("xx:xx:xxxxxx    1.000000   2.000000 A").Record(10, 0, 3.0, 1.0, 2.0, "B");
    const std::vector<Read> recs = Records(b.Text());
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].timeMs, 0);
    EXPECT_EQ(recs[0].text, "A");
    EXPECT_EQ(recs[1].timeMs, 3000);
}

TEST(BuzzardReader, OverlongLineIsCutAtTheLineLimit) {
    BuzzardBuilder b;
    b.Record(10, 0, 1.0, 1.0, 2.0, std::string(20000, 'A'));
    const std::vector<Read> recs = Records(b.Text());
    ASSERT_GE(recs.size(), 1u);
    EXPECT_EQ(recs[0].text.size(), Reader::kMaxLine - Reader::kTextColumn);
}

// Truncated, corrupted and random files: every load ends with a result, keeps
// each message within its line and never hangs (run under the sanitizers).
void LoadSurvives(const std::string& text) {
    TempFile f(text, "BUZ");
    zktest::Capture cap;
    const veyra::LoadResult r = zktest::Load(f.Path(), cap, true);
    EXPECT_EQ(cap.msgs.size(), r.m_Messages);
    for (const auto& m : cap.msgs) EXPECT_LE(m.raw.size(), Reader::kMaxLine);
}

std::string Sample() {
    BuzzardBuilder b;
    for (int i = 0; i < 20; ++i)
        b.Record(10, 0, i * 1.5, -1.0 - i * 0.001, 51.0 + i * 0.001,
                 i % 2 ? BuzzardBuilder::KeywordDec("Idle_Mode_Rpt", {62, 40, 70, 30, 12})
                       : BuzzardBuilder::KeywordDec("RF", {40, 41, 42, 50, 10}));
    return b.Text();
}

TEST(BuzzardRobustness, TruncatedFiles) {
    const std::string s = Sample();
    for (size_t n = 0; n <= s.size(); n += 7) LoadSurvives(s.substr(0, n));
}

TEST(BuzzardRobustness, CorruptedAndRandomFiles) {
    std::mt19937 rng(77);
    const std::string s = Sample();
    for (int round = 0; round < 60; ++round) {
        std::string t = s;
        for (int k = 0; k < 20; ++k) t[rng() % t.size()] = static_cast<char>(rng() % 256);
        LoadSurvives(t);
    }
    for (int round = 0; round < 30; ++round) {
        std::string t = BuzzardBuilder().Text();
        const size_t n = rng() % 3000;
        for (size_t k = 0; k < n; ++k) t += static_cast<char>(rng() % 256);
        LoadSurvives(t);
    }
}

}  // namespace

// A column's number is the one strtod reads from it, whatever path reads it:
// short plain decimals, long ones, signs, exponents, hexadecimal, text after
// the number and text that is no number.
TEST(BuzzardReader, RealColumnsReadAsStrtodReadsThem) {
    const char* columns[] = {"07",          "-0",          "0.1",          "12.345",         "-271.000001",
                             "5.",          ".5",          "-.5",          "0000000000001.5", "123456789012345",
                             "1234567890123456", "0.30000000000000004", "9007199254740993", "1e3", "-2.5E-2",
                             "0x1A",        "+4.25",       "  3.75",       "1.5x",           "2.5abc",
                             "4 5",         "-",           ".",            "abc",            "nan",
                             "inf",         "1e400",       "99999999.99999"};
    for (const char* text : columns) {
        SCOPED_TRACE(text);
        double got = 0;
        const bool ok = Reader::ReadRealColumn(text, 0, 31, got);
        char* end = nullptr;
        const double want = std::strtod(text, &end);
        const bool wantOk = end != text && std::isfinite(want);
        ASSERT_EQ(ok, wantOk);
        if (ok) {
            EXPECT_EQ(got, want);
            EXPECT_EQ(std::signbit(got), std::signbit(want));
        }
    }
}
