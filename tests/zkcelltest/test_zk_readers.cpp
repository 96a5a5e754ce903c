// The ZK CellTest readers: which reader takes which log, the start time and
// message times, the DXC V5.5 stream discovery and the routing of messages to
// the streams found.
#include <gtest/gtest.h>

#include "builders/RunVeyra.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "DataFile/GSM/DataFileHsLogZkCellTest.h"
#include "DataFile/GSM/DataFileHsLogZkCellTestV51.h"
#include "DataFile/GSM/DataFileHsLogZkCellTestV55.h"
#include "builders/TempFile.h"
#include "builders/ZkCellTestBuilder.h"
#include "zkcelltest/ZkLoad.h"

namespace {

using zktest::Capture;

const std::string kDate = "2007/03/15";

template <class Reader>
ZysRetc Probe(const std::string& text, CZynRefPtr<CDataFile>* keep = nullptr) {
    TempFile f(text, "TXT");
    Reader* r = new Reader;
    CZynRefPtr<CDataFile> ref(r);
    const ZysRetc code = r->ReadFileInfo(f.Path().c_str());
    if (keep) *keep = ref;
    return code;
}

// The file type that the engine chooses for a log ("" when none accepts).
std::string ChosenReader(const std::string& text) {
    TempFile f(text, "TXT");
    std::string error;
    const CDataFileFactory::Registration* reg = veyra::LoadSession::ChooseReader(f.Path(), "", error);
    return reg ? reg->m_Name : "";
}

std::string SamLog(int records = 30) {
    ZkCellTestBuilder b;
    b.SamDate(3, 15, 7).SamFill(records, 10, 0, 0);
    return b.Text();
}

std::string DxcLog(const std::string& version, int records = 30, const std::string& code = "ID") {
    ZkCellTestBuilder b;
    b.DxcHeader(version).DxcFill(records, code, 1);
    return b.Text();
}

// ---- reader choice ----

TEST(ZkReaderChoice, EachKindOfLogGoesToItsReaderWhateverTheOrder) {
    struct Case {
        const char* name;
        std::string text;
        const char* reader;
    };
    ZkCellTestBuilder samWithHeader;
    samWithHeader.DxcHeader("5.1").SamDate(3, 15, 7).SamFill(30, 10, 0, 0);
    const Case cases[] = {
        {"SAM", SamLog(), "ZKCellTest SAM"},
        {"DXC 5.1", DxcLog("5.1"), "ZKCellTest DXC V5.1"},
        {"DXC 5.4", DxcLog("5.4"), "ZKCellTest DXC V5.1"},
        {"DXC 5.5", DxcLog("5.5"), "ZKCellTest DXC V5.5"},
        {"DXC 6.0 of UMTS records", DxcLog("6.0", 30, "PU"), "ZKCellTest DXC V5.5"},
        // SAM records under a DXC header: not SAM, and not DXC data records either.
        {"SAM records under a DXC header", samWithHeader.Text(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChosenReader(c.text), c.reader);
        // The probes exclude each other: at most one accepts.
        int accepted = (Probe<CDataFileHsLogZkCellTest>(c.text) == ZYS_OK) +
                       (Probe<CDataFileHsLogZkCellTestV51>(c.text) == ZYS_OK) +
                       (Probe<CDataFileHsLogZkCellTestV55>(c.text) == ZYS_OK);
        EXPECT_EQ(accepted, *c.reader ? 1 : 0);
    }
}

// ---- SAM reader ----

TEST(ZkSamReader, RecognitionNeedsTwentyKnownRecordsWithinTheFirstHundredLines) {
    for (int at : {20, 100, 101}) {
        SCOPED_TRACE(at);
        ZkCellTestBuilder b;
        b.SamDate(3, 15, 7).SamFill(18, 10, 0, 0);  // 19 known lines
        for (int line = 20; line < at; ++line) b.Line("ZZ,10,00,00,unknown");
        b.Sam("CN", 10, 1, 0, {"334", "45", "1", "2"});  // the 20th known line
        EXPECT_EQ(Probe<CDataFileHsLogZkCellTest>(b.Text()), at <= 100 ? ZYS_OK : ZYS_NOT_THIS_FORMAT);
    }
    ZkCellTestBuilder dxc;
    dxc.SamDate(3, 15, 7).SamFill(40, 10, 0, 0).DxcHeader("5.1");
    EXPECT_EQ(Probe<CDataFileHsLogZkCellTest>(dxc.Text()), ZYS_NOT_THIS_FORMAT);
    EXPECT_EQ(Probe<CDataFileHsLogZkCellTest>("missing"), ZYS_NOT_THIS_FORMAT);
}

TEST(ZkSamReader, StartTimeFromTheDateLineAndTheFirstTimedRecord) {
    struct Case {
        std::string dateLine;
        ZysRetc result;
        CZynMilliSecAbsTime start;
    };
    const Case cases[] = {
        {"DATE,03/15/07", ZYS_OK, CZynMilliSecAbsTime(2007, 3, 15, 10, 0, 0)},
        {"DATE,03/15/95", ZYS_OK, CZynMilliSecAbsTime(1995, 3, 15, 10, 0, 0)},
        {"DATE,3/15/1989", ZYS_OK, CZynMilliSecAbsTime(2089, 3, 15, 10, 0, 0)},  // below 90: this century
        {"DATE,12/31/90", ZYS_OK, CZynMilliSecAbsTime(1990, 12, 31, 10, 0, 0)},
        {"DATE,3,15,07", ZYS_OK, CZynMilliSecAbsTime(2007, 3, 15, 10, 0, 0)},
        {"DATE,00/15/07", ZYS_SKIP, {}},
        {"DATE,02/30/07", ZYS_SKIP, {}},   // no such day
        {"DATE,xx", ZYS_SKIP, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dateLine);
        ZkCellTestBuilder b;
        b.Line("ZZ,junk").Line(c.dateLine).SamFill(25, 10, 0, 0);
        CZynRefPtr<CDataFile> r;
        ASSERT_EQ(Probe<CDataFileHsLogZkCellTest>(b.Text(), &r), c.result);
        if (c.result != ZYS_OK) continue;
        ASSERT_EQ(r->GetFileInfo().GetNumStreams(), 1);
        EXPECT_EQ(r->GetFileInfo().GetStreamInfo(0)->GetDeviceTypeInfo().DeviceTypeCode, 24);
        EXPECT_EQ(r->GetFileStartTime().GetAbsDateTimeStr(), c.start.GetAbsDateTimeStr());
    }
}

TEST(ZkSamReader, WithoutADateLineTheDayIsTheFileModificationDay) {
    ZkCellTestBuilder b;
    b.SamFill(25, 8, 30, 0).SamDate(3, 15, 7);
    TempFile f(b.Text(), "TXT");
    CDataFileHsLogZkCellTest* r = new CDataFileHsLogZkCellTest;
    CZynRefPtr<CDataFile> keep(r);
    ASSERT_EQ(r->ReadFileInfo(f.Path().c_str()), ZYS_OK);
    const auto mtime = std::filesystem::last_write_time(f.Path());
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(mtime));
    int y, mo, d, h, mi, s, ms;
    CZynMilliSecAbsTime::FromTimeT(t, true).GetFields(y, mo, d, h, mi, s, ms);
    EXPECT_EQ(r->GetFileStartTime().GetAbsDateTimeStr(),
              CZynMilliSecAbsTime(y, mo, d, 8, 30, 0).GetAbsDateTimeStr());
}

TEST(ZkSamReader, LoadsTimedRecordLinesAndSkipsTheRest) {
    ZkCellTestBuilder b;
    b.SamDate(3, 15, 7).SamFill(20, 10, 0, 0);
    b.Line("SS,1,2,3")                          // 8 characters: skipped
        .Line("CAB,10,00,30,334,45,2")          // three-letter code: never loaded
        .Line("XX,ZK-SAM ,10,00,30")            // a header text: skipped
        .Sam("MK", -1, 0, 40, {"7"})            // negative hour: time within the day 0
        .Sam("MK", 10, 0, 50, {"8"})
        .LineEnd("\r\n")
        .Sam("MK", 10, 0, 51, {"9"})           // CR LF line end
        .LineEnd("\r")
        .Sam("MK", 10, 0, 52, {"10"})          // CR line end
        .LineEnd("\n")
        .Sam("MK", 10, 0, 53, {"11"});
    TempFile f(b.Text(), "TXT");
    Capture cap;
    veyra::LoadResult r = zktest::Load(f.Path(), cap, true);
    ASSERT_EQ(r.m_Code, ZYS_OK) << r.m_Error;
    EXPECT_EQ(r.m_ReaderName, "ZKCellTest SAM");
    ASSERT_EQ(cap.msgs.size(), 25u);
    EXPECT_EQ(cap.msgs[0].timeMs, 0);
    EXPECT_EQ(cap.msgs[19].timeMs, 19000);
    EXPECT_EQ(cap.msgs[20].timeMs, 0);
    EXPECT_EQ(cap.msgs[21].timeMs, 50000);
    EXPECT_EQ(cap.msgs[22].timeMs, 51000);
    EXPECT_EQ(cap.msgs[22].raw, "MK,10,00,51,9");
    EXPECT_EQ(cap.msgs[23].raw, "MK,10,00,52,10");
    EXPECT_EQ(cap.msgs[24].timeMs, 53000);
    EXPECT_EQ(cap.msgs[22].x, ZYN_NO_POSITION);
}

TEST(ZkReaders, TimesKeepIncreasingAcrossMidnight) {
    ZkCellTestBuilder sam;
    sam.SamDate(3, 15, 7).SamFill(21, 23, 59, 50);  // 23:59:50 .. 00:00:10
    ZkCellTestBuilder dxc;
    dxc.DxcHeader("5.5");
    for (int i = 0; i < 21; ++i)
        dxc.Dxc(ZkDxcRecord("ID", i < 10 ? kDate : "2007/03/16", ZkCellTestBuilder::DxcTime(86390 + i, 5), 1));
    for (const std::string& text : {sam.Text(), dxc.Text()}) {
        TempFile f(text, "TXT");
        Capture cap;
        ASSERT_EQ(zktest::Load(f.Path(), cap).m_Code, ZYS_OK);
        ASSERT_EQ(cap.msgs.size(), 21u);
        for (size_t i = 0; i < cap.msgs.size(); ++i) EXPECT_EQ(cap.msgs[i].timeMs, static_cast<int64_t>(i) * 1000);
    }
}

TEST(ZkReaders, LinesOverTheLimitAreCutAndTheirRestIsNotARecord) {
    ZkCellTestBuilder b;
    b.SamDate(3, 15, 7).SamFill(20, 10, 0, 0);
    b.Line("MK,10,01,00," + std::string(8200, 'x') + "\nSS,10,01,01,hidden");
    b.Line(std::string(8192 - 3, 'y') + "SS,10,01,02,also");
    b.Sam("MK", 10, 1, 3, {"5"});
    TempFile f(b.Text(), "TXT");
    Capture cap;
    ASSERT_EQ(zktest::Load(f.Path(), cap, true).m_Code, ZYS_OK);
    // The embedded newline starts a line of its own; the text after the limit never does.
    ASSERT_EQ(cap.msgs.size(), 23u);
    EXPECT_EQ(cap.msgs[20].raw.size(), 8192u);
    EXPECT_EQ(cap.msgs[21].raw, "SS,10,01,01,hidden");
    EXPECT_EQ(cap.msgs[22].raw, "MK,10,01,03,5");
}

// ---- DXC V5.1 reader ----

TEST(ZkDxcV51Reader, VersionHeaderAndRecordsDecideTheProbe) {
    struct Case {
        const char* name;
        std::string text;
        ZysRetc result;
    };
    ZkCellTestBuilder shortHeader;
    shortHeader.Line("@START  ZK-SAM DXC 5.1").DxcFill(30, "ID", 1);
    ZkCellTestBuilder samCodes;
    samCodes.DxcHeader("5.1");
    for (int i = 0; i < 30; ++i) samCodes.Dxc(ZkDxcRecord(i % 2 ? "SS" : "GP", kDate, "10:00:00.0", 1));
    ZkCellTestBuilder noDate;
    noDate.DxcHeader("5.1");
    for (int i = 0; i < 30; ++i) noDate.Dxc(ZkDxcRecord("ID", "2007/13/45", "10:00:00.0", 1));
    ZkCellTestBuilder lateHeader;
    lateHeader.DxcFill(30, "ID", 1);
    for (int i = 0; i < 200; ++i) lateHeader.Line("note");
    lateHeader.DxcHeader("5.1");
    const Case cases[] = {
        {"5.1", DxcLog("5.1"), ZYS_OK},
        {"5.4", DxcLog("5.4"), ZYS_OK},
        {"5.5", DxcLog("5.5"), ZYS_NOT_THIS_FORMAT},
        {"header with five tokens", shortHeader.Text(), ZYS_NOT_THIS_FORMAT},
        {"no header", ZkCellTestBuilder().DxcFill(30, "ID", 1).Text(), ZYS_NOT_THIS_FORMAT},
        {"header anywhere", lateHeader.Text(), ZYS_OK},
        {"19 records", DxcLog("5.1", 19), ZYS_NOT_THIS_FORMAT},
        {"20 records", DxcLog("5.1", 20), ZYS_OK},
        {"SS and GP records only", samCodes.Text(), ZYS_NOT_THIS_FORMAT},
        {"dates that do not parse", noDate.Text(), ZYS_SKIP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Probe<CDataFileHsLogZkCellTestV51>(c.text), c.result);
    }
}

TEST(ZkDxcV51Reader, CdmaRecordWithinTheFirst500LinesMakesACdmaStream) {
    for (int at : {30, 500, 501}) {
        SCOPED_TRACE(at);
        ZkCellTestBuilder b;
        b.DxcHeader("5.1").DxcFill(at - 2, "ID", 1).Dxc(ZkDxcRecord("MC", kDate, "10:00:09.0", 1));
        CZynRefPtr<CDataFile> r;
        ASSERT_EQ(Probe<CDataFileHsLogZkCellTestV51>(b.Text(), &r), ZYS_OK);
        EXPECT_EQ(r->GetFileInfo().GetStreamInfo(0)->GetDeviceTypeInfo().DeviceTypeCode, at <= 500 ? 306 : 305);
    }
}

TEST(ZkDxcV51Reader, MessagesCarryTimeTenthsAndPosition) {
    ZkCellTestBuilder b;
    b.DxcHeader("5.1").DxcFill(20, "ID", 1);
    b.Dxc(ZkDxcRecord("NB", kDate, "10:00:03.7", 1).Position(48.5, 11.25));
    b.Dxc(ZkDxcRecord("NB", kDate, "10:00:04.1", 1).Set(8, "11.5"));  // longitude only
    b.Dxc(ZkDxcRecord("NB", kDate, "", 1));                          // no time: within the day 0
    b.Dxc(ZkDxcRecord("NB", kDate, "10:0", 1));                      // too short to be a time
    b.Dxc(ZkDxcRecord("SS", kDate, "10:00:05.0", 1));                // not a data record
    TempFile f(b.Text(), "TXT");
    Capture cap;
    veyra::LoadResult r = zktest::Load(f.Path(), cap);
    ASSERT_EQ(r.m_Code, ZYS_OK) << r.m_Error;
    ASSERT_EQ(r.m_Streams.size(), 1u);
    EXPECT_EQ(r.m_Streams[0].m_DeviceType, 305);
    ASSERT_EQ(cap.msgs.size(), 24u);
    EXPECT_EQ(cap.msgs[19].timeMs, 1900);
    EXPECT_EQ(cap.msgs[20].timeMs, 3700);
    EXPECT_DOUBLE_EQ(cap.msgs[20].x, 11.25);
    EXPECT_DOUBLE_EQ(cap.msgs[20].y, 48.5);
    EXPECT_EQ(cap.msgs[21].timeMs, 4100);
    EXPECT_DOUBLE_EQ(cap.msgs[21].x, 11.5);
    EXPECT_EQ(cap.msgs[21].y, ZYN_NO_POSITION);
    EXPECT_EQ(cap.msgs[22].timeMs, 0);
    EXPECT_EQ(cap.msgs[23].timeMs, 0);
}

TEST(ZkDxcV51Reader, DataRecordsAreTheirCodesAndAComma) {
    auto* r = new CDataFileHsLogZkCellTestV51;
    CZynRefPtr<CDataFile> keep(r);
    for (const char* code : {"MK", "CN", "ID", "NB", "MR", "PC", "PS", "IPA", "IPB", "IPC", "IPD", "IPE", "IPF", "SCA",
                             "SCB", "SPA", "SPB", "SPC", "SPD", "SPE", "SPF", "HO", "HC", "MC", "AL", "CA", "CB", "OA"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(r->IsDataRecord(std::string(code) + ",1,2"));
        EXPECT_TRUE(r->IsDataRecord(std::string(code) + ","));
        EXPECT_FALSE(r->IsDataRecord(code));
        EXPECT_FALSE(r->IsDataRecord(std::string(code) + "X,1"));
        EXPECT_FALSE(r->IsDataRecord(" " + std::string(code) + ",1"));
    }
    for (const std::string& line : std::initializer_list<std::string>{"", ",", ",MK,", "SPG,1", "XX,1", "M,1", "MKAB,1", "mk,1", std::string("M\0,1", 4),
                                   std::string("MK\0,", 4), "@START  ZK-SAM DXC Data Log 5.1"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(r->IsDataRecord(line));
    }
}

// Each line's position is its own, whether it repeats the line before's text,
// changes it, comes back to an earlier one or is too long to be kept.
TEST(ZkDxcV51Reader, PositionsFollowEveryLineWhetherTheyRepeatOrNot) {
    const struct {
        const char* lat;
        const char* lon;
        double y, x;
    } rows[] = {
        {"48.5", "11.25", 48.5, 11.25},
        {"48.5", "11.25", 48.5, 11.25},
        {"48.25", "11.25", 48.25, 11.25},
        {"48.5", "-0.000001", 48.5, -0.000001},
        {"48.50", "11.2500000000000000000000001", 48.5, 11.25},
        {"48.5000000000000000000000001", "11.2500000000000000000000001", 48.5, 11.25},
        {"7", "11.125", 7.0, 11.125},
    };
    ZkCellTestBuilder b;
    b.DxcHeader("5.1").DxcFill(20, "ID", 1);
    for (const auto& row : rows) b.Dxc(ZkDxcRecord("NB", kDate, "10:00:03.7", 1).Set(7, row.lat).Set(8, row.lon));
    TempFile f(b.Text(), "TXT");
    Capture cap;
    veyra::LoadResult r = zktest::Load(f.Path(), cap);
    ASSERT_EQ(r.m_Code, ZYS_OK) << r.m_Error;
    ASSERT_EQ(cap.msgs.size(), 20u + std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cap.msgs[20 + i].y, rows[i].y);
        EXPECT_EQ(cap.msgs[20 + i].x, rows[i].x);
    }
}

// ---- DXC V5.5 reader ----

struct StreamRow {
    int32_t key;
    int16_t type;
};

std::vector<StreamRow> Streams(const CDataFile& r) {
    std::vector<StreamRow> out;
    auto& info = const_cast<CDataFile&>(r).GetFileInfo();
    for (int32_t i = 0; i < info.GetNumStreams(); ++i)
        out.push_back({info.GetStreamInfo(i)->GetDeviceIdxInFile(),
                       info.GetStreamInfo(i)->GetDeviceTypeInfo().DeviceTypeCode});
    return out;
}

std::string Describe(const std::vector<StreamRow>& rows) {
    std::string s;
    for (const StreamRow& r : rows) s += std::to_string(r.key) + ":" + std::to_string(r.type) + " ";
    return s;
}

ZkDxcRecord Pn(const std::string& tech, int ch14, int ch22) {
    return ZkDxcRecord("PN", kDate, "10:00:01.0", 9).Set(14, std::to_string(ch14)).Set(22, std::to_string(ch22)).Set(27, tech);
}

TEST(ZkDxcV55Reader, DiscoversOneStreamPerKeyWithItsType) {
    struct Case {
        const char* name;
        std::vector<ZkDxcRecord> records;
        std::string streams;
    };
    auto rec = [](const char* code, int phone) { return ZkDxcRecord(code, kDate, "10:00:01.0", phone); };
    auto al = [](int phone, const char* text) {
        return ZkDxcRecord("AL", kDate, "10:00:01.0", phone).Set(14, text);
    };
    const Case cases[] = {
        {"the later kind wins", {rec("PC", 2), rec("ID", 2)}, "2:305 "},
        {"an EV-DO type stays", {rec("ME", 3), rec("PG", 3)}, "3:324 "},
        {"a UMTS type stays", {rec("PU", 3), rec("PC", 3)}, "3:326 "},
        {"AL LAU alone makes a UMTS handset", {al(4, "LAU")}, "4:326 "},
        {"AL of another text makes nothing", {al(4, "XYZ")}, ""},
        {"AL LAU leaves an IS-136 handset", {rec("ID", 4), al(4, "LAU")}, "4:305 "},
        {"AL IH turns a GSM handset into UMTS", {rec("PG", 4), al(4, "IH")}, "4:326 "},
        {"PN of UMTS: channel of field 22", {Pn("U", 14, 22)}, "22:327 "},
        {"PN of LTE: channel of field 14", {Pn("L", 14, 22)}, "14:330 "},
        {"PN of U and L is UMTS", {Pn("UL", 14, 22)}, "22:327 "},
        {"PN of CDMA: channel of field 22", {Pn("C", 14, 22)}, "22:320 "},
        {"RG on channel 12", {rec("RG", 1).Set(14, "12")}, "112:323 "},
        {"LTE handset", {rec("PL", 6)}, "6:329 "},
        {"scanner marker: key 0 between negative and positive keys", {rec("SCA", 7), rec("ID", -3), rec("HI", 5)},
         "-3:305 0:319 5:325 "},
        {"a key beyond the message code is refused", {rec("ID", 40000), rec("ID", 2)}, "2:305 "},
        {"RG on channel 32700 is beyond the message code", {rec("RG", 1).Set(14, "32700")}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZkCellTestBuilder b;
        b.DxcHeader("5.5").DxcFill(20, "MK", 1);
        for (const ZkDxcRecord& r : c.records) b.Dxc(r);
        CZynRefPtr<CDataFile> r;
        ASSERT_EQ(Probe<CDataFileHsLogZkCellTestV55>(b.Text(), &r), ZYS_OK);
        EXPECT_EQ(Describe(Streams(*r)), c.streams);
    }
}

TEST(ZkDxcV55Reader, StreamDescriptionsCarryTechnologyNameAndFlags) {
    ZkCellTestBuilder b;
    b.DxcHeader("5.5").DxcFill(20, "MK", 1);
    auto rec = [](const char* code, int phone) { return ZkDxcRecord(code, kDate, "10:00:01.0", phone); };
    b.Dxc(rec("ID", 1)).Dxc(rec("PC", 2)).Dxc(rec("PU", 3)).Dxc(rec("PL", 4)).Dxc(Pn("C", 0, 25));
    b.Dxc(rec("DTS", 3)).Dxc(rec("DTL", 1)).Dxc(rec("DTS", 99));
    CZynRefPtr<CDataFile> r;
    ASSERT_EQ(Probe<CDataFileHsLogZkCellTestV55>(b.Text(), &r), ZYS_OK);
    CDataFileInfo& info = r->GetFileInfo();
    ASSERT_EQ(info.GetNumStreams(), 5);
    struct Want {
        int16_t type, technology;
        uint64_t flags1, flags2;
        const char* name;
    };
    const Want want[] = {
        {305, 8, 0, 0x4000000, ""},                  // phone 1, data testing
        {306, 5, 0, 0, ""},                          // phone 2
        {326, 0, 0, (0xC00ULL << 32) | 0x4200000, ""},  // phone 3, UMTS and data testing
        {329, 22, 0, 0x2000ULL << 32, ""},           // phone 4
        {320, 0, 0, 0, "ZKCellTest PN Scanner(Ch. 25)"},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const CZynDeviceTypeInfo& t = info.GetStreamInfo(i)->GetDeviceTypeInfo();
        EXPECT_EQ(t.DeviceTypeCode, want[i].type);
        EXPECT_EQ(t.TechnologyCode, want[i].technology);
        EXPECT_EQ(t.StreamTypeFlags, want[i].flags1);
        EXPECT_EQ(t.ExtraTypeFlags, want[i].flags2);
        EXPECT_EQ(t.DeviceName, want[i].name);
        EXPECT_EQ(info.GetStreamInfo(i)->GetStartTime().GetAbsDateTimeStr(), "2007-03-15 10:00:00.000");
    }
}

TEST(ZkDxcV55Reader, RefusesOldVersionsShortHeadersAndTooFewRecordsAfterTheHeader) {
    ZkCellTestBuilder late;
    late.DxcFill(40, "ID", 1);
    for (int i = 41; i < 3000; ++i) late.Line("note");
    late.DxcHeader("5.5").DxcFill(19, "ID", 1);
    ZkCellTestBuilder shortHeader;
    shortHeader.Line("@START  ZK-SAM 5.5").DxcFill(30, "ID", 1);
    struct Case {
        const char* name;
        std::string text;
        ZysRetc result;
    };
    const Case cases[] = {
        {"5.5", DxcLog("5.5"), ZYS_OK},
        {"5.4", DxcLog("5.4"), ZYS_NOT_THIS_FORMAT},
        {"19 records", DxcLog("5.5", 19), ZYS_NOT_THIS_FORMAT},
        {"header on line 3000, 19 records after it", late.Text(), ZYS_NOT_THIS_FORMAT},
        {"header with three tokens", shortHeader.Text(), ZYS_NOT_THIS_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Probe<CDataFileHsLogZkCellTestV55>(c.text), c.result);
    }
}

TEST(ZkDxcV55Reader, EveryMessageReachesTheStreamItsKeyDescribed) {
    ZkCellTestBuilder b;
    b.DxcHeader("5.5");
    auto rec = [](const char* code, int phone, int t) {
        return ZkDxcRecord(code, kDate, ZkCellTestBuilder::DxcTime(36000 + t), phone);
    };
    for (int i = 0; i < 10; ++i) b.Dxc(rec("PU", 3, i)).Dxc(rec("ID", 1, i));
    b.Dxc(Pn("UL", 14, 22));            // both letters: the UMTS PN scanner's stream, key 22
    b.Dxc(rec("RG", 1, 11).Set(14, "12"));
    b.Dxc(rec("MK", 3, 12));            // a record of phone 3's stream
    b.Dxc(rec("MK", 8, 13));            // phone 8 has no stream: reaches none
    b.Dxc(rec("ID", 40000, 14));        // refused key: reaches none
    b.Line("GP,0," + kDate + ",10:00:15.0,0,1");  // not a data record
    TempFile f(b.Text(), "TXT");
    Capture cap;
    veyra::LoadResult r = zktest::Load(f.Path(), cap);
    ASSERT_EQ(r.m_Code, ZYS_OK) << r.m_Error;
    EXPECT_EQ(r.m_ReaderName, "ZKCellTest DXC V5.5");
    ASSERT_EQ(r.m_Streams.size(), 4u);  // keys 1, 3, 22, 112
    const size_t want[] = {10, 11, 1, 1};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r.m_Streams[i].m_Messages, want[i]) << i;
    EXPECT_EQ(r.m_Messages, 23u);
    ASSERT_EQ(cap.msgs.size(), 23u);
    EXPECT_EQ(cap.msgs[20].stream, 2);
    EXPECT_EQ(cap.msgs[20].msgCode, 22);
    EXPECT_EQ(cap.msgs[21].stream, 3);
    EXPECT_EQ(cap.msgs[21].msgCode, 112);
    EXPECT_EQ(cap.msgs[22].stream, 1);
    EXPECT_EQ(cap.msgs[22].timeMs, 12000);
}

TEST(ZkDxcV55Reader, CommandLineShowsStreamsWithoutDecodeDeviceAsSuch) {
    CZynDeviceTypeInfo registered;
    if (GetDecodeDeviceFactory().GetDeviceTypeInfo(326, registered)) GTEST_SKIP() << "device type 326 is decoded";
    ZkCellTestBuilder b;
    b.DxcHeader("5.5").DxcFill(25, "PU", 3);
    TempFile f(b.Text(), "TXT");
    int status = 0;
    const std::string out = RunVeyra("decode --quiet " + f.Path(), status, true);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("device type 326"), std::string::npos) << out;
    EXPECT_NE(out.find("no decode device for device type 326"), std::string::npos) << out;
}

}  // namespace
