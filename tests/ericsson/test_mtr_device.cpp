// The Ericsson MTR decode device fed one 64-byte record at a time: dispatch,
// header records and byte order, the pre-pass, cell translations and CGI
// site look-up, event and measurement records in layouts A, B and C, and
// robustness on random and short records.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CZynDecodeDevice.h"
#include "IZynSchemaAccessor.h"
#include "attributes/ZydSharedAttributes.h"
#include "builders/EricssonMtrRecordBuilder.h"
#include "builders/TempFile.h"
#include "calltrace/CZynDecodeDeviceCallTraceGSMEricsson.h"
#include "framework/DataState.h"
#include "services/CellSearch.h"

namespace {

using Device = CZynDecodeDeviceCallTraceGSMEricsson;
using mtrrec::Rec;

ZynAttrId Id(const char* name) { return GetSchemaDefsDynamic()->GetAttributeId(name); }
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Layout selectors: header version and record format byte.
constexpr uint8_t kVerA = 20, kFmtA = 20;   // layout A, big-endian words
constexpr uint8_t kVerB = 20, kFmtB = 40;   // layout B, little-endian words
constexpr uint8_t kVerC = 140, kFmtC = 0x1B; // layout C (format byte: channel type 3, TS 3 in measurements)

class MtrDevice : public ::testing::Test {
protected:
    MtrDevice() {
        CZynDeviceTypeInfo info;
        GetDecodeDeviceFactory().GetDeviceTypeInfo(Device::kDeviceType, info);
        dev = std::make_unique<Device>(info);
        dev->PrepareDataState(&ds, GetSchemaDefsDynamic(), 0, nullptr);
        const std::string csv =
            "SiteName,MCC,MNC,LAC,CI,BCCH,BSIC,GSM_SiteIDForCell\n"
            "Alpha,234,8,100,6699,378,45,77\n"
            "Beta,234,8,101,42,512,17,78\n";
        TempFile f(csv, "csv");
        std::string error;
        EXPECT_TRUE(veyra::LoadCellFile(f.Path(), cells, error)) << error;
    }

    ZysRetc Feed(const std::vector<uint8_t>& bytes) {
        msg.SetContent(bytes.data(), bytes.size());
        const bool t = exp.m_WantTitle, d = exp.m_WantDetail, r = exp.m_WantRaw;
        exp = CZynExpandedMessage();
        exp.m_WantTitle = t;
        exp.m_WantDetail = d;
        exp.m_WantRaw = r;
        ds.ClearWrites();
        ds.BeginMessage(++number, 0);
        return dev->DecodeMessage(msg, &ds, exp, &cells);
    }
    ZysRetc Feed(const Rec& r) { return Feed(r.Data()); }

    // Sets the header format version with a type-0 header record.
    void Header(uint8_t version) { Feed(Rec(0, version, version >= 130)); }

    ZynRetVal Get(const char* name, ZynAttrIndex index = 0, ZynTime time = ZYN_TIME_CURRENT) const {
        ZynRetVal v;
        ds.GetValue(v, Id(name), index, time);
        return v;
    }
    // The write of the last record to an attribute at an index, or null.
    const veyra::AttributeWrite* Write(const char* name, ZynAttrIndex index = 0) const {
        const ZynAttrId id = Id(name);
        const veyra::AttributeWrite* found = nullptr;
        for (const auto& w : ds.GetWrites())
            if (w.m_Id == id && w.m_Index == index) found = &w;
        return found;
    }
    int64_t WrittenInt(const char* name, ZynAttrIndex index = 0) const {
        const veyra::AttributeWrite* w = Write(name, index);
        EXPECT_NE(w, nullptr) << name << "[" << index << "] not written";
        return w ? w->m_Value.AsInt64() : INT64_MIN;
    }

    // Translates cell numbers 5 (234-08-100-6699) and 9 (234-08-101-42).
    void Translate(bool littleEndian) {
        Feed(Rec(3, littleEndian ? 40 : 20, littleEndian)
                 .Byte(2, 2)
                 .Translation(0, 5, "234", "08", 100, 6699)
                 .Translation(1, 9, "234", "08", 101, 42));
    }

    std::unique_ptr<Device> dev;
    veyra::DataState ds;
    veyra::CellDatabase cells;
    CZynExpandedMessage exp;
    CZynGenericHsMessage msg;
    int number = 0;
};

// ---- registration, classes, browse groups ----

TEST_F(MtrDevice, RegistrationClassesAndBrowseGroups) {
    CZynDeviceTypeInfo info;
    ASSERT_NE(GetDecodeDeviceFactory().GetDeviceTypeInfo(151, info), 0);
    EXPECT_EQ(info.DeviceName, "Ericsson GSM MTR");
    EXPECT_EQ(info.MakerName, "Ericsson");
    EXPECT_EQ(info.StreamTypeFlags, 0x10000007ULL);
    std::unique_ptr<CZynDecodeDevice> created = GetDecodeDeviceFactory().Create(151);
    EXPECT_NE(dynamic_cast<Device*>(created.get()), nullptr);

    CZynMsgClassInfoArray classes;
    dev->GetSupportedMsgClassInfo(classes);
    ASSERT_GE(classes.size(), 5u);
    const struct { const char* name; int32_t id; uint32_t colour; } want[] = {
        {"Admin. Record", 148, 0x000000}, {"Event", 149, 0x008000}, {"Measurement", 150, 0x800000},
        {"Frequency Hopping", 151, 0x808000}, {"Cell Translation", 152, 0x0000C0}};
    for (size_t i = 0; i < 5; ++i) {
        const CZynDeviceMsgClassInfo& c = classes[classes.size() - 5 + i];
        EXPECT_EQ(c.m_Name, want[i].name);
        EXPECT_EQ(c.m_ClassId, want[i].id);
        EXPECT_EQ(c.m_Colour, want[i].colour);
        EXPECT_EQ(c.m_Code2, 1);
    }

    CZynMsgBrowseGroupDefn defn;
    EXPECT_EQ(dev->GetMsgBrowseGroupDefn(defn), ZYS_OK);
    for (const char* attr : {"ATTR_ID_GSM_SWITCH_CALL_RELEASED", "ATTR_ID_GSM_SWITCH_CALL_DROPPED"}) {
        auto it = defn.m_Groups.find(CZynMsgBrowseGroupDefn::Key(Id(attr), 0));
        ASSERT_NE(it, defn.m_Groups.end()) << attr;
        ASSERT_EQ(it->second.m_FurtherAttrs.size(), 1u);
        EXPECT_EQ(it->second.m_FurtherAttrs[0], Id("ATTR_ID_GSM_RR_CAUSE_CODE"));
        EXPECT_EQ(it->second.m_FurtherValues, std::vector<int32_t>{1});
    }
    EXPECT_EQ(defn.m_Groups[CZynMsgBrowseGroupDefn::Key(Id("ATTR_ID_GSM_SWITCH_CALL_DROPPED"), 0)].m_Name,
              "MBG_CALL_DROPPED");
}

// ---- dispatch ----

TEST_F(MtrDevice, DispatchGivesTitleClassAndMessageCode) {
    const struct { uint8_t type; const char* title; int32_t cls; } cases[] = {
        {0, "Admin Record", 148},          {10, "Admin Record", 148},       {5, "Admin Record (Type 2)", 148},
        {1, "Event Report", 149},          {11, "Event Report", 149},       {6, "Event Report, Additional", 149},
        {2, "Measurement", 150},           {12, "Measurement", 150},        {4, "Freq. Hopping Record", 151},
        {14, "Freq. Hopping Record", 151}, {3, "Cell Translation", 152},    {13, "Cell Translation", 152},
        {8, "", 167},                      {200, "", 167},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(Feed(Rec(c.type, 20, false)), ZYS_OK);
        EXPECT_EQ(exp.m_Title, c.title);
        EXPECT_EQ(exp.m_MsgClass, c.cls);
        EXPECT_EQ(WrittenInt("ATTR_ID_MSG_CODE"), c.type);
        EXPECT_EQ(WrittenInt("ATTR_ID_MSG_GROUP"), 0);
        EXPECT_EQ(exp.m_Raw.size(), 64u * 3 + 2);
    }
    // An unknown type: the raw text only.
    Feed(Rec(8, 0x2A, false).Byte(63, 0xFE));
    EXPECT_TRUE(exp.m_Detail.empty());
    EXPECT_EQ(exp.m_Raw.substr(0, 6), "08 2A ");
    EXPECT_EQ(exp.m_Raw.substr(exp.m_Raw.size() - 5), "FE \r\n");
    // No data state: nothing decoded.
    EXPECT_EQ(dev->DecodeMessage(msg, nullptr, exp, &cells), 1);
}

// ---- header records and byte order ----

TEST_F(MtrDevice, HeaderRecordsShowTimeNameAndNumbers) {
    Feed(Rec(0, 20, false).Bytes(2, {26, 12, 21, 9, 5, 7}).Text(8, "RECORDING-ONE").Word(40, 7).Byte(44, 0xFE));
    EXPECT_EQ(dev->GetHeaderFormatVersion(), 20);
    EXPECT_EQ(exp.m_Detail,
              "09:05:07 (21/12/26)\r\nRECORDING-ONE\r\nRecord No. 7, FileFmt: 20\r\n   Recording Ref: 2\r\n\r\n");

    Feed(Rec(5, 20, false)
             .Bytes(2, {26, 12, 21, 9, 5, 7})
             .Text(8, "TRACE")
             .Word(32, 3)
             .Word(34, 9)
             .Bytes(35, {5, 0xF4, 0x1A, 0x2B, 0x3C, 0x4D})
             .Byte(44, 0x80 | 0x20 | 0x02)
             .Word(46, 7)
             .Word(48, 300));
    EXPECT_EQ(dev->GetTraceReference(), 7u);
    EXPECT_TRUE(Has(exp.m_Detail, "Record No. 3, FileFmt: 20\r\n")) << exp.m_Detail;
    EXPECT_TRUE(Has(exp.m_Detail, "TMSI")) << exp.m_Detail;
    EXPECT_TRUE(Has(exp.m_Detail, "   Priority Indication: Priority, BSS Record Type: Radio, Invoking Event: "))
        << exp.m_Detail;
    EXPECT_TRUE(Has(exp.m_Detail, "   Trace Ref: 7\r\n   Transaction Id: 300\r\n")) << exp.m_Detail;
    EXPECT_EQ(WrittenInt("ATTR_ID_Priority_Indicator"), 1);
    EXPECT_EQ(WrittenInt("ATTR_ID_BSS_record_Type"), 2);
    EXPECT_EQ(WrittenInt("ATTR_ID_Invoking_Event"), 2);
    EXPECT_EQ(WrittenInt("ATTR_ID_Trace_Number"), 7);
    EXPECT_EQ(WrittenInt("ATTR_ID_Transaction_ID"), 300);
}

TEST_F(MtrDevice, MobileIdentityLongerThanTheRecordGetsALine) {
    Feed(Rec(5, 20, false).Byte(35, 40).Word(46, 1));
    EXPECT_TRUE(Has(exp.m_Detail, "Mobile Identity: length 40 runs past the end of the record (28 bytes left)"))
        << exp.m_Detail;
    EXPECT_TRUE(Has(exp.m_Detail, "   Trace Ref: 1")) << exp.m_Detail;
    // The longest element that fits is decoded (all bytes within the record).
    EXPECT_EQ(Feed(Rec(5, 20, false).Byte(35, 28)), ZYS_OK);
    EXPECT_FALSE(Has(exp.m_Detail, "runs past")) << exp.m_Detail;
}

TEST_F(MtrDevice, WordByteOrderFollowsFormatByteAndHeaderVersion) {
    // Header record numbers: bytes 0x01 0x02 at offset 40.
    const struct { uint8_t version; unsigned recordNo; } headers[] = {{20, 0x0102}, {29, 0x0102}, {30, 0x0201},
                                                                      {129, 0x0201}, {140, 0x0201}};
    for (const auto& h : headers) {
        SCOPED_TRACE(static_cast<int>(h.version));
        Feed(Rec(0, h.version, false).Bytes(40, {0x01, 0x02}));
        EXPECT_TRUE(Has(exp.m_Detail, "Record No. " + std::to_string(h.recordNo) + ",")) << exp.m_Detail;
    }
    // After a header of version 140 a record with format byte 10 reads its
    // words little-endian: information type bytes 02 00 give 2.
    Header(140);
    Feed(Rec(4, 10, false).Bytes(8, {0x02, 0x00}));
    EXPECT_TRUE(Has(exp.m_Detail, "DCS/PCS: Frequency list")) << exp.m_Detail;
    Header(20);
    Feed(Rec(4, 10, false).Bytes(8, {0x02, 0x00}));
    EXPECT_TRUE(Has(exp.m_Detail, "Unknown Freq. Info. Type")) << exp.m_Detail;
    Feed(Rec(4, 10, false).Bytes(8, {0x00, 0x01}).Bytes(2, {26, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(Has(exp.m_Detail, "03:04:05 (02/01/26)\r\nGSM: Cell channel description\r\nCA:")) << exp.m_Detail;
}

// ---- pre-pass ----

TEST_F(MtrDevice, PrePassKeepsOnlyWhatLaterRecordsNeed) {
    ds.SetIntValue(ATTR_ID_FILE_DECODE_COMMIT_PASS, 0, 0, ZYN_TIME_STREAM, 0);
    Feed(Rec(1, 40, true).Word(8, 25));
    EXPECT_TRUE(exp.m_Title.empty());
    EXPECT_TRUE(exp.m_Detail.empty());
    EXPECT_TRUE(exp.m_Raw.empty());
    EXPECT_TRUE(ds.GetWrites().empty());

    Header(140);
    EXPECT_EQ(dev->GetHeaderFormatVersion(), 140);
    EXPECT_TRUE(exp.m_Title.empty());
    Translate(true);
    EXPECT_TRUE(exp.m_Detail.empty());
    EXPECT_EQ(exp.m_MsgClass, ZYN_MSGCLASS_OTHER);
    EXPECT_EQ(Get("ATTR_ID_GSM_MTR_XREF_CGI", 5, ZYN_TIME_STREAM).AsString(), "234-08-100-6699");
    EXPECT_EQ(Write("ATTR_ID_MSG_CODE"), nullptr);

    // The committing pass decodes in full, with what the pre-pass kept.
    ds.SetIntValue(ATTR_ID_FILE_DECODE_COMMIT_PASS, 1, 0, ZYN_TIME_STREAM, 0);
    Feed(Rec(6, 40, true).Word(2, 5).Bytes(4, {3, 1}).Word(6, 0xFFFF).Word(10, 0xFFFF).Word(14, 0xFFFF)
             .Word(18, 0xFFFF).Word(22, 0xFFFF).Word(26, 0xFFFF));
    EXPECT_EQ(exp.m_Title, "Event Report, Additional");
    EXPECT_TRUE(Has(exp.m_Detail, "   Candidate Cell 1 [234-08-100-6699]: Ranking value 3, Ranking type (1)"))
        << exp.m_Detail;
}

// ---- cell translation, CGI and site look-up ----

TEST_F(MtrDevice, CellTranslationReadsAtMostFiveEntries) {
    Rec r(13, 40, true);
    r.Byte(2, 9);
    for (int i = 0; i < 5; ++i) r.Translation(i, static_cast<uint16_t>(100 + i * 200), "310", "26", 7, 1000 + i);
    Feed(r);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const uint16_t cell = static_cast<uint16_t>(100 + i * 200);
        const std::string cgi = "310-26-7-" + std::to_string(1000 + i);
        EXPECT_EQ(Get("ATTR_ID_GSM_MTR_XREF_CGI", cell, ZYN_TIME_STREAM).AsString(), cgi);
        EXPECT_TRUE(Has(exp.m_Detail, "Cell " + std::to_string(cell) + ": " + cgi + "\n"));
        EXPECT_EQ(Get("ATTR_ID_GSM_NBORMCC", i, ZYN_TIME_STREAM).AsInt(), 310);
        EXPECT_EQ(Get("ATTR_ID_GSM_NBORMNC", i, ZYN_TIME_STREAM).AsInt(), 26);
        EXPECT_EQ(Get("ATTR_ID_GSM_NBORLAC", i, ZYN_TIME_STREAM).AsInt(), 7);
        EXPECT_EQ(Get("ATTR_ID_GSM_NBORCI", i, ZYN_TIME_STREAM).AsInt(), 1000 + i);
    }
    EXPECT_FALSE(Get("ATTR_ID_GSM_NBORMCC", 5, ZYN_TIME_STREAM).IsHeld());
    // A negative count reads nothing.
    Feed(Rec(3, 40, true).Byte(2, 0xFF).Translation(0, 1, "234", "08", 1, 1));
    EXPECT_FALSE(Get("ATTR_ID_GSM_MTR_XREF_CGI", 1, ZYN_TIME_STREAM).IsHeld());
}

TEST_F(MtrDevice, OriginatingCellIsLookedUpByItsGlobalIdentity) {
    struct Case {
        bool hex;
        uint16_t cell;
        const char* shown;
        bool found;
    };
    const Case cases[] = {
        {false, 5, "Originating Cell: 234-08-100-6699", true},
        {true, 5, "Originating Cell: 234-08-100-1a2b", true},
        {false, 9, "Originating Cell: 234-08-101-42", true},
        {false, 77, "Originating Cell: NotFound(77)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        dev = std::make_unique<Device>(dev->GetTypeInfo());
        ds = veyra::DataState();
        dev->PrepareDataState(&ds, GetSchemaDefsDynamic(), 0, nullptr);
        dev->m_prefs.HexCellId = c.hex;
        Header(140);
        Translate(true);
        Feed(Rec(10, 140, true).Word(44, c.cell).Byte(46, 3).Byte(47, 60));
        EXPECT_TRUE(Has(exp.m_Detail, std::string(c.shown) + "\r\nTime Window: 3, Duration Time 60\r\n"))
            << exp.m_Detail;
        const ZynRetVal mcc = Get("ATTR_ID_GSM_CT_CellTraceMCC", 0, ZYN_TIME_STREAM);
        const ZynRetVal sector = Get("ATTR_ID_GSM_CT_CellTraceSectorHandle", 0, ZYN_TIME_STREAM);
        if (!c.found) {
            EXPECT_FALSE(mcc.IsHeld());
            EXPECT_FALSE(sector.IsHeld());
            continue;
        }
        const bool alpha = c.cell == 5;
        EXPECT_EQ(mcc.AsInt(), 234);
        EXPECT_EQ(Get("ATTR_ID_GSM_CT_CellTraceMNC", 0, ZYN_TIME_STREAM).AsInt(), 8);
        EXPECT_EQ(Get("ATTR_ID_GSM_CT_CellTraceLAC", 0, ZYN_TIME_STREAM).AsInt(), alpha ? 100 : 101);
        EXPECT_EQ(Get("ATTR_ID_GSM_CT_CellTraceCI", 0, ZYN_TIME_STREAM).AsInt(), alpha ? 6699 : 42);
        EXPECT_EQ(Get("ATTR_ID_GSM_CT_CellTracePLMN", 0, ZYN_TIME_STREAM).AsInt(), 23408);
        EXPECT_EQ(sector.AsInt(), alpha ? 0 : 1);
        EXPECT_EQ(Get("ATTR_ID_GSM_CT_CellTraceSiteHandle", 0, ZYN_TIME_STREAM).AsInt(), alpha ? 77 : 78);
    }
}

// ---- event reports ----

TEST_F(MtrDevice, LayoutCEventWritesChannelsAndLooksUpTheTargetCell) {
    Header(kVerC);
    Translate(true);
    Feed(Rec(11, kFmtC, true)
             .Bytes(1, {26, 12, 21, 10, 11, 12})  // date at offset 1 from version 130
             .Word(8, 1)
             .Word(10, 0)
             .Byte(15, 3 | (2 << 3))             // TS 3, channel type 2
             .Byte(16, (5 << 5) | 0x01)          // not hopping, TSC 5, ARFCN high bits 1
             .Byte(17, 0x7A)                     // ARFCN 378
             .Bytes(18, {0x05, 0x02})            // multislot DL 1 3, UL 2
             .Byte(22, 1)                        // speech version
             .Byte(23, 4)                        // target TS 4
             .Byte(24, 0x10 | (2 << 5) | 0x03)   // hopping, TSC 2, MAIO high bits 3
             .Byte(25, 0x80 | 18)                // MAIO low bits 2, HSN 18
             .Word(28, 0xFFFF)                   // no serving cell
             .Word(30, 5)                        // target cell 5
             .Bytes(32, {1, 2})
             .Bytes(62, {3, 2}));
    const std::string& d = exp.m_Detail;
    EXPECT_EQ(d.substr(0, 21), "10:11:12 (21/12/26)\r\n") << d;
    EXPECT_TRUE(Has(d, "   Assignment Complete\r\n   No Valid Cause\r\n   Conn. Ref: 3, Old Conn: 2\r\n")) << d;
    EXPECT_TRUE(Has(d, "   ServCell:\tARFCN 378, TSC 5, TS 3, SubChan: ")) << d;
    EXPECT_TRUE(Has(d, "\t\tMultislot Allocation: [DL 1 3; UL 2]\r\n")) << d;
    EXPECT_TRUE(Has(d, "   TargCell:\tHSN 18, MAI0 14, TSC 2, TS 4, SubChan: ")) << d;
    EXPECT_TRUE(Has(d, "\t\tTarget cell speech version: ")) << d;
    EXPECT_FALSE(Has(d, "   Serving Cell: ")) << d;
    EXPECT_TRUE(Has(d, "   Target Cell: 234-08-100-6699\r\n")) << d;
    EXPECT_TRUE(Has(d, "   MS revision level: ")) << d;
    EXPECT_TRUE(Has(d, "   MS frequency capability: ")) << d;

    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVISHOPPING"), 0);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVTCH"), 378);
    EXPECT_TRUE(Write("ATTR_ID_GSM_SERVHSN")->m_Cleared);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVTIMESLOT"), 3);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVCHANNELTYPE"), 2);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_TARGETHSN"), 18);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_TARGETMAIO"), 14);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_TARGETTRAININGSEQ"), 2);
    EXPECT_TRUE(Write("ATTR_ID_GSM_TARGETTCH")->m_Cleared);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_TARGETTIMESLOT"), 4);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SWITCH_ASSIGNMENT_OK"), 1);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_ERIMTR_ASSIGNCAUSE"), 0);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_ERIMTR_EVENT_CODE"), 1);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_ERIMTR_CONN_REF"), 3);
    // The target cell becomes the serving cell.
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVMCC"), 234);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVMNC"), 8);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVLAC"), 100);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVCI"), 6699);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVPLMN"), 23408);
    EXPECT_EQ(WrittenInt("ATTR_ID_SITEDATA_SERVCELLSECTORHANDLE"), 0);
    EXPECT_EQ(WrittenInt("ATTR_ID_SITEDATA_SERVCELLSITEHANDLE"), 77);
}

TEST_F(MtrDevice, LayoutBCandidateListShowsCellsRankingsAndCauses) {
    Header(kVerB);
    Translate(true);
    Rec r(1, kFmtB, true);
    r.Bytes(2, {26, 1, 2, 3, 4, 5}).Word(8, 29);  // candidates 1 to 5
    const struct { uint16_t cell; uint8_t rank, value, cause; } cand[5] = {
        {5, 0x81, 12, 12}, {9, 0x02, 12, 0}, {7, 0x03, 1, 29}, {5, 0x01, 0, 30}, {9, 0x02, 3, 14}};
    for (int i = 0; i < 5; ++i) {
        const size_t at = 24 + 4 * static_cast<size_t>(i);
        r.CellNumber(at, cand[i].cell).Byte(at + 2, cand[i].rank).Byte(at + 3, cand[i].value);
        r.Byte(52 + static_cast<size_t>(i), cand[i].cause);
    }
    r.Byte(25, r.Data()[25] | 0x80);  // candidate 1 external: bit 7 also adds 512 to its cell number
    Feed(r);
    const std::string& d = exp.m_Detail;
    EXPECT_TRUE(Has(d, "   Handover Candidate List\r\n")) << d;
    EXPECT_TRUE(Has(d, "   Candidate 1: NotFound(517) Ext  K: -12\r\n   ---> Worse Cell, handover, target cell k\r\n"))
        << d;
    EXPECT_TRUE(Has(d, "   Candidate 2: 234-08-101-42 Int  L: 12\r\n   ---> Handover, target cell k\r\n")) << d;
    EXPECT_TRUE(Has(d, "   Candidate 3: NotFound(7) Int  \r\n   ---> Worse Umbrella Cell, bad quality urgency "
                       "handover, both\r\n"))
        << d;
    EXPECT_TRUE(Has(d, "   Candidate 4: 234-08-100-6699 Int  K: 0\r\n   ---> Invalid Cause Code\r\n")) << d;
    EXPECT_TRUE(Has(d, "   Candidate 5: ")) << d;
    EXPECT_FALSE(Has(d, "   Candidate 6")) << d;
    // Type 1: the connection reference is the trace reference.
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_ERIMTR_CONN_REF"), 0);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_ERIMTR_EVENT_CODE"), 29);
}

TEST_F(MtrDevice, LayoutBChannelsWithSubChannels) {
    Header(kVerB);
    Feed(Rec(1, kFmtB, true)
             .Word(8, 2)   // Assignment Failure: serving and target channel
             .Word(10, 3)
             .Byte(15, 2 | (1 << 3))            // TS 2, channel type 1: TCH/F
             .Byte(16, 0x10 | (1 << 5) | 0x02)  // hopping, TSC 1
             .Byte(17, 0x40 | 7)                // MAIO 9, HSN 7
             .Byte(18, 1));                     // target info invalid
    const std::string& d = exp.m_Detail;
    EXPECT_TRUE(Has(d, "   Abnormal Release, Timer Expired\r\n")) << d;
    EXPECT_TRUE(Has(d, "   Serving Hopping Seq: 7, MAI0 9, TSC 1\r\n   Time Slot 2, Sub-Channel Bm (TCH full rate)\r\n"))
        << d;
    EXPECT_TRUE(Has(d, "   Target Cell Info Invalid\r\n")) << d;
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVISHOPPING"), 1);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVHSN"), 7);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVMAIO"), 9);
    EXPECT_TRUE(Write("ATTR_ID_GSM_SERVTCH")->m_Cleared);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SWITCH_ASSIGNMENT_FAIL"), 1);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_RR_CAUSE_CODE"), 3);

    // SDCCH sub-channels from the timeslot byte.
    const struct { uint8_t tsByte; const char* text; } subs[] = {
        {0x28 | 1, ", Sub-Channel 1 (SDCCH/4)"},  // bit 5 set, bit 3 = 1
        {0x18 | 1, ", Sub-Channel Lm 1 (TCH low rate)"},
        {0x08 | 1 | 0x10 | 0x20, ", Sub-Channel 1 (SDCCH/4)"},
        {0x10 | 1, ", Sub-Channel Lm 0 (TCH low rate)"},
        {0x00 | 1 | 0x40, ", Sub-Channel 0 (SDCCH/8)"},
    };
    for (const auto& s : subs) {
        SCOPED_TRACE(s.text);
        Feed(Rec(1, kFmtB, true).Word(8, 0).Byte(15, s.tsByte).Byte(17, 40).Byte(18, 1));
        EXPECT_TRUE(Has(exp.m_Detail, "   Serving ARFCN: 40, TSC 0\r\n   Time Slot 1")) << exp.m_Detail;
        EXPECT_TRUE(Has(exp.m_Detail, s.text)) << exp.m_Detail;
    }
}

TEST_F(MtrDevice, LayoutAEventAndRankingTexts) {
    Header(kVerA);
    Translate(false);
    Feed(Rec(1, kFmtA, false)
             .Word(8, 3)  // Inter Cell, Intra BSC H'Over Command
             .Byte(14, 2 | (3 << 3))
             .Bytes(16, {0x01, 0x10})       // ARFCN 272
             .Byte(20, 5 << 3)              // target TS 5
             .Bytes(22, {0x20, 0x02})       // target ARFCN 544
             .CellNumber(24, 5)
             .CellNumber(28, 9));
    const std::string& d = exp.m_Detail;
    EXPECT_TRUE(Has(d, "   Inter Cell, Intra BSC H'Over Command\r\n")) << d;
    EXPECT_TRUE(Has(d, "   Serving ARFCN: 272, Time Slot 2, SubChan 3\r\n")) << d;
    EXPECT_TRUE(Has(d, "   Target ARFCN: 544, Time Slot 5\r\n")) << d;
    EXPECT_TRUE(Has(d, "   Serving Cell: 234-08-100-6699\r\n   Target Cell: 234-08-101-42\r\n")) << d;
    EXPECT_EQ(Write("ATTR_ID_GSM_SERVTCH"), nullptr);  // layout A writes no channel attributes

    // Ranking texts through the candidates of event 30 (candidates 1 to 4).
    Rec r(1, kFmtA, false);
    r.Word(8, 30).Bytes(26, {0x81, 12}).Bytes(30, {0x02, 12}).Bytes(34, {0x03, 12}).Bytes(38, {0x00, 12});
    Feed(r);
    EXPECT_TRUE(Has(exp.m_Detail, "   Candidate 1: NotFound(0)  K: -12\r\n")) << exp.m_Detail;
    EXPECT_TRUE(Has(exp.m_Detail, "   Candidate 2: NotFound(0)  L: 12\r\n")) << exp.m_Detail;
    EXPECT_TRUE(Has(exp.m_Detail, "   Candidate 3: NotFound(0)  \r\n   Candidate 4: NotFound(0)  \r\n"))
        << exp.m_Detail;
}

TEST_F(MtrDevice, ReleaseIndicationExpiresTheTraceReference) {
    Header(kVerB);
    Feed(Rec(5, kVerB, false).Word(46, 7));
    ds.SetIntValue(Id("ATTR_ID_GSM_SERVMCC"), 234, 0, ZYN_TIME_CURRENT, 0);
    Feed(Rec(1, kFmtB, true).Word(8, 23));
    EXPECT_TRUE(Has(exp.m_Detail, "   Release Indication\r\n")) << exp.m_Detail;
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SWITCH_CALL_RELEASED"), 1);
    for (const char* a : {"ATTR_ID_GSM_SERVMCC", "ATTR_ID_GSM_SERVMNC", "ATTR_ID_GSM_SERVLAC", "ATTR_ID_GSM_SERVCI",
                          "ATTR_ID_GSM_SERVPLMN"}) {
        ASSERT_NE(Write(a), nullptr) << a;
        EXPECT_TRUE(Write(a)->m_Cleared) << a;
    }
    EXPECT_FALSE(Get("ATTR_ID_GSM_SERVMCC").IsHeld());
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SWITCH_CALL_ID_EXPIRED"), 7);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_ERIMTR_EVENT_CODE"), 23);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SWITCH_CALL_ID"), 7);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_ERIMTR_CONN_REF"), 7);

    // Connection failure drops the call; the Abis cause is written.
    Feed(Rec(1, kFmtB, true).Word(8, 17).Word(10, 1).Byte(12, 1).Byte(18, 1));
    EXPECT_TRUE(Has(exp.m_Detail, "   Radio Link Failure\r\n")) << exp.m_Detail;
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SWITCH_CALL_DROPPED"), 1);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_ABIS_CAUSE_VAL"), 1);
}

TEST_F(MtrDevice, CellAccessGivesCallIdentifiersPerConnection) {
    Header(kVerB);
    Translate(true);
    Feed(Rec(10, kVerB, false).Word(44, 5));  // originating cell 5 -> cell-trace set
    Header(kVerB);
    Feed(Rec(11, kFmtB, true).Word(8, 25).Word(10, 2).Byte(62, 3));
    EXPECT_TRUE(Has(exp.m_Detail, "   Cell Access\r\n   Page Response\r\n")) << exp.m_Detail;
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SWITCH_CALL_ID"), 1);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SWITCH_CALL_ATTEMPT"), 1);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVMCC"), 234);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVCI"), 6699);
    EXPECT_EQ(WrittenInt("ATTR_ID_SITEDATA_SERVCELLSITEHANDLE"), 77);
    Feed(Rec(11, kFmtB, true).Word(8, 25).Byte(62, 4));
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SWITCH_CALL_ID"), 2);
    Feed(Rec(11, kFmtB, true).Word(8, 22).Word(10, 0).Byte(12, 1).Byte(18, 1).Byte(62, 4));
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SWITCH_CALL_ID"), 2);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_RR_CAUSE_CODE"), 0);
    // A reference of 15 or more has no call identifier.
    Feed(Rec(11, kFmtB, true).Word(8, 25).Byte(62, 15));
    EXPECT_EQ(Write("ATTR_ID_GSM_SWITCH_CALL_ID"), nullptr);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SWITCH_CALL_ATTEMPT"), 1);
    // Type-11 measurement results in layout C carry the call identifier.
    Header(kVerC);
    Feed(Rec(12, kFmtC, true).Byte(5, 3).Byte(62, 4));
    EXPECT_TRUE(Has(exp.m_Detail, "Connection Reference: 4\r\n")) << exp.m_Detail;
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SWITCH_CALL_ID"), 2);
    EXPECT_EQ(Get("ATTR_ID_STREAM_DISCRIMINATOR", 0, ZYN_TIME_STREAM).AsString(), "ATTR_ID_GSM_SWITCH_CALL_ID");
}

TEST_F(MtrDevice, ReadOnlyDataStateBuildsTextsOnly) {
    Header(kVerB);
    ds.SetReadOnly(true);
    Feed(Rec(1, kFmtB, true).Word(8, 23));
    EXPECT_TRUE(Has(exp.m_Detail, "   Release Indication")) << exp.m_Detail;
    EXPECT_TRUE(ds.GetWrites().empty());
}

TEST_F(MtrDevice, EventAndCauseNameTables) {
    for (unsigned e : {28u, 29u, 30u, 31u, 32u, 33u, 53u, 54u}) EXPECT_STREQ(Device::GetEventName(e), "Handover Candidate List");
    EXPECT_STREQ(Device::GetEventName(0), "Assignment Command");
    EXPECT_STREQ(Device::GetEventName(42), "Trace Invokation Message");
    EXPECT_STREQ(Device::GetEventName(55), "Invalid Event Code");
    const struct { unsigned e, c; const char* text; } causes[] = {
        {6, 0, "Assignment to Worse Cell"},       {6, 2, "Assignment to Better Cell"},
        {12, 0, "Radio Interface Message Failure"}, {21, 2, "Uplink Quality"},
        {34, 96, "Protocol Error Between BSC and MSC"}, {2, 6, "Invalid Cause Code"},
        {14, 15, "Reason Unspecified"},           {16, 14, "SABM Frame With Information Not Allowed In This State, Frame Discarded by BTS"},
        {17, 127, "Interworking, Unspecified"},   {18, 52, "Manual Intervention, New SW Started"},
        {19, 64, "Change Over"},                  {20, 2, "Equipment Failure"},
        {25, 5, "Assignment to Another Cell"},    {46, 1, "Assignment to a Better Cell"},
        {10, 0, "Sapi 3 Message"},                {23, 0, "Invalid Cause Code"},
        {51, 7, "Sub-cell Change"},
    };
    for (const auto& c : causes) EXPECT_EQ(Device::GetCauseText(c.e, c.c), c.text) << c.e << "/" << c.c;
    // DTAP: transaction, protocol and message from the cause word.
    EXPECT_EQ(Device::GetCauseText(11, 0x0563).substr(0, 41), "Transaction: 6, Protocol: 3, Message: 5 (");
    EXPECT_STREQ(Device::GetHandoverCauseName(29), "Worse Umbrella Cell, bad quality urgency handover, both");
    EXPECT_STREQ(Device::GetHandoverCauseName(30), "Invalid Cause Code");
    EXPECT_TRUE(Device::EventHasCandidate(28, 6));
    EXPECT_FALSE(Device::EventHasCandidate(28, 7));
    EXPECT_TRUE(Device::EventHasCandidate(33, 1));
    EXPECT_FALSE(Device::EventHasCandidate(33, 2));
    EXPECT_TRUE(Device::EventHasCandidate(55, 7));
}

TEST_F(MtrDevice, DtapEventWritesTheMessageType) {
    Header(kVerB);
    Feed(Rec(1, kFmtB, true).Word(8, 10).Word(10, 0x0563));
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_MSG_TYPE"), 3 * 256 + 5);
    Feed(Rec(1, kFmtB, true).Word(8, 10).Word(10, 0));
    EXPECT_TRUE(Has(exp.m_Detail, "   Sapi 3 Message\r\n")) << exp.m_Detail;
    EXPECT_EQ(Write("ATTR_ID_GSM_MSG_TYPE"), nullptr);
}

// ---- additional event report ----

TEST_F(MtrDevice, AdditionalEventListsKnownCandidates) {
    Header(kVerB);
    Translate(true);
    Rec r(6, kFmtB, true);
    for (int i = 0; i < 7; ++i) r.Word(2 + 4 * static_cast<size_t>(i), 0xFFFF);
    r.CellNumber(2, 9).Bytes(4, {7, 0x82}).Word(30, 1);   // candidate 1: value -7, type 2
    r.CellNumber(6, 33);                                   // candidate 2: not translated, left out
    r.CellNumber(10, 5).Bytes(12, {4, 0x00});              // candidate 3: type 0
    r.Byte(44, 1);
    Feed(r);
    const std::string& d = exp.m_Detail;
    EXPECT_TRUE(Has(d, "   Candidate Cell 1 [234-08-101-42]: Ranking value -7, Ranking type (2) ")) << d;
    EXPECT_FALSE(Has(d, "Candidate Cell 2")) << d;
    EXPECT_TRUE(Has(d, "   Candidate Cell 3 [234-08-100-6699]:\r\n")) << d;
    EXPECT_TRUE(Has(d, "   Candidate Cell 1: Cause code: (1) ")) << d;
    EXPECT_FALSE(Has(d, "   Candidate Cell 3: Cause")) << d;
    EXPECT_TRUE(Has(d, "   High handover rate indicator: 1\r\n\r\n")) << d;
    for (const auto& w : ds.GetWrites())
        EXPECT_TRUE(w.m_Id == ATTR_ID_MSG_CODE || w.m_Id == ATTR_ID_MSG_GROUP) << w.m_Id;
}

// ---- measurement results ----

TEST_F(MtrDevice, LayoutBNeighbourByBcchAndBsic) {
    Header(kVerB);
    Rec r(2, kFmtB, true);
    r.Word(2, 77).Byte(4, 9).Byte(5, 0)   // full data
        .Bytes(6, {40, 38}).Byte(8, 5).Byte(9, (3 << 3) | 2).Byte(10, 12).Byte(11, 7)
        .Byte(13, 30 | 0x40).Byte(14, (1 << 3) | 4).Byte(15, 28)
        .Byte(20, 2)
        .Bytes(22, {0x7A, 0x95, 30, 0, 0x81, 6})   // neighbour 0 by BCCH/BSIC
        .CellNumber(28, 44).Bytes(30, {20, 0, 0x02, 9})  // neighbour 1 by cell number
        .Byte(58, 0x01);
    Feed(r);
    const std::string& d = exp.m_Detail;
    EXPECT_TRUE(Has(d, "Measurement: Gen. Ctr: 77, Rslt# 9\r\nFull Data\tNo CC Exec\tNot Last\r\n")) << d;
    EXPECT_TRUE(Has(d, "No DL DTX\tUL DTX\tValid\tBA Used\r\n")) << d;
    EXPECT_TRUE(Has(d, "BS Power Control Level: 5\tMS Power Control Level: 7\tT.A.Actual: 12\r\n")) << d;
    EXPECT_TRUE(Has(d, "RxLevFull UL: -70\tRxLevSub UL: -72\r\nRxQualFull UL: 3\tRxQualSub UL: 2\r\n")) << d;
    EXPECT_TRUE(Has(d, "RxLevFull DL: -80\tRxLevSub DL: -82\r\nRxQualFull DL: 1\tRxQualSub DL: 4\r\n")) << d;
    EXPECT_TRUE(Has(d, "#\tRxLev\tK/L\tCell Info\r\n1\t-80\tK: -6\tBCCH: 378 BSIC: 45\r\n")) << d;
    EXPECT_TRUE(Has(d, "2\t  -90\tL: 9\tNotFound(44)")) << d;
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORBCCH", 0), 378);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORBSIC", 0), 45);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORRXLEV_BY_CHAN", 378), -80);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORKVAL", 0), -6);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORLVAL", 1), 9);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORRXLEV", 1), -90);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORNUM"), 2);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_MSPOWERACTUAL"), 7);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_BSPOWERACTUAL"), 5);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVTAACTUAL"), 12);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVRXLEVFULL"), -80);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_ULDTXUSED"), 1);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVMEASINVALID"), 0);
    EXPECT_EQ(Write("ATTR_ID_GSM_SERVRXLEVFULL_BY_CHAN"), nullptr);  // no serving BCCH held

    // With a serving BCCH held from before, the by-channel values follow.
    ds.SetIntValue(ATTR_ID_GSM_SERVBCCH, 378, 0, ZYN_TIME_CURRENT, 0);
    Feed(r);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVRXLEVFULL_BY_CHAN"), -80);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVRXQUALSUB_BY_CHAN"), 4);

    // More than six neighbours counts as none.
    r.Byte(20, 7);
    Feed(r);
    EXPECT_FALSE(Has(exp.m_Detail, "#\tRxLev")) << exp.m_Detail;
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORNUM"), 0);
}

TEST_F(MtrDevice, LayoutCMeasurementWithoutMsData) {
    Header(kVerC);
    Feed(Rec(2, kFmtC, true).Byte(5, 2).Byte(8, 6).Byte(11, 9).Bytes(20, {100, 102}).Byte(13, 40));
    const std::string& d = exp.m_Detail;
    EXPECT_TRUE(Has(d, "   Channel type: ")) << d;
    EXPECT_TRUE(Has(d, ", TS: 3\r\n")) << d;
    EXPECT_TRUE(Has(d, "No MS Data\t")) << d;
    EXPECT_TRUE(Has(d, "BS Power Control Level: 6 dB\tMS Power: invalid\tT.A.Actual: invalid\r\n")) << d;
    EXPECT_TRUE(Has(d, "RxLevFull pathloss: 100 dB,\tRxLevSub pathloss: 102 dB\r\n")) << d;
    EXPECT_FALSE(Has(d, "DL:")) << d;
    EXPECT_EQ(Write("ATTR_ID_GSM_MSPOWERACTUAL"), nullptr);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_BSPOWERACTUAL"), 6);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVTIMESLOT"), 3);
    EXPECT_EQ(WrittenInt("ATTR_ID_PathLoss_Sub"), 102);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_ULMEASINVALID"), 0);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SERVMEASINVALID"), 1);
    EXPECT_EQ(Write("ATTR_ID_GSM_SERVRXLEVFULL"), nullptr);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_SWITCH_CALL_ID"), 0);  // type 2: the trace reference

    // No data at all: no uplink values either.
    Feed(Rec(2, kFmtC, true).Byte(5, 3));
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_ULMEASINVALID"), 1);
    EXPECT_EQ(Write("ATTR_ID_GSM_BSPOWERACTUAL"), nullptr);
}

TEST_F(MtrDevice, LayoutCNeighboursByChannelAndByCell) {
    Header(kVerC);
    Translate(true);
    Rec r(2, kFmtC, true);
    r.Byte(5, 0).Byte(13, 35).Byte(22, 3)
        .Bytes(24, {0x7A, 0x95}).Word(26, 40).Bytes(28, {5, 0x81})   // by BCCH/BSIC, K -5
        .CellNumber(30, 5).Word(32, 25).Bytes(34, {8, 0x03})         // by cell: 234-08-100-6699, kind 3
        .CellNumber(36, 60).Word(38, 20).Bytes(40, {1, 0x06})        // not translated, invalid kind
        .Byte(60, 0x01);
    Feed(r);
    const std::string& d = exp.m_Detail;
    EXPECT_TRUE(Has(d, "Cell#\tRxLev\tRxlev\tRank\tType\tCell info\r\n")) << d;
    EXPECT_TRUE(Has(d, "0\t  -70\t40\t-5\t")) << d;
    EXPECT_TRUE(Has(d, "\tBCCH: 378 BSIC: 45\r\n")) << d;
    EXPECT_TRUE(Has(d, "1\t  -85\t25\t8\t")) << d;
    EXPECT_TRUE(Has(d, "\tInt: 234-08-100-6699")) << d;
    EXPECT_TRUE(Has(d, "2\t  -90\t20\t0\t")) << d;
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORKVAL", 0), -5);
    EXPECT_EQ(WrittenInt("ATTR_ID_NborHighSigVal", 1), 8);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORRXLEV", 1), -85);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORBCCH", 0), 378);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORMCC", 1), 234);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORMNC", 1), 8);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORCI", 1), 6699);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORBCCH", 1), 378);   // from the cell database
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORBSIC", 1), 45);
    EXPECT_EQ(WrittenInt("ATTR_ID_SITEDATA_NEIGHBORSECTORHANDLE"), 0);
    EXPECT_EQ(Write("ATTR_ID_GSM_NBORMCC", 2), nullptr);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORNUM"), 3);
}

TEST_F(MtrDevice, LayoutAMeasurement) {
    Header(kVerA);
    Translate(false);
    Feed(Rec(2, kFmtA, false)
             .Word(2, 0x0102).Byte(4, 0x18).Byte(5, 4)
             .Bytes(6, {0x80 | 20, 22}).Byte(8, (2 << 3) | 1).Byte(9, 3).Byte(10, 4).Byte(11, 5)
             .Byte(12, 33).Byte(14, 31).Byte(15, (4 << 3) | 5)
             .Byte(21, 1).CellNumber(22, 9).Byte(25, 15).Bytes(26, {0x02, 4}));
    const std::string& d = exp.m_Detail;
    EXPECT_TRUE(Has(d, "Measurement: Gen. Ctr: 258, Rslt# 4\r\nFull Data\tCC Exec\tLast\r\n")) << d;
    EXPECT_TRUE(Has(d, "\tDL DTX\tNo UL DTX\tValid\tBA Used\r\n")) << d;
    EXPECT_TRUE(Has(d, "\tBS Power Control Level: 3\tMS Power Control Level: 4\tTA Actual: 5\r\n")) << d;
    EXPECT_TRUE(Has(d, "RxLevFull UL: -88\tRxLevSub UL: -90\r\n")) << d;
    EXPECT_TRUE(Has(d, "RxLevFull DL: -77\tRxLevSub DL: -79\r\nRxQualFull DL: 4\tRxQualSub DL: 5\r\n")) << d;
    EXPECT_TRUE(Has(d, "#\tCell ID\t\tRxLev\tK/L\r\n1\t234-08-101-42\t  -95\tL: 4\r\n")) << d;
    const veyra::AttributeWrite* w = Write("ATTR_ID_GSM_ULRXLEVFULL");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->m_Value.m_Type, ZYN_VT_INT16);
    EXPECT_EQ(w->m_Value.AsInt(), -88);
    EXPECT_EQ(Write("ATTR_ID_GSM_ULDTXUSED"), nullptr);
    EXPECT_EQ(Write("ATTR_ID_GSM_NBORNUM"), nullptr);
    EXPECT_EQ(WrittenInt("ATTR_ID_GSM_NBORRXLEV", 0), -95);
}

// ---- robustness ----

TEST_F(MtrDevice, ShortRecordsSayTheyAreTruncated) {
    Header(kVerC);
    const uint8_t types[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14};
    for (uint8_t t : types) {
        Rec r(t, kFmtC, true);
        r.Byte(2, 6).Word(8, 28).Byte(35, 8).Byte(22, 6).Byte(5, 0);
        for (size_t n = 0; n < Rec::kSize; ++n) {
            SCOPED_TRACE(std::to_string(t) + "/" + std::to_string(n));
            // An exactly-sized buffer of n bytes.
            std::vector<uint8_t> bytes = r.Truncated(n);
            bytes.shrink_to_fit();
            ASSERT_EQ(Feed(bytes), ZYS_OK);
            {
                EXPECT_TRUE(Has(exp.m_Detail, "Record truncated: " + std::to_string(n) + " of 64 bytes"))
                    << exp.m_Detail;
            }
        }
        Header(kVerC);
    }
    // A whole record has no such line.
    Feed(Rec(1, kFmtC, true).Word(8, 28));
    EXPECT_FALSE(Has(exp.m_Detail, "truncated")) << exp.m_Detail;
}

TEST_F(MtrDevice, RandomRecordsInEveryLayoutDecodeWithoutFault) {
    std::mt19937 rng(151);
    std::uniform_int_distribution<int> byte(0, 255);
    const uint8_t types[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 8};
    for (int i = 0; i < 6000; ++i) {
        std::vector<uint8_t> rec(1 + static_cast<size_t>(rng() % 70));
        for (uint8_t& b : rec) b = static_cast<uint8_t>(byte(rng));
        rec[0] = types[rng() % sizeof(types)];
        if (i % 500 == 0) dev->m_prefs.HexCellId = !dev->m_prefs.HexCellId;
        if (i % 7 == 0) {
            exp.m_WantDetail = (i % 3) != 0;
            exp.m_WantTitle = (i % 5) != 0;
        }
        ASSERT_EQ(Feed(rec), ZYS_OK);
    }
    // The pre-pass on random records as well.
    ds.SetIntValue(ATTR_ID_FILE_DECODE_COMMIT_PASS, 0, 0, ZYN_TIME_STREAM, 0);
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> rec(64);
        for (uint8_t& b : rec) b = static_cast<uint8_t>(byte(rng));
        rec[0] = types[rng() % sizeof(types)];
        ASSERT_EQ(Feed(rec), ZYS_OK);
        EXPECT_TRUE(exp.m_Raw.empty());
    }
}

}  // namespace
