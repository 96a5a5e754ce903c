// The hex-dump MTR reader: line parsing, block cutting and numbering, the
// record-time rule and the sort, the probe, the load and ReadMessage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFile/GSM/DataFileCallTraceGSMEricsson.h"
#include "MtrReaderHarness.h"
#include "builders/EricssonMtrBuilder.h"
#include "builders/TempFile.h"

using Reader = CDataFileCallTraceGSMEricsson;
using mtrtest::Loaded;

namespace {

std::string Bytes(size_t n, uint8_t first = 0) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(static_cast<uint8_t>(first + i));
    return s;
}

// A section with one header record and the given records, each block one record.
mtrb::HexDump OneSection(const std::vector<mtrb::Record>& records, const std::string& name = "REC A") {
    mtrb::HexDump dump;
    dump.Line("MTR PRINTOUT").Section(name);
    for (const mtrb::Record& r : records) dump.Block({r});
    return dump;
}

}  // namespace

TEST(MtrHexLine, ParsesTheTableOfLines) {
    struct Case {
        const char* line;
        ZysRetc result;
        std::string bytes;  // as added
    } cases[] = {
        {"0000  0A 1B 2C 3D 4E 5F", ZYS_OK, "\x0A\x1B\x2C\x3D\x4E\x5F"},
        {"0010  01 02 03 04", ZYS_OK, "\x01\x02\x03\x04"},
        {"0000  01 02 03", ZYS_NO_DATA, ""},             // ten hex digits only
        {"0000  01 02 030", ZYS_NO_DATA, ""},            // eleventh digit is the last character
        {"0000  01 02\t03 04", ZYS_HEX_STATE_3, ""},     // tab between two byte pairs
        {"0000  01 02 03 04 ZZ", ZYS_HEX_STATE_3, ""},   // foreign character among the bytes
        {"PAGE 2 OF THE DUMP", ZYS_NO_DATA, ""},         // title line
        {"", ZYS_NO_DATA, ""},
        {"  *** END OF BLOCK ***", ZYS_HEX_STATE_1, ""},
        {"000001020304050607", ZYS_NO_DATA, ""},         // no white space: no address column
        {"0000  01 02 03 04 5", ZYS_OK, "\x01\x02\x03\x04"},  // half byte left over
        {"0000  0102 0304", ZYS_OK, std::string("\x00\x01\x02\x03\x04", 5)},  // the column rule assumes single spaces
        {"0000  01 0 2 03 04", ZYS_OK, "\x01\x02\x03\x04"},   // spaces do not break a pair
        {"   0000  01 02 03 04", ZYS_OK, "\x01\x02\x03\x04"},  // leading white space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        uint8_t buf[Reader::kMaxBlockBytes] = {};
        size_t pos = 0;
        EXPECT_EQ(Reader::ParseHexLine(c.line, buf, pos), c.result);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf), pos), c.bytes);
    }
}

TEST(MtrHexLine, ALineThatWouldOverflowTheBlockAddsNothing) {
    uint8_t buf[Reader::kMaxBlockBytes] = {};
    size_t pos = Reader::kMaxBlockBytes - 3;
    EXPECT_EQ(Reader::ParseHexLine("0000  01 02 03 04", buf, pos), ZYS_NO_DATA);
    EXPECT_EQ(pos, Reader::kMaxBlockBytes - 3);
    EXPECT_EQ(Reader::ParseHexLine("0000  01 02 03", buf, pos), ZYS_NO_DATA);
    pos = Reader::kMaxBlockBytes - 4;
    EXPECT_EQ(Reader::ParseHexLine("0000  01 02 03 04", buf, pos), ZYS_OK);
    EXPECT_EQ(pos, Reader::kMaxBlockBytes);
}

TEST(MtrHexBlock, CutsBlocksIntoAtMostSixteenRecords) {
    struct Case {
        size_t bytes;
        size_t records;
    } cases[] = {{64, 1}, {100, 1}, {128, 2}, {1024, 16}, {1030, 16}, {1100, 16}, {2000, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        mtrb::HexDump dump;
        dump.Bytes(Bytes(c.bytes));
        TempFile f(dump.Text(), "MTR");
        CZynFile file;
        ASSERT_TRUE(file.Open(f.Path()));
        Reader::Block block;
        ASSERT_EQ(Reader::ReadHexBlock(file, block), ZYS_OK);
        EXPECT_EQ(block.records, c.records);
        EXPECT_EQ(block.Record(c.records - 1)[0], static_cast<uint8_t>((c.records - 1) * 64));
        EXPECT_EQ(Reader::ReadHexBlock(file, block), ZYS_END_OR_LENGTH);
    }
}

TEST(MtrHexBlock, EarlyEndOfBlockContinuesAndFileDumpInterrupts) {
    mtrb::HexDump dump;
    dump.Bytes(Bytes(40), 16, true);             // END OF BLOCK after 40 bytes: not the end
    dump.Bytes(Bytes(40, 40), 16, true);         // now 80 bytes: one record
    dump.Bytes(Bytes(32), 16, false).Section("NEXT");
    TempFile f(dump.Text(), "MTR");
    CZynFile file;
    ASSERT_TRUE(file.Open(f.Path()));
    Reader::Block block;
    ASSERT_EQ(Reader::ReadHexBlock(file, block), ZYS_OK);
    EXPECT_EQ(block.size, 80u);
    EXPECT_EQ(block.records, 1u);
    EXPECT_EQ(block.Record(0)[63], 63);
    EXPECT_EQ(Reader::ReadHexBlock(file, block), ZYS_HEX_STATE_2);
}

TEST(MtrHexTime, UntimedRecordsStepBy480msFromTheBaseAndCellTranslationsAreAtZero) {
    // Timed at 0, measurements 5 and 6, timed at 10000, measurement 0, a type-6 record,
    // a cell translation.
    struct Step {
        bool timed;
        int64_t rel;
        int32_t counter;
        uint8_t type;
        int64_t expected;
    } steps[] = {
        {true, 0, -1, 1, 0},     {false, 0, 5, 2, 2400},     {false, 0, 6, 2, 2880},
        {true, 10000, -1, 1, 10000}, {false, 0, 0, 2, 10000}, {false, 0, -1, 6, 9520},
        {false, 0, -1, 3, 0},    {true, -500, -1, 1, 0},
    };
    Reader::TimeState st;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "type " << int(s.type) << " counter " << s.counter);
        EXPECT_EQ(Reader::NextRecordTime(st, s.timed, s.rel, s.counter, s.type), s.expected);
    }
}

TEST(MtrHexTime, SortOrdersByTimeThenBlockThenIndex) {
    std::vector<Reader::Entry> idx = {
        {500, 100, 0, 1, 0}, {0, 300, 1, 0, 0}, {500, 100, 2, 0, 0}, {200, 50, 3, 3, 0}, {500, 40, 4, 9, 0},
    };
    Reader::SortIndex(idx);
    const int32_t order[] = {1, 3, 4, 2, 0};
    for (size_t i = 0; i < idx.size(); ++i) EXPECT_EQ(idx[i].number, order[i]) << i;
}

TEST(MtrHexProbe, RecognisesDumpsAndRejectsOthers) {
    const mtrb::Date d{24, 5, 17, 10, 0, 0};
    std::vector<mtrb::Record> many;
    for (int i = 0; i < 40; ++i) many.push_back(mtrb::Timed(1, 100, mtrb::Date{24, 5, 17, 10, 0, static_cast<unsigned>(i)}));
    many.insert(many.begin(), mtrb::Header(100, d));

    struct Case {
        const char* what;
        std::string text;
        ZysRetc expected;
    } cases[] = {
        {"many blocks", OneSection(many).Text(), ZYS_OK},
        {"small dump: two blocks only", OneSection({mtrb::Header(100, d), mtrb::Timed(1, 100, d)}).Text(), ZYS_OK},
        {"CR line ends", OneSection(many).Text(), ZYS_OK},
        {"no FILE DUMP line", mtrb::HexDump().Bytes(mtrb::BinaryFile(many)).Text(), ZYS_NOT_THIS_FORMAT},
        {"tab in a data line", mtrb::HexDump().Section("X").Line("0000  01 02\t03 04").Text() +
                                   OneSection(many).Text(), ZYS_NOT_THIS_FORMAT},
        {"empty file", "", ZYS_NOT_THIS_FORMAT},
        {"section without a whole block", mtrb::HexDump().Section("X").Bytes(Bytes(40)).Text(), ZYS_NOT_THIS_FORMAT},
    };
    cases[2].text = [&] {
        mtrb::HexDump cr;
        cr.Eol("\r").Section("CR");
        for (const auto& r : many) cr.Block({r});
        return cr.Text();
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFile f(c.text, "MTR");
        CZynRefPtr<Reader> reader(new Reader);
        EXPECT_EQ(reader->DataFileInit(f.Path().c_str(), ""), c.expected);
        if (c.expected == ZYS_OK) {
            ASSERT_EQ(reader->GetFileInfo().GetNumStreams(), 1);
            EXPECT_EQ(reader->GetFileInfo().GetStreamInfo(0)->GetDeviceTypeInfo().DeviceTypeCode, 151);
            EXPECT_EQ(reader->GetFileStartTime().GetMs(), CZynMilliSecAbsTime(2024, 5, 17, 10, 0, 0).GetMs());
        }
    }
}

TEST(MtrHexLoad, NumbersRecordsOverTheWholeFileAndSortsThemIntoTheFirstStream) {
    const mtrb::Date d0{24, 5, 17, 10, 0, 0};
    mtrb::HexDump dump;
    // Blocks before the first section: dropped, but they take record numbers 0 and 1.
    dump.Line("HEADER PAGE").Block({mtrb::Plain(7), mtrb::Plain(7)});
    dump.Section("FIRST");
    dump.Block({mtrb::Header(100, d0), mtrb::Timed(1, 100, mtrb::Date{24, 5, 17, 10, 0, 10})});  // 2, 3
    dump.Block({mtrb::Measurement(5, 100), mtrb::CellTranslation({{1, "262", "01", 10, 20}}, 100)});  // 4, 5
    dump.Section("SECOND");
    dump.Block({mtrb::Timed(1, 100, mtrb::Date{24, 5, 17, 10, 0, 5})});  // 6
    TempFile f(dump.Text(), "MTR");

    Loaded<Reader> l(f.Path());
    ASSERT_EQ(l.result, ZYS_OK);
    ASSERT_EQ(l.reader->GetNumDataStreams(), 2u);
    EXPECT_EQ(l.reader->GetDataStream(0)->GetName(), "FIRST");
    EXPECT_EQ(l.reader->GetDataStream(1)->GetName(), "SECOND");
    EXPECT_EQ(l.reader->GetDataStream(1)->GetNumMessages(), 0u);

    struct Want {
        int32_t number;
        int64_t time;
        uint8_t type;
    } want[] = {{2, 0, 0}, {5, 0, 3}, {4, 2400, 2}, {6, 5000, 1}, {3, 10000, 1}};
    ASSERT_EQ(l.ctx.seen.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        const mtrtest::Seen& s = l.ctx.seen[i];
        EXPECT_EQ(s.stream, 0);
        EXPECT_EQ(s.position, static_cast<int64_t>(i));
        EXPECT_EQ(s.number, want[i].number);
        EXPECT_EQ(s.timeMs, want[i].time);
        EXPECT_EQ(s.type, want[i].type);
        EXPECT_EQ(s.length, 65u);
        EXPECT_EQ(s.bytes[64], '\0');
        EXPECT_EQ(s.commitPass, -1);  // the hex-dump reader writes no commit pass
    }

    // ReadMessage gives the same record at every position; out of range is refused.
    for (size_t i = 0; i < l.ctx.seen.size(); ++i) {
        CZynGenericHsMessage m;
        ASSERT_EQ(l.reader->ReadMessage(m, static_cast<int64_t>(i), 77, CZynMilliSecAbsTime(), 0, 0, 0, false), ZYS_OK);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.GetBuf()), m.GetMsgLen()), l.ctx.seen[i].bytes);
        EXPECT_EQ(m.m_MsgNumber, 77);
    }
    CZynGenericHsMessage m;
    EXPECT_EQ(l.reader->ReadMessage(m, -1, 0, CZynMilliSecAbsTime(), 0, 0, 0, false), ZYS_NOT_THIS_FORMAT);
    EXPECT_EQ(l.reader->ReadMessage(m, 5, 0, CZynMilliSecAbsTime(), 0, 0, 0, false), ZYS_NOT_THIS_FORMAT);
}

TEST(MtrHexLoad, HeaderVersionMovesTheTimedDate) {
    // Version 130 or more: the timed record's date starts at byte 1 (with tenths); below: at byte 2.
    for (unsigned version : {129u, 130u, 150u}) {
        SCOPED_TRACE(version);
        const mtrb::Date d0{24, 5, 17, 10, 0, 0};
        const mtrb::Date d1{24, 5, 17, 10, 0, 3, 4};
        TempFile f(OneSection({mtrb::Header(version, d0), mtrb::Timed(1, version, d1)}).Text(), "MTR");
        Loaded<Reader> l(f.Path());
        ASSERT_EQ(l.result, ZYS_OK);
        ASSERT_EQ(l.ctx.seen.size(), 2u);
        EXPECT_EQ(l.ctx.seen[1].timeMs, version >= 130 ? 3400 : 3000);
    }
}

TEST(MtrHexLoad, CancelIsReported) {
    std::vector<mtrb::Record> recs = {mtrb::Header(100, mtrb::Date{})};
    for (int i = 0; i < 200; ++i) recs.push_back(mtrb::Measurement(static_cast<uint16_t>(i), 100));
    TempFile f(OneSection(recs).Text(), "MTR");
    Loaded<Reader> scan(f.Path(), 10);
    EXPECT_EQ(scan.result, ZYS_CANCELLED);
    EXPECT_TRUE(scan.ctx.seen.empty());
    Loaded<Reader> fill(f.Path(), 70);
    EXPECT_EQ(fill.result, ZYS_CANCELLED);
    EXPECT_LT(fill.ctx.seen.size(), recs.size());
    EXPECT_FALSE(fill.ctx.seen.empty());
}
