// The Ericsson MTR/CTR ASCII decode device fed one line at a time: header
// lines, the column map that the heading line builds (table attributes,
// elements, dynamic attributes), data rows and the event, measurement and
// frequency-hopping texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CZynDecodeDevice.h"
#include "IZynSchemaAccessor.h"
#include "builders/EricssonAsciiBuilder.h"
#include "calltrace/CZynDecodeDeviceCallTraceGSMEricssonASCII.h"
#include "calltrace/EricssonAsciiTrace.h"
#include "framework/DataState.h"

namespace {

using Device = CZynDecodeDeviceCallTraceGSMEricssonASCII;
namespace asc = ZydEricssonAscii;

ZynAttrId Id(const char* name) { return GetSchemaDefsDynamic()->GetAttributeId(name); }
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Join(const std::vector<std::string>& fields) {
    std::string l;
    for (size_t i = 0; i < fields.size(); ++i) l += (i ? "\t" : "") + fields[i];
    return l;
}

class AsciiDevice : public ::testing::Test {
protected:
    explicit AsciiDevice(int16_t type = asc::kDeviceTypeMtr) { Make(type); }

    void Make(int16_t type) {
        CZynDeviceTypeInfo info;
        ASSERT_NE(GetDecodeDeviceFactory().GetDeviceTypeInfo(type, info), 0);
        dev.reset(GetDecodeDeviceFactory().InstantiateDevice(type, 0, 0));
        ASSERT_NE(dev, nullptr);
        dev->PrepareDataState(&ds, GetSchemaDefsDynamic(), 0, nullptr);
    }

    ZysRetc Feed(const std::string& line, int32_t kind) {
        msg.SetContent(line.c_str(), line.size() + 1);
        msg.m_MsgCode = kind;
        exp = CZynExpandedMessage();
        ds.ClearWrites();
        ds.BeginMessage(++number, 0);
        return dev->DecodeMessage(msg, &ds, exp, nullptr);
    }
    ZysRetc Header(const std::string& line) { return Feed(line, asc::kLineHeader); }
    ZysRetc Headings(const std::vector<std::string>& h) {
        headings = h;
        return Feed(Join(h), asc::kLineHeadings);
    }
    ZysRetc Headings() { return Headings(ascb::StandardHeadings()); }
    // A data row laid out by the last heading line.
    ZysRetc Row(const ascb::Row& values) {
        ascb::Trace t = ascb::Trace::Bare();
        t.LineEnd("");
        t.Headings(headings);
        const std::string headingLine = Join(headings);
        t.Data(values);
        return Feed(t.Text().substr(headingLine.size()), asc::kLineData);
    }

    int64_t MapOf(size_t column) const {
        ZynRetVal v;
        EXPECT_EQ(ds.GetValue(v, Id("ATTR_ID_GSM_ERIMTR_COL_MAP"), static_cast<ZynAttrIndex>(column), ZYN_TIME_STREAM),
                  ZYS_OK);
        return v.AsInt64();
    }
    size_t ColumnOf(const std::string& heading) const {
        for (size_t i = 0; i < headings.size(); ++i)
            if (headings[i] == heading) return i;
        ADD_FAILURE() << heading;
        return 0;
    }
    ZynRetVal Get(ZynAttrId id, ZynAttrIndex index = 0) const {
        ZynRetVal v;
        ds.GetValue(v, id, index, ZYN_TIME_CURRENT);
        return v;
    }
    ZynRetVal Get(const char* name, ZynAttrIndex index = 0) const { return Get(Id(name), index); }
    bool Wrote(const char* name, ZynAttrIndex index = 0) const {
        for (const auto& w : ds.GetWrites())
            if (w.m_Id == Id(name) && w.m_Index == index && !w.m_Cleared) return true;
        return false;
    }
    bool Cleared(const char* name) const {
        for (const auto& w : ds.GetWrites())
            if (w.m_Id == Id(name) && w.m_Cleared) return true;
        return false;
    }
    std::string Elems() const {
        std::string s;
        for (const auto& e : exp.m_Elems) s += e.first + "|" + e.second + "\n";
        return s;
    }

    std::unique_ptr<CZynDecodeDevice> dev;
    veyra::DataState ds;
    CZynGenericHsMessage msg;
    CZynExpandedMessage exp;
    int32_t number = 0;
    std::vector<std::string> headings;
};

TEST_F(AsciiDevice, HeaderLinesGiveIdentityCategoryAndCell) {
    EXPECT_EQ(Header("IMSI: 240991234567890"), ZYS_OK);
    EXPECT_EQ(exp.m_Title, "Header Information");
    EXPECT_EQ(exp.m_Detail, "IMSI: 240991234567890");
    EXPECT_EQ(exp.m_MsgClass, 148);
    EXPECT_DOUBLE_EQ(Get("ATTR_ID_GSM_MS_IMSI").AsDouble(), 240991234567890.0);

    // A prefix, "=" and four numbers; without the prefix only four tokens: nothing.
    Header("Cell Id: CGI=240-99-1234-5678");
    EXPECT_EQ(Get("ATTR_ID_GSM_SERVMCC").AsInt(), 240);
    EXPECT_EQ(Get("ATTR_ID_GSM_SERVMNC").AsInt(), 99);
    EXPECT_EQ(Get("ATTR_ID_GSM_SERVLAC").AsInt(), 1234);
    EXPECT_EQ(Get("ATTR_ID_GSM_SERVCI").AsInt(), 5678);
    Header("Cell Id: 241-98-1-2");
    EXPECT_FALSE(Wrote("ATTR_ID_GSM_SERVMCC"));

    auto* d = static_cast<Device*>(dev.get());
    Header("Category: Subscriber");
    EXPECT_FALSE(d->IsCellTrace());
    Header("Category: cell");  // the reader's rule: "Cell" in any case
    EXPECT_TRUE(d->IsCellTrace());
    EXPECT_TRUE(asc::IsCellCategory(" CELL "));
    EXPECT_FALSE(asc::IsCellCategory("Cells"));

    Feed("", asc::kLineHeader);
    EXPECT_EQ(exp.m_Raw, "EMPTY MESSAGE");
}

TEST_F(AsciiDevice, TheCellTraceFlagComesFromTheHeaderNotTheDeviceType) {
    Make(asc::kDeviceTypeCtr);
    auto* d = static_cast<Device*>(dev.get());
    EXPECT_FALSE(d->IsCellTrace());
    Header("Category:Cell");
    EXPECT_TRUE(d->IsCellTrace());
}

TEST_F(AsciiDevice, HeadingsMapColumnsToAttributesAndElements) {
    ASSERT_EQ(Headings(), ZYS_OK);
    EXPECT_EQ(exp.m_Detail, "Column Headings");
    EXPECT_EQ(exp.m_MsgClass, 148);
    struct Case {
        const char* heading;
        int32_t value;
        int32_t element;
    } cases[] = {
        {"HoCell2Kval", Id("ATTR_ID_GSM_HOCANDKVAL"), 2},  // an array: element from the heading
        {"HoCell3RV", Id("ATTR_ID_GSM_HOCANDRV"), 3},
        {"HoCell1CT", Id("ATTR_ID_GSM_HOCANDCT"), 1},
        {"RxLFlDL", Id("ATTR_ID_GSM_SERVRXLEVFULL"), 0},   // a scalar: element 0
        {"NCell4Id", Device::kColNeighbourCell, 4},
        {"HoCell3Id", Device::kColCandidateCell, 3},
        {"ARFCN7", Device::kColCellAllocation, 7},
        {"MSPwr", Device::kColMsPower, 0},                 // any other code: no element
        {"Time", Device::kColTime, 0},
        {"recordType", Device::kColRecordType, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        const int64_t m = MapOf(ColumnOf(c.heading));
        EXPECT_EQ(Device::ColumnValue(m), c.value);
        EXPECT_EQ(Device::ColumnElement(m), c.element);
    }
    // Table rows bound by name at load, HOCANDRV and HOCANDCT included.
    EXPECT_EQ(Device::FindColumn("HoCell7CT")->m_Value, Id("ATTR_ID_GSM_HOCANDCT"));
    EXPECT_EQ(Device::FindColumn("NCell6RV")->m_Value, Device::kColNeighbourDynamic);
    EXPECT_EQ(Device::FindColumn("NoSuchHeading"), nullptr);
}

TEST_F(AsciiDevice, NeighbourRvAndCtBecomeOneDynamicArrayEach) {
    Headings();
    const CZynSchemaEntry* rv = GetSchemaDefsDynamic()->FindEntry("EricssonMTR_NCellRV");
    const CZynSchemaEntry* ct = GetSchemaDefsDynamic()->FindEntry("EricssonMTR_NCellCT");
    ASSERT_NE(rv, nullptr);
    ASSERT_NE(ct, nullptr);
    EXPECT_TRUE(rv->IsAnArray());
    EXPECT_TRUE(rv->m_Dynamic);
    for (int n = 1; n <= 6; ++n) {
        const int64_t m = MapOf(ColumnOf("NCell" + std::to_string(n) + "RV"));
        EXPECT_EQ(Device::ColumnValue(m), rv->m_Id);
        EXPECT_EQ(Device::ColumnElement(m), n);
        EXPECT_EQ(Device::ColumnValue(MapOf(ColumnOf("NCell" + std::to_string(n) + "CT"))), ct->m_Id);
    }
    Row({{"NCell3RV", "17"}, {"NCell3CT", "2"}});
    EXPECT_EQ(Get(rv->m_Id, 3).AsInt(), 17);
    EXPECT_EQ(Get(ct->m_Id, 3).AsInt(), 2);
}

TEST_F(AsciiDevice, UnknownHeadingsGetDynamicAttributesDefinedOnceWithFullIdentifiers) {
    const std::vector<std::string> h = {"Time", "recordType", "ConnId", "VendorExtraColumn", "", "RxLFlDL"};
    Headings(h);
    const CZynSchemaEntry* extra = GetSchemaDefsDynamic()->FindEntry("EricssonMTR_VendorExtraColumn");
    const CZynSchemaEntry* conn = GetSchemaDefsDynamic()->FindEntry("EricssonMTR_ConnId");
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(conn, nullptr);
    EXPECT_FALSE(extra->IsAnArray());
    // Identifiers above 32767 stay whole in the column map.
    EXPECT_GT(extra->m_Id, 32767);
    EXPECT_EQ(Device::ColumnValue(MapOf(3)), extra->m_Id);
    // An empty heading answers 0 and defines nothing.
    EXPECT_EQ(MapOf(4), 0);
    EXPECT_EQ(GetSchemaDefsDynamic()->FindEntry("EricssonMTR_"), nullptr);

    const size_t entries = GetSchemaDefsDynamic()->GetNumEntries();
    Headings(h);  // the same headings again: the same attributes
    EXPECT_EQ(GetSchemaDefsDynamic()->GetNumEntries(), entries);
    EXPECT_EQ(Device::ColumnValue(MapOf(3)), extra->m_Id);

    Row({{"Time", "10:22:40"}, {"ConnId", "77"}, {"VendorExtraColumn", "4242"}, {"", "9"}, {"RxLFlDL", "31"}});
    EXPECT_EQ(Get(extra->m_Id).AsInt(), 4242);
    EXPECT_EQ(Get(conn->m_Id).AsInt(), 77);
    EXPECT_EQ(Get("ATTR_ID_GSM_SERVRXLEVFULL").AsInt(), 31);
}

TEST_F(AsciiDevice, EmptyFieldsKeepTheirColumns) {
    Headings({"Time", "recordType", "RxLFlDL", "RxLSbDL", "RxQFlDL"});
    Feed("10:22:40\tMeasurement\t\t\t5", asc::kLineData);
    EXPECT_EQ(Get("ATTR_ID_GSM_SERVRXQUALFULL").AsInt(), 5);
    EXPECT_FALSE(Wrote("ATTR_ID_GSM_SERVRXLEVFULL"));
    EXPECT_FALSE(Wrote("ATTR_ID_GSM_SERVRXLEVSUB"));
    // A field of one blank is skipped too.
    Feed("10:22:41\tMeasurement\t \t33\t", asc::kLineData);
    EXPECT_FALSE(Wrote("ATTR_ID_GSM_SERVRXLEVFULL"));
    EXPECT_EQ(Get("ATTR_ID_GSM_SERVRXLEVSUB").AsInt(), 33);
}

TEST_F(AsciiDevice, ARowBeforeAnyHeadingLineWritesNoField) {
    EXPECT_EQ(Feed("10:22:40\tMeasurement\t31", asc::kLineData), ZYS_OK);
    EXPECT_EQ(exp.m_MsgClass, ZYN_MSGCLASS_OTHER);
    EXPECT_TRUE(exp.m_Title.empty());
}

TEST_F(AsciiDevice, ChannelTypesMergeTheirSubChannel) {
    Headings();
    Row(ascb::Measurement("10:22:40", {{"SubChTypeSC", "SDCCH/8"}, {"SubChNoSC", "5"}}));
    EXPECT_EQ(Get("ATTR_ID_GSM_SERVCHANNELTYPE").AsInt(), 13);  // 8 | 5
    Row(ascb::Measurement("10:22:41", {{"SubChTypeTC", "TCH/Lm"}, {"SubChNoTC", "3"}}));
    EXPECT_EQ(Get("ATTR_ID_GSM_TARGETCHANNELTYPE").AsInt(), 3);  // 2 | (3 & 1)
    Row(ascb::Measurement("10:22:42", {{"SubChTypeTC", "TCH/Bm"}, {"SubChNoTC", "3"}}));
    EXPECT_EQ(Get("ATTR_ID_GSM_TARGETCHANNELTYPE").AsInt(), 1);
    EXPECT_EQ(Device::GetChannelTypeCode("SDCCH/4"), 4);
    EXPECT_EQ(Device::GetChannelTypeCode("sdcch/4"), 0);
}

TEST_F(AsciiDevice, MeasurementRowsWriteAndShowTheirValues) {
    Headings();
    Row(ascb::Measurement("10:22:40", {{"RxLFlDL", "31"}, {"RxLSbDL", "30"}, {"RxQFlDL", "2"}, {"RxQSbDL", "1"},
                                       {"RxLFlUL", "28"}, {"MSPwr", "6"}, {"BSPwr", "4"}, {"ATA", "3"},
                                       {"MtResValRxlDL", "0"}, {"NoMeasC", "2"},
                                       {"NCell1Id", ascb::Cgi(240, 99, 1234, 11)}, {"NCell1Kval", "5"},
                                       {"NCell1Rxl", "20"}, {"NCell2Id", ascb::Bsic(3, 4, 77)},
                                       {"NCell2Rxl", "18"}}));
    EXPECT_EQ(exp.m_Title, "Measurement Report");
    EXPECT_EQ(exp.m_MsgClass, 150);
    EXPECT_DOUBLE_EQ(Get("ATTR_ID_GSM_MSPOWERACTUAL").AsDouble(), -3.0);
    EXPECT_DOUBLE_EQ(Get("ATTR_ID_GSM_BSPOWERACTUAL").AsDouble(), -2.0);
    EXPECT_TRUE(Get("ATTR_ID_GSM_SERVMEASINVALID").AsBool());
    EXPECT_EQ(Get("ATTR_ID_GSM_NBORCI", 1).AsInt(), 11);
    EXPECT_EQ(Get("ATTR_ID_GSM_ERIMTR_NBORCELLIDVALID", 1).AsInt(), 1);
    EXPECT_EQ(Get("ATTR_ID_GSM_MTR_XREF_CGI", 2).AsString(), "BSIC=3-4-77");
    EXPECT_EQ(Get("ATTR_ID_GSM_ERIMTR_UNDEFNBORBSIC", 2).AsInt(), 34);
    EXPECT_EQ(Get("ATTR_ID_GSM_ERIMTR_UNDEFNBORBCCH", 2).AsInt(), 77);
    EXPECT_EQ(Get("ATTR_ID_GSM_ERIMTR_NBORCELLIDVALID", 2).AsInt(), 0);
    const std::string e = Elems();
    EXPECT_TRUE(Has(e, "Validity|Invalid measurements\n")) << e;
    EXPECT_TRUE(Has(e, "Downlink Strength|RxLevFull: 31,\t\tRxLevSub 30\n")) << e;
    EXPECT_TRUE(Has(e, "Neighbor 1|1\t5\t\t20\t    \tCGI: 240-99-1234-11\n")) << e;
    EXPECT_TRUE(Has(e, "Neighbor 2|2\t\t\t18\t    Unidentified Nbr - NCC: 3, BCC 4, BCCH 77\n")) << e;
    EXPECT_TRUE(Has(e, "Power Levels|BS Power Down: 4 dB, MS Power Control Level: -3\n")) << e;
    EXPECT_TRUE(Has(e, "Timing Advance|Timing Advance Actual: 3\n")) << e;

    // 7 neighbour measurements means none; a count beyond the six columns shows six.
    Row(ascb::Measurement("10:22:41", {{"NoMeasC", "7"}}));
    EXPECT_EQ(Get("ATTR_ID_GSM_NBORNUM").AsInt(), 0);
    EXPECT_TRUE(Has(Elems(), "Neighbors|No neighbor data\n"));
    Row(ascb::Measurement("10:22:42", {{"NoMeasC", "2000000000"}}));
    EXPECT_TRUE(Has(Elems(), "Neighbor 6|"));
    EXPECT_FALSE(Has(Elems(), "Neighbor 7|"));
}

TEST_F(AsciiDevice, FrequencyHoppingRowsListTheCellAllocation) {
    Headings();
    Row({{"Time", "10:22:40"}, {"recordType", "FREQ HOP"}, {"ARFCN1", "12"}, {"ARFCN2", "40"}, {"ARFCN3", "0"}});
    EXPECT_EQ(exp.m_MsgClass, 151);
    EXPECT_EQ(exp.m_Title, "Frequency Hopping Report");
    EXPECT_EQ(Get("ATTR_ID_GSM_NUMINCELLCALIST").AsInt(), 2);
    EXPECT_EQ(Elems(), "Frequency List|Frequency List: 12 40\n");
    Row({{"Time", "10:22:41"}, {"recordType", "????"}});
    EXPECT_EQ(exp.m_MsgClass, 152);
    EXPECT_TRUE(exp.m_Title.empty());
    Row({{"Time", "10:22:41"}, {"recordType", "Something else"}});
    EXPECT_EQ(exp.m_MsgClass, ZYN_MSGCLASS_OTHER);
}

TEST_F(AsciiDevice, ClearCommandReleasesOrDropsByItsACause) {
    struct Case {
        const char* cause;
        bool released;
        bool dropped;
    } cases[] = {{"9", true, false}, {"12", false, false}, {"20", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        Make(asc::kDeviceTypeMtr);
        Headings();
        // A channel on the serving side first: the release test reads the last value.
        Row(ascb::Event("10:22:40", 1, {{"ChDValTC", "1"}, {"SubChTypeTC", "TCH/Bm"},
                                        {"TargetCellId", ascb::Cgi(240, 99, 1234, 5678)}}));
        EXPECT_EQ(exp.m_Title, "Assignment Complete");
        EXPECT_EQ(Get("ATTR_ID_GSM_SERVCI").AsInt(), 5678);  // moved to the target cell
        EXPECT_EQ(Get("ATTR_ID_GSM_SERVCHANNELTYPE").AsInt(), 1);
        Row(ascb::Event("10:22:50", 21, {{"CseCd", c.cause}}));
        EXPECT_EQ(exp.m_Title, "Clear Command");
        EXPECT_EQ(Get("ATTR_ID_GSM_A_CAUSE_CODE").AsInt(), std::atoi(c.cause));
        EXPECT_EQ(Wrote("ATTR_ID_GSM_SWITCH_CALL_RELEASED"), c.released);
        EXPECT_EQ(Wrote("ATTR_ID_GSM_SWITCH_CALL_DROPPED"), c.dropped);
        EXPECT_TRUE(Cleared("ATTR_ID_GSM_SERVCI"));
        EXPECT_FALSE(Get("ATTR_ID_GSM_SERVCHANNELTYPE").IsHeld());
        EXPECT_TRUE(Has(Elems(), "Cause (A): |Cause (A): " + std::string(c.cause) + "\n")) << Elems();
    }
}

TEST_F(AsciiDevice, EventRowsSetTheirSwitchAttributes) {
    Headings();
    Row(ascb::Event("10:22:40", 51, {{"ChDValTC", "1"}, {"TimeSlotTC", "3"}}));
    EXPECT_EQ(exp.m_Title, "Intra BSC, Intra Cell Handover Assignment Complete");
    EXPECT_EQ(exp.m_MsgClass, 149);
    EXPECT_TRUE(Wrote("ATTR_ID_GSM_SWITCH_INTRACELL_HANDOFF_OK"));
    EXPECT_FALSE(Wrote("ATTR_ID_GSM_SWITCH_HANDOFF_OK"));
    EXPECT_EQ(Get("ATTR_ID_GSM_SWITCH_HANDOFF_TYPE").AsInt(), 3);
    EXPECT_TRUE(Has(Elems(), "Target Cell|\tTimeslot: 3, TSC \n")) << Elems();

    Row(ascb::Event("10:22:41", 9));
    EXPECT_TRUE(Wrote("ATTR_ID_GSM_SWITCH_HANDOFF_FAIL"));
    EXPECT_TRUE(Wrote("ATTR_ID_GSM_SWITCH_INTERBSC_HANDOFF_FAIL"));
    EXPECT_TRUE(Has(Elems(), "Cause (RR): |Unspecified\n")) << Elems();

    Row(ascb::Event("10:22:42", 10, {{"CseCd", "0"}}));
    EXPECT_TRUE(Has(Elems(), "Message type|Message type: sapi 3 message\n")) << Elems();

    Row(ascb::Event("10:22:43", 28, {{"HoCell1Id", ascb::Cgi(240, 99, 7, 101)}, {"HoCell1Kval", "4"},
                                     {"HoCell2Id", ascb::Cgi(240, 99, 7, 102)}, {"HoCell2Kval", "6"}}));
    EXPECT_EQ(exp.m_Title, "Handover Candidate List");
    EXPECT_EQ(Get("ATTR_ID_GSM_HOCANDNUM").AsInt(), 2);
    EXPECT_EQ(Get("ATTR_ID_GSM_HOCANDKVAL", 2).AsInt(), 6);
    EXPECT_TRUE(Has(Elems(), "Candidate 2|2\t102\t6\t\t\n")) << Elems();

    for (const char* code : {"55", "-1"}) {
        Row(ascb::Event("10:22:44", std::atoi(code)));
        EXPECT_EQ(exp.m_Title, std::string("Unknown event ") + code);
    }
    Row({{"Time", "10:22:45"}, {"recordType", "event"}});  // no event code
    EXPECT_EQ(exp.m_Title, "Unknown event -1");
}

TEST_F(AsciiDevice, ACellTraceShowsTheIncomingCellAndKeepsTheServingValues) {
    Header("Category: Cell");
    Headings();
    Row(ascb::Event("10:22:40", 36, {{"ChDValSC", "1"}, {"ServingCellId", ascb::Cgi(240, 99, 1234, 42)}}));
    EXPECT_EQ(Get("ATTR_ID_IncomingCI").AsInt(), 42);
    EXPECT_FALSE(Wrote("ATTR_ID_GSM_SERVCI"));
    EXPECT_TRUE(Has(Elems(), "Incoming Cell|\tCGI: 240-99-1234-42\n")) << Elems();
    Row(ascb::Event("10:22:41", 22, {{"CseCd", "3"}}));
    EXPECT_FALSE(Cleared("ATTR_ID_GSM_SERVCHANNELTYPE"));
}

TEST_F(AsciiDevice, ADataRowDecodedAgainWithAReadOnlyStateShowsItsOwnValues) {
    Headings();
    const ascb::Row first = ascb::Measurement(
        "10:22:40", {{"RxLFlDL", "31"}, {"BSPwr", "4"}, {"NoMeasC", "1"}, {"NCell1Id", ascb::Cgi(240, 99, 7, 11)}});
    Row(first);
    const std::string shown = Elems();
    // Later rows change every value the first one showed.
    Row(ascb::Measurement("10:22:41", {{"RxLFlDL", "12"}, {"BSPwr", "9"}, {"NoMeasC", "7"},
                                       {"NCell1Id", ascb::Bsic(1, 2, 3)}}));
    for (bool newDevice : {false, true}) {
        SCOPED_TRACE(newDevice);
        if (newDevice) Make(asc::kDeviceTypeMtr);
        ds.SetReadOnly(true);
        Row(first);
        ds.SetReadOnly(false);
        EXPECT_TRUE(ds.GetWrites().empty());
        EXPECT_EQ(exp.m_Title, "Measurement Report");
        EXPECT_EQ(Elems(), shown);
    }
    EXPECT_EQ(Get("ATTR_ID_GSM_SERVRXLEVFULL").AsInt(), 12);  // the state itself is untouched
}

TEST_F(AsciiDevice, TextsShowTheValuesOfARowWithMoreColumnsThanItsNoteHolds) {
    // 300 columns of their own before the usual ones: the row writes more values
    // than the device notes for its texts; those beyond are read from the state.
    std::vector<std::string> h;
    ascb::Row extra;
    for (int i = 0; i < 300; ++i) {
        h.push_back("Extra" + std::to_string(i));
        extra.emplace_back(h.back(), std::to_string(i));
    }
    for (const std::string& s : ascb::StandardHeadings()) h.push_back(s);
    Headings(h);
    ascb::Row row = ascb::Measurement("10:22:40", {{"RxLFlDL", "31"}, {"RxLSbDL", "30"}, {"MSPwr", "1"},
                                                   {"BSPwr", "4"}, {"ATA", "3"}, {"NoMeasC", "1"},
                                                   {"NCell1Id", ascb::Cgi(240, 99, 1234, 11)},
                                                   {"NCell1Kval", "5"}});
    row.insert(row.end(), extra.begin(), extra.end());
    Row(row);
    EXPECT_EQ(Get("EricssonMTR_Extra299").AsInt(), 299);
    const std::string e = Elems();
    EXPECT_TRUE(Has(e, "Downlink Strength|RxLevFull: 31,\t\tRxLevSub 30\n")) << e;
    EXPECT_TRUE(Has(e, "Neighbor 1|1\t5\t\t\t    \tCGI: 240-99-1234-11\n")) << e;
    EXPECT_TRUE(Has(e, "Power Levels|BS Power Down: 4 dB, MS Power Control Level: -0.5\n")) << e;
    EXPECT_TRUE(Has(e, "Timing Advance|Timing Advance Actual: 3\n")) << e;
}

TEST(AsciiTextOut, ATextPutTogetherPastItsBufferKeepsEveryPiece) {
    Device::TextOut t;
    std::string expected;
    for (int64_t v : {int64_t{0}, int64_t{9}, int64_t{10}, int64_t{9999}, int64_t{10000}, int64_t{-1}, INT64_MIN,
                      INT64_MAX}) {
        t.AppendInt(v);
        t.Append(',');
        t.Append(std::string_view("abc"));
        expected += std::to_string(v) + ",abc";
    }
    for (int i = 0; i < 30; ++i) {
        t.Append(std::string_view("0123456789"));
        t.AppendInt(i);
        expected += "0123456789" + std::to_string(i);
    }
    EXPECT_GT(expected.size(), 300u);
    EXPECT_EQ(t.View(), expected);
    t.Clear();
    t.Append('x');
    EXPECT_EQ(t.View(), "x");
}

TEST(AsciiCellId, FiveTokensMakeACellIdentity) {
    int32_t n[4];
    EXPECT_TRUE(Device::ParseCellId("CGI=240-99-1234-5678", n));
    EXPECT_EQ(n[0], 240);
    EXPECT_EQ(n[3], 5678);
    EXPECT_FALSE(Device::ParseCellId("240-99-1234-5678", n));
    EXPECT_FALSE(Device::ParseCellId("BSIC=3-4-77", n));
    EXPECT_EQ(n[0], 3);
    EXPECT_EQ(n[1], 4);
    EXPECT_EQ(n[2], 77);
    EXPECT_EQ(n[3], 0);
    EXPECT_FALSE(Device::ParseCellId("", n));
    EXPECT_TRUE(Device::ParseCellId("X=99999999999-1-2-3", n));
    EXPECT_EQ(n[0], INT32_MAX);
}

}  // namespace
