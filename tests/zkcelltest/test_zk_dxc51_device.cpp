// The DXC V5.1 decode device: the record table, the layouts read through the
// text frame interpreter, the field callbacks, the data-testing status record
// and its tails, stream preparation, classes and browse groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "builders/ZkCellTestBuilder.h"
#include "services/Settings.h"
#include "zkcelltest/CZynDecodeHsMultiTechZKCellTestV51.h"
#include "zkcelltest/ZkCellTestLayouts.h"
#include "zkcelltest/ZkDxcHarness.h"
#include "zyUtils.h"

namespace {

using Device = CZynDecodeHsMultiTechZKCellTestV51;
using Harness = zktest::DxcHarness<Device>;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string kTime = "10:00:00.0";

std::string Line(const std::string& code, const std::vector<std::string>& body) {
    return ZkDxcLine::Make(code, kTime, body);
}

// ---- record table ----

TEST(ZkDxc51Device, RecordTableRowsAndDispatch) {
    ASSERT_EQ(kZkCellTestV51RecordCount, 40u);
    EXPECT_STREQ(g_ZkCellTestV51Records[0].Code, "MK");
    EXPECT_STREQ(g_ZkCellTestV51Records[39].Code, "PI");
    Harness h(306);
    struct Case {
        const char* code;
        const char* title;
        int cls;
    };
    const Case cases[] = {
        {"MK", "Marker Message", 106},          {"CN", "Select Channel Data", 110},
        {"IPC", "Interference PCS Ch.C", 755},  {"SPF", "PCS Control Ch.F", 108},
        {"OA", "Origination Attempt Message", 771}, {"PN", "PN Scanner Message", 772},
        {"DTL", "Data Testing Link Status Message", 774}, {"MI", "iDEN Encapsulated RALP Message", 167},
        {"DTS", "Data Testing Status Message", 773},
    };
    for (const Case& c : cases) {
        const CZynExpandedMessage& e = h.Decode(Line(c.code, {"1"}));
        EXPECT_EQ(e.m_Title, c.title) << c.code;
        EXPECT_EQ(e.m_MsgClass, c.cls) << c.code;
        const Device::Msg* row = h.device().FindRecord(c.code);
        if (std::string(c.code) != "DTS") {
            ASSERT_NE(row, nullptr) << c.code;
            EXPECT_EQ(row->ClassId, c.cls);
        }
    }
    // Codes compare exactly: lower case, unknown codes and a line without a comma stay undecoded.
    for (const std::string& line : {Line("mk", {"7"}), Line("XX", {"7"}), std::string("DTS"), std::string("")}) {
        const CZynExpandedMessage& e = h.Decode(line);
        EXPECT_EQ(e.m_Title, "") << line;
        EXPECT_EQ(e.m_MsgClass, ZYN_MSGCLASS_OTHER) << line;
        EXPECT_EQ(h.Writes(), 0u) << line;
    }
}

// ---- layouts through the interpreter, one case per family ----

TEST(ZkDxc51Device, CommonHeadAndSingleValueRecords) {
    Harness h(305);
    const CZynExpandedMessage& e = h.Decode(Line("MK", {"7"}));
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_MARKER_NUM"), "7");
    EXPECT_EQ(h.Wrote("ATTR_ID_LOCATION_NUM_SAT"), "7");
    EXPECT_EQ(h.Wrote("ATTR_ID_LOCATION_HEADING"), "90");
    EXPECT_EQ(h.Wrote("ATTR_ID_LOCATION_SPEED_KPH"), "50");
    EXPECT_TRUE(Has(e.m_Detail, "Date: 2007/03/15\r\nTime: 10:00:00.0\r\n")) << e.m_Detail;
    EXPECT_TRUE(Has(e.m_Detail, "Marker Number: 7")) << e.m_Detail;
    EXPECT_FALSE(Has(e.m_Detail, "Reserved"));
    // An empty label shows the value alone and writes nothing of its own.
    const CZynExpandedMessage& ss = h.Decode(Line("SS", {"3"}));
    EXPECT_TRUE(Has(ss.m_Detail, "Altitude: 500\r\n3")) << ss.m_Detail;
}

TEST(ZkDxc51Device, InterferenceRecordsShareOneLayout) {
    const std::vector<std::string> body = {"C", "12", "", "", "", "3", "S3", "p", "500", "1", "-60", "D", "12",
                                           "2", "0.1", "1", "4", "S4", "p", "501", "-85", "6"};
    Harness h(305);
    h.Decode(Line("IA", body));
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_IA_CH_NUM"), "500");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_IA_C2I"), "12");
    // "Serv RSSI" and "Adj Ch RSSI" write one attribute: the adjacent channel's value stays.
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_IA_RSSI"), "-85");
    EXPECT_EQ(h.WriteCount("ATTR_ID_ZKSAM_IA_RSSI"), 2);
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_IA_SAT"), "6");
    h.Decode(Line("IB", body));
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_IB_CH_NUM"), "(none)");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_IB_CHAN"), "501");
    const std::string ipa = h.Decode(Line("IPA", body)).m_Detail;
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_IPA_TIME_ALGN"), "1");
    const std::string ipc = h.Decode(Line("IPC", body)).m_Detail;
    EXPECT_EQ(ipa, ipc);
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_IPC_ADJ_SET_NUM"), "4");
}

TEST(ZkDxc51Device, ControlChannelTripletsArePerChannelSets) {
    Harness h(305);
    h.Decode(ZkDxcLine::Record("CA", 0, kTime));
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_CCA_CH_SET", 0), "313");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_CCA_CH_SET", 20), "333");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_CCA_DCC_SET", 20), "0");  // the third field of the 21st triplet
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_CCA_RSSI_SET", 1), "-61");
    EXPECT_EQ(h.WriteCount("ATTR_ID_ZKSAM_CCA_CH_SET"), 21);
    h.Decode(ZkDxcLine::Record("CB", 0, kTime));
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_CCB_CH_SET", 5), "318");
}

TEST(ZkDxc51Device, ListsWriteByChannelAndEntry) {
    Harness h(305);
    // "NB": three neighbours after the serving channel.
    h.Decode(ZkDxcLine::Record("NB", 0, kTime));
    EXPECT_EQ(h.Wrote("ATTR_CC"), "330");
    EXPECT_EQ(h.Wrote("ATTR_CC_RSSI"), "-65");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_SERV_CH_NBOR_RSSI", 410), "-81");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_SERV_CH_NBOR_DVCC", 420), "22");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_SERV_CH_NBOR_CH_NUM", 2), "420");
    // The rows of the groups do not land in the per-channel arrays at their row index.
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_SERV_CH_NBOR_RSSI", 0), "(none)");
    EXPECT_EQ(h.WriteCount("ATTR_ID_ZKSAM_SERV_CH_NBOR_RSSI"), 3);
    // "CN": a DCC of 260 shows its low 8 bits; the attribute keeps 260.
    const CZynExpandedMessage& cn = h.Decode(Line("CN", {"c", "334", "-70", "1", "260", "4", ""}));
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_SLCT_CH_DCC", 334), "260");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_SLCT_CH_RSSI", 334), "-70");
    EXPECT_TRUE(Has(cn.m_Detail, " DCC for channel[334]: 4,")) << cn.m_Detail;
    // "SCA" / "SPD": RSSI per channel, the channel list per entry.
    const CZynExpandedMessage& sca = h.Decode(Line("SCA", {"313", "-60", "", "", "314", "-61", "", ""}));
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_CTRL_CH_A_RSSI", 314), "-61");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_CTRL_CH_A_CH_NUM", 1), "314");
    EXPECT_TRUE(Has(sca.m_Detail, " RSSI for channelA[313]: -60.000000 ")) << sca.m_Detail;
    const CZynExpandedMessage& spd = h.Decode(Line("SPD", {"600", "-70.5", "", ""}));
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_CTRL_PCSD_RSSI", 600), "-70.5");
    EXPECT_TRUE(Has(spd.m_Detail, " RSSI for PCSD[600]: -70.500000 ")) << spd.m_Detail;
}

// The list entries' "%f" texts are what printf writes, for values near a
// rounding edge, tiny, negative zero, large and huge.
TEST(ZkDxc51Device, ListEntryTextsAsPrintfWritesThem) {
    Harness h(305);
    for (const char* rssi : {"-60.0000005", "0.0000004", "-0.0000004", "-0", "2.675", "12345678901.5", "1e300", "-1e-300"}) {
        const CZynExpandedMessage& e = h.Decode(Line("SCB", {"313", rssi, "", ""}));
        char want[400];
        std::snprintf(want, sizeof want, " RSSI for channelB[313]: %f ", std::strtod(rssi, nullptr));
        EXPECT_TRUE(Has(e.m_Detail, want)) << rssi << ": " << e.m_Detail;
    }
}

TEST(ZkDxc51Device, CdmaPhoneAndHandoffPilots) {
    Harness h(306);
    std::vector<std::string> pc = {"C", "T", "c", "283", "-75.5", "0.5", "10", "-3", "1234", "4", "5",
                                   "", "", "", "", "-5.5", "2"};
    const char* ecio[6] = {"-6.5", "-31.0", "-30.9", "", "-12", "-40"};
    for (int k = 0; k < 6; ++k)
        for (const std::string& f : std::vector<std::string>{"cell", std::to_string(100 + k), "", ecio[k], ""})
            pc.push_back(f);
    const CZynExpandedMessage& e = h.Decode(Line("PC", pc));
    EXPECT_EQ(h.Wrote("ATTR_ID_CDMA_MOBILE_RX_POWER"), "-75.5");
    EXPECT_EQ(h.Wrote("ATTR_ID_COMB_PILOT_EcIo"), "-5.5");
    EXPECT_EQ(h.Wrote("ATTR_ID_ACTIVE_PILOTS_ECIO_FOR_PN", 100), "-6.5");
    EXPECT_EQ(h.Wrote("ATTR_ID_ACTIVE_PILOTS_ECIO_FOR_PN", 101), "(none)");  // -31.0: shown, not written
    EXPECT_EQ(h.Wrote("ATTR_ID_ACTIVE_PILOTS_ECIO_FOR_PN", 102), "-30.9");
    EXPECT_EQ(h.Wrote("ATTR_ID_ACTIVE_PILOTS_ECIO_FOR_PN", 103), "(none)");  // no Ec/Io
    EXPECT_TRUE(Has(e.m_Detail, " Ec/Io for Active PN[101]: -31.000000 ")) << e.m_Detail;
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_ACTIVE_PN", 5), "105");  // the pilot list by entry
    // "HC": 120 fields; no -31 limit; the after block starts at field 68.
    const std::string hc = ZkDxcLine::Record("HC", 0, kTime);
    int fields = 1;
    for (char c : hc) fields += c == ',';
    EXPECT_EQ(fields, 120);
    h.Decode(hc);
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_EC_HO_BEFORE_CHAN_NUM"), "283");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_EC_HO_AFTER_CH_NUM"), "384");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_EC_HO_BEFORE_ECIO", 112), "-9");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_EC_HO_AFTER_ECIO", 260), "-13");
    EXPECT_EQ(h.Wrote("ATTR_ID_ACTIVE_PILOTS_ECIO_FOR_PN", 260), "-13");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_EC_HO_AFTER_PN", 5), "260");
    std::string low = Line("HC", std::vector<std::string>(24, ""));
    low += ",cell,7,,-40,";
    h.Decode(low);
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_EC_HO_BEFORE_ECIO", 7), "-40");
    EXPECT_EQ(h.Wrote("ATTR_ID_ACTIVE_PILOTS_ECIO_FOR_PN", 7), "-40");
}

TEST(ZkDxc51Device, PilotSetsSortedAndCappedByTheLine) {
    Harness h(306);
    const CZynExpandedMessage& e = h.Decode(ZkDxcLine::Record("PS", 0, kTime));
    EXPECT_TRUE(Has(e.m_Detail, "Active(0) - EcIo = -4.5, PN Offset = 112\r\nActive(1) - EcIo = -9.5, PN Offset = 100"))
        << e.m_Detail;
    EXPECT_EQ(h.Wrote("ATTR_ID_PN_FOR_BEST_ECIO_ACTIVE", 0), "112");
    EXPECT_EQ(h.Wrote("ATTR_ID_BEST_ECIO_CANDIDATE", 0), "-14");
    EXPECT_TRUE(Has(e.m_Detail, "Neighbor(1) - EcIo = -31, PN Offset = 312")) << e.m_Detail;
    EXPECT_EQ(h.Wrote("ATTR_ID_NBOR_PLTS_ECIO_FOR_PN", 312), "(none)");  // -31: shown only
    EXPECT_EQ(h.Wrote("ATTR_ID_BEST_ECIO_NBOR", 1), "(none)");
    // Seven actives read on into the candidate area; best ranks for the first six only.
    ZkDxcRecord r = ZkDxcLine::Head("PS", kTime);
    r.Set(14, "7").Set(15, "0").Set(16, "0");
    for (int i = 0; i < 7; ++i) r.Set(17 + 4 * i, "x").Set(18 + 4 * i, std::to_string(10 + i)).Set(19 + 4 * i, ZkNum("-", i + 1)).Set(20 + 4 * i, "y");
    h.Decode(r.Text());
    EXPECT_EQ(h.Wrote("ATTR_ID_ACTIVE_PILOTS_ECIO_FOR_PN", 16), "-7");
    EXPECT_EQ(h.Wrote("ATTR_ID_PN_FOR_BEST_ECIO_ACTIVE", 5), "15");
    EXPECT_EQ(h.Wrote("ATTR_ID_PN_FOR_BEST_ECIO_ACTIVE", 6), "(none)");
    // A count far beyond the line reads only the pilots the line holds.
    r.Set(14, "2000000000");
    const CZynExpandedMessage& big = h.Decode(r.Text());
    EXPECT_TRUE(Has(big.m_Detail, "Active(6)")) << big.m_Detail;
    EXPECT_FALSE(Has(big.m_Detail, "Active(7)"));
}

// The pilots' "%g" texts are what printf writes of the float Ec/Io, whole
// numbers (six digits and more), fractions and negative zero alike.
TEST(ZkDxc51Device, PilotTextsAsPrintfWritesThem) {
    Harness h(306);
    const char* values[] = {"-5", "-100000", "-999999", "-1000000", "-0", "0", "-4.25", "0.1", "-123456.7", "7e-5", "12"};
    const int n = static_cast<int>(std::size(values));
    ZkDxcRecord r = ZkDxcLine::Head("PS", kTime);
    r.Set(14, std::to_string(n)).Set(15, "0").Set(16, "0");
    for (int i = 0; i < n; ++i) r.Set(17 + 4 * i, "x").Set(18 + 4 * i, std::to_string(10 + i)).Set(19 + 4 * i, values[i]).Set(20 + 4 * i, "y");
    const CZynExpandedMessage& e = h.Decode(r.Text());
    for (int i = 0; i < n; ++i) {
        char want[64];
        std::snprintf(want, sizeof want, " - EcIo = %g, PN Offset = %d\r\n",
                      static_cast<double>(static_cast<float>(std::strtod(values[i], nullptr))), 10 + i);
        EXPECT_TRUE(Has(e.m_Detail, want)) << values[i] << ": " << e.m_Detail;
    }
}

// Numbers read from a line's fields are what atoi / atof read from their texts.
TEST(ZkDxc51Device, LineFieldNumbersAsTheLibraryReadsThem) {
    const std::vector<std::string> texts = {"", "-", "+", "+5", "007", "-0", "123456789", "-999999999", "1234567890",
                                            "99999999999", " 5", "5 ", "5.", ".5", "-.5", "1e3", "0x10", "12a", "-0.0",
                                            "3.14159", "0.000000000000000000000001", "1234567890123456789.5", "inf"};
    std::string line = "XX";
    for (const std::string& t : texts) line += "," + t;
    CZynGenericHsMessage msg;
    msg.SetContent(line.c_str(), line.size() + 1);
    const ZkLineFields fields(msg);
    ASSERT_EQ(fields.Count(), static_cast<int>(texts.size()) + 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        EXPECT_EQ(fields.Atoi(n), zyAtoi(texts[i])) << '"' << texts[i] << '"';
        const double want = zyAtof(texts[i]), got = fields.Atof(n);
        EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << '"' << texts[i] << "\": " << got << " " << want;
    }
}

// List entries are numbered through the line the device makes known for a
// message: in any order of positions the numbers are those of a count from
// the line's start, and once the message is done another line in the same
// storage is counted afresh.
TEST(ZkDxc51Device, FieldNumbersThroughTheKnownLine) {
    CZynGenericHsMessage msg;
    const std::string line = "SPA,1,2,,,abcdefghijklmnop,313,-60,,,314,-61,,,315,,,,,,,,,,,,,,,,x";
    msg.SetContent(line.c_str(), line.size() + 1);
    ZkEntryWork& work = ZkWork();
    std::vector<int32_t> positions;
    for (int32_t p = -8; p <= static_cast<int32_t>(line.size() + 4) * 8; p += 8) positions.push_back(p);
    std::vector<int32_t> order = positions;
    order.insert(order.end(), positions.rbegin(), positions.rend());
    for (int32_t p : {40, 40, 200, 8, 1000, 3})
        order.push_back(p);
    {
        const ZkLineScope scope(msg, line.size());
        for (int32_t p : order) EXPECT_EQ(ZkFieldNumberAt(work, msg, p), ZkFieldNumberAt(msg, p)) << p;
        EXPECT_EQ(ZkFieldNumberAt(work, msg, static_cast<int32_t>(line.size()) * 8),
                  static_cast<int>(std::count(line.begin(), line.end(), ',')));
        EXPECT_EQ(ZkFieldNumberAt(work, msg, 32), 1);  // "SPA,"
    }
    EXPECT_EQ(work.lineText, nullptr);
    // A line of the same length in the message's storage: "S" and commas.
    std::string other(line.size(), ',');
    other[0] = 'S';
    msg.SetContent(other.c_str(), other.size() + 1);
    EXPECT_EQ(ZkFieldNumberAt(work, msg, 64), 7);
}

TEST(ZkDxc51Device, OverheadMessageGoesToTheCdmaFrame) {
    Harness h(306);
    const CZynExpandedMessage& e = h.Decode(ZkDxcLine::Record("MC", 0, kTime));
    EXPECT_TRUE(Has(e.m_Detail, "log code 0x1007 (Paging channel message), 9 octets")) << e.m_Detail;
    EXPECT_TRUE(Has(e.m_Detail, "09 01 02 00 04 00 2A 10 FF")) << e.m_Detail;
    // The message is decoded as a CDMA handset's; the device keeps its own type.
    EXPECT_EQ(h.device().GetTypeInfo().DeviceTypeCode, 306);
    EXPECT_EQ(h.device().GetTypeInfo().TechnologyCode, 5);
    // A dump longer than 255 bytes: the length octet says 255 and no byte is lost.
    std::string dump;
    for (int i = 0; i < 300; ++i) dump += "AB ";
    const CZynExpandedMessage& big = h.Decode(Line("MC", {"R", "T", "x", "", "", "", "1", dump}));
    EXPECT_TRUE(Has(big.m_Detail, "(Reverse traffic channel message), 301 octets")) << big.m_Detail.substr(0, 200);
    EXPECT_TRUE(Has(big.m_Detail, "FF AB AB")) << big.m_Detail.substr(0, 300);
    // Characters that are not hexadecimal give 0.
    const CZynExpandedMessage& bad = h.Decode(Line("MC", {"Q", "T", "x", "", "", "", "1", "zz 1F "}));
    EXPECT_TRUE(Has(bad.m_Detail, "log code 0x0000")) << bad.m_Detail;
    EXPECT_TRUE(Has(bad.m_Detail, "03 00 1F")) << bad.m_Detail;
}

TEST(ZkDxc51Device, PnScannerResults) {
    veyra::ClearSettings();
    Harness h(320);
    const CZynExpandedMessage& e = h.Decode(ZkCellTestBuilder::PnScanner(kTime, 283, 0, 3));
    EXPECT_EQ(h.Wrote("ATTR_ID_CUR_CHANNEL"), "283");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_NUM_OF_PNS"), "3");
    EXPECT_TRUE(Has(e.m_Detail, "Number of PNs: 3, Missing Neighbour Mode: Y, Missing Neighbor Threshold Value: -18.000000"))
        << e.m_Detail;
    EXPECT_TRUE(Has(e.m_Detail, "(0) EcIo = -5.500000, PN Offset = 100, Delay = 1.250000")) << e.m_Detail;
    EXPECT_EQ(h.Wrote("ATTR_ID_CDMA_PNSCAN_PN_SORTEDBY_ECIO", 1), "112");
    EXPECT_EQ(h.Wrote("ATTR_ID_CDMA_PNSCAN_ECIO_BY_PN", 124), "-13.5");
    EXPECT_EQ(h.Wrote("ATTR_ID_CANDIDATE_PILOTS_ECIO_FOR_PN", 112), "-9.5");
    EXPECT_EQ(h.Wrote("ATTR_ID_PN_FOR_BEST_ECIO_NBOR", 2), "124");
    // Below the scanner threshold the rank and PN values are cleared.
    ZkDxcRecord r = ZkDxcLine::Head("PN", kTime, 9);
    ZkDxcLine::Body(r, {"9", "M", "1", "60", "-15", "-70", "c", "A", "283", "1", "N", "0", "", "", "c", "A", "77",
                        "-35", "N", "0.5", "", ""});
    h.Decode(r.Text());
    EXPECT_EQ(h.Wrote("ATTR_ID_CDMA_PNSCAN_ECIO_SORTEDBY_ECIO", 0), "(cleared)");
    EXPECT_EQ(h.Wrote("ATTR_ID_ACTIVE_PILOTS_ECIO_FOR_PN", 77), "(cleared)");
    EXPECT_EQ(h.Wrote("ATTR_ID_PN_DELAY_SET", 77), "(none)");
}

TEST(ZkDxc51Device, IdenPhoneHandoffAndRalp) {
    Harness h(325);
    const CZynExpandedMessage& pi = h.Decode(ZkCellTestBuilder::IdenPhone("PI", kTime, 6, 2));
    EXPECT_TRUE(Has(pi.m_Detail, "\r\nChannel Type: Idle, Hyperband: 800Mhz iDEN, ")) << pi.m_Detail;
    EXPECT_TRUE(Has(pi.m_Detail, "Serving Carrier Number: 123")) << pi.m_Detail;
    EXPECT_TRUE(Has(pi.m_Detail, "\r\nNeighbor count: 2")) << pi.m_Detail;
    EXPECT_TRUE(Has(pi.m_Detail, "\r\nForeground\t200\t0\tnb0\t1\t-90\t10\r\nBackground\t201\t1\tnb1\t1\t-91\t11"))
        << pi.m_Detail;
    EXPECT_FALSE(Has(pi.m_Detail, "nb2"));
    const CZynExpandedMessage& none = h.Decode(ZkCellTestBuilder::IdenPhone("PI", kTime, 6, 0));
    EXPECT_FALSE(Has(none.m_Detail, "Category\tCarrier"));
    // "HI": the block after the handoff is found behind all six slots of the first.
    const CZynExpandedMessage& hi = h.Decode(ZkCellTestBuilder::IdenPhone("HI", kTime, 6, 1));
    const size_t before = hi.m_Detail.find("Before Handoff:"), after = hi.m_Detail.find("After Handoff:");
    ASSERT_NE(before, std::string::npos) << hi.m_Detail;
    ASSERT_NE(after, std::string::npos) << hi.m_Detail;
    EXPECT_TRUE(Has(hi.m_Detail.substr(after), "Foreground\t200\t0\tnb0")) << hi.m_Detail;
    // "MI": the RALP bytes go to the iDEN frame.
    const CZynExpandedMessage& mi = h.Decode(ZkCellTestBuilder::IdenRalp(kTime, 6));
    EXPECT_TRUE(Has(mi.m_Detail, "iDEN frame, protocol 0x22, class 1, sub-type 7, 3 octets")) << mi.m_Detail;
    EXPECT_TRUE(Has(mi.m_Detail, "07 AB CD")) << mi.m_Detail;
    // A length of 5 decodes nothing; 6 gives an empty frame and reads nothing past the bytes.
    EXPECT_FALSE(Has(h.Decode(ZkCellTestBuilder::IdenRalp(kTime, 6, {"1", "2", "3", "4", "5"})).m_Detail, "iDEN frame"));
    const CZynExpandedMessage& six = h.Decode(ZkCellTestBuilder::IdenRalp(kTime, 6, {"41", "22", "0", "0", "0", "0"}));
    EXPECT_TRUE(Has(six.m_Detail, "sub-type 0, 0 octets")) << six.m_Detail;
    // Fewer bytes than the length states: those present are decoded.
    std::string shortLine = ZkCellTestBuilder::IdenRalp(kTime, 6, {"41", "22", "0", "0", "0", "0", "9"});
    shortLine.replace(shortLine.find(",7,41"), 5, ",90,41");
    EXPECT_TRUE(Has(h.Decode(shortLine).m_Detail, "sub-type 9, 1 octets"));
}

TEST(ZkDxc51Device, DataTestingLinkRecord) {
    Harness h(306);
    h.Decode(Line("DTL", {"", "1", "0", "", "c", "A", "", "E1", "17", "2.5", "UP", "#777", "1.5", "", "PPP", "user",
                          "internet", "0.8"}));
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_LINK_SESSION_ID"), "17");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_TOTAL_LINK_BRINGUP_TIME"), "2.5");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM__DIALUP_TIME_CONNECT"), "1.5");
    EXPECT_EQ(h.Wrote("ATTR_ID_ZKSAM_ESTABLISH_PPP_TIME"), "0.8");
}

// ---- data-testing status: the tail by the protocol field ----

TEST(ZkDxc51Device, DataTestingStatusTailSelection) {
    struct Case {
        const char* protocol;
        bool gsm, umts, evdo;
    };
    const Case cases[] = {
        {"G1", true, false, false}, {"g1", true, false, false}, {"U1", false, true, false},
        {"H1", false, true, false}, {"L1", false, false, false}, {"E1", false, false, true},
        {"", false, false, true},
    };
    for (const Case& c : cases) {
        Harness h(306);
        const std::string line = ZkCellTestBuilder::DataTestingStatus("D", c.protocol, kTime, 2, 100, 50);
        const CZynExpandedMessage& e = h.Decode(line);
        EXPECT_EQ(e.m_MsgClass, 773);
        EXPECT_EQ(Has(e.m_Detail, "Data Protocol"), *c.protocol != '\0') << c.protocol;
        EXPECT_EQ(Has(e.m_Detail, "GPRS/EDGE RLC DL Throughput: 44"), c.gsm) << c.protocol << e.m_Detail;
        EXPECT_EQ(Has(e.m_Detail, "UMTS RLC DL Throughput: 44"), c.umts) << c.protocol;
        EXPECT_EQ(Has(e.m_Detail, "UMTS DL Spreading Factor: SF8"), c.umts) << c.protocol;
        // Field 76 is the HSDPA CQI, field 64 the EV-DO DRC: each found by its number.
        EXPECT_EQ(h.Wrote("ATTR_ID_HSDPA_CQI_AVG"), c.umts ? "76" : "(none)") << c.protocol;
        EXPECT_EQ(h.Wrote("ATTR_ID_HSDPA_Throughput_MAC"), c.umts ? "80" : "(none)") << c.protocol;
        EXPECT_EQ(h.Wrote("ATTR_ID_EVDO_DRC"), c.evdo ? "64" : "(none)") << c.protocol;
        EXPECT_EQ(h.Wrote("ATTR_ID_EVDO_STATEINFO_AT_STATE"), c.evdo ? "54" : "(none)") << c.protocol;
        EXPECT_EQ(h.Wrote("ATTR_ID_EVDO_RLPSTATS_TX_TOTAL_BYTES"), c.evdo ? "69" : "(none)") << c.protocol;
    }
    // A line that ends before a tail's first field reads the head rows only.
    Harness h(306);
    std::string line = ZkCellTestBuilder::DataTestingStatus("D", "E1", kTime, 2, 100, 50);
    int32_t cut = 0;
    CZynGenericHsMessage m;
    m.SetContent(line.c_str(), line.size() + 1);
    ASSERT_TRUE(ZkFieldBitPos(m, 50, cut));
    const CZynExpandedMessage& e = h.Decode(line.substr(0, static_cast<size_t>(cut / 8)));
    EXPECT_TRUE(Has(e.m_Detail, "Throughput Interval: 1"));
    EXPECT_EQ(h.Wrote("ATTR_ID_EVDO_DRC"), "(none)");
}

TEST(ZkDxc51Device, DataTaskStateMachine) {
    Harness h(306);
    auto dts = [&](const std::string& state, long long t, long long r, const std::string& term = "") {
        return h.Decode(ZkCellTestBuilder::DataTestingStatus(state, "E1", kTime, 2, t, r, term, "F", "U"));
    };
    // "E": a task starts; the server, the application type and the file size.
    dts("E", 0, 1000);
    EXPECT_EQ(h.Wrote("ATTR_ID_Event_Task_Start"), "1");
    EXPECT_EQ(h.Wrote("ATTR_ID_Task_Application_Type"), "2");
    EXPECT_EQ(h.Wrote("ATTR_ID_Task_FTP_File_Size"), "1000");
    EXPECT_EQ(h.Wrote("ATTR_ID_Task_FTP_File_Name"), "/pub/file.bin");
    EXPECT_EQ(h.Wrote("ATTR_ID_Task_Server_IP_Address"), std::to_string((192u << 24) | (168u << 16) | (1u << 8) | 20u));
    // Uploads: cumulative, remaining, throughputs in kbit/s, the bytes since the last record.
    dts("U", 400, 600);
    EXPECT_EQ(h.Wrote("ATTR_ID_Application_Tx_Bytes_Cumulative"), "400");
    EXPECT_EQ(h.Wrote("ATTR_ID_App_Throughput_UL"), "500");
    EXPECT_EQ(h.Wrote("ATTR_ID_App_Throughput_UL_Mean"), "400");
    EXPECT_EQ(h.Wrote("ATTR_ID_Application_Tx_Bytes_Instantaneous"), "(none)");
    dts("U", 1000, 0);
    EXPECT_EQ(h.Wrote("ATTR_ID_Application_Tx_Bytes_Instantaneous"), "600");
    // Byte counts beyond 32 bits are kept whole.
    dts("U", 5000000000LL, 0);
    EXPECT_EQ(h.Wrote("ATTR_ID_Application_Tx_Bytes_Cumulative"), "5000000000");
    EXPECT_EQ(h.Wrote("ATTR_ID_Application_Tx_Bytes_Instantaneous"), "4999999000");
    // The task ends with a login failure; the counters are cleared.
    dts("T", 0, 0, "L");
    EXPECT_EQ(h.Wrote("ATTR_ID_Event_Task_Fail"), "1");
    EXPECT_EQ(h.Wrote("ATTR_ID_Task_Failure_Cause"), "Login Failure");
    EXPECT_EQ(h.Wrote("ATTR_ID_Application_Tx_Bytes_Cumulative"), "(cleared)");
    EXPECT_EQ(h.Wrote("ATTR_ID_Event_Task_End"), "(none)");
    dts("T", 0, 0, "N");
    EXPECT_EQ(h.Wrote("ATTR_ID_Event_Task_End"), "1");
    EXPECT_EQ(h.Wrote("ATTR_ID_Event_Task_Fail"), "(none)");
    // A download of 0 bytes with no counter held, after the task ended: a new task.
    dts("D", 0, 500);
    EXPECT_EQ(h.Wrote("ATTR_ID_Application_Rx_Bytes_Cumulative"), "0");
    EXPECT_EQ(h.Wrote("ATTR_ID_Event_Task_Start"), "1");
    // The next one continues that task.
    dts("D", 300, 200);
    EXPECT_EQ(h.Wrote("ATTR_ID_Event_Task_Start"), "(none)");
    EXPECT_EQ(h.Wrote("ATTR_ID_Application_Rx_Bytes_Instantaneous"), "300");
    // Unknown termination: a failure without a cause.
    dts("T", 0, 0, "Q");
    EXPECT_EQ(h.Wrote("ATTR_ID_Event_Task_Fail"), "1");
    EXPECT_EQ(h.Wrote("ATTR_ID_Task_Failure_Cause"), "(none)");
    // A read-only data state: no writes, the row's text still shown.
    h.ds().SetReadOnly(true);
    const CZynExpandedMessage& ro = dts("E", 0, 1000);
    EXPECT_EQ(h.Writes(), 0u);
    EXPECT_TRUE(Has(ro.m_Detail, "Connection State: E")) << ro.m_Detail;
}

TEST(ZkDxc51Device, ServerAddresses) {
    struct Case {
        const char* text;
        const char* url;
        const char* ip;
    };
    const Case cases[] = {
        {"\"ftp.example.net\"", "ftp.example.net", "(none)"},
        {"192.168.1.20", "(none)", "3232235796"},
        {"1.2.3.4.5", "(none)", "16909060"},
        {"10.1", "(none)", "167837696"},
    };
    for (const Case& c : cases) {
        Harness h(306);
        h.ds().BeginMessage(0, 0);
        StoreServerAddress(&h.ds(), c.text);
        EXPECT_EQ(h.Wrote("ATTR_ID_Task_Server_URL"), c.url) << c.text;
        EXPECT_EQ(h.Wrote("ATTR_ID_Task_Server_IP_Address"), c.ip) << c.text;
    }
}

// ---- stream preparation, carriers, classes, browse groups ----

TEST(ZkDxc51Device, StreamFlagsAndCarriers) {
    struct Case {
        int16_t type;
        uint64_t flags;
    };
    for (const Case& c : {Case{306, 0x114002008ULL}, Case{305, 0x10002940ULL}, Case{325, 0x10008000ULL}}) {
        Harness h(c.type);
        ZynRetVal v;
        ASSERT_EQ(h.ds().GetValue(v, Harness::Id("ATTR_ID_STREAM_FLAGS"), 0, 0), ZYS_OK);
        EXPECT_EQ(v.AsUInt64(), c.flags) << c.type;
    }
    veyra::ClearSettings();
    {
        Harness h(320);
        EXPECT_EQ(h.device().m_CarrierEarfcn[0], 0);
        EXPECT_EQ(h.device().LookupEarfcnIndex(&h.ds(), 0), -1);
        EXPECT_EQ(h.device().LookupEarfcnIndex(&h.ds(), 6300), -1);  // no carriers set
    }
    veyra::SetSetting("General Settings^LTE Scanner", "Carrier A EARFCN", int64_t{6300});
    veyra::SetSetting("General Settings^LTE Scanner", "Carrier B EARFCN", int64_t{2850});
    Harness h(320);
    veyra::ClearSettings();
    EXPECT_EQ(h.device().LookupEarfcnIndex(&h.ds(), 6300), 0);
    EXPECT_EQ(h.device().LookupEarfcnIndex(&h.ds(), 2850), 1);
    EXPECT_EQ(h.device().LookupEarfcnIndex(&h.ds(), 100), -1);
    EXPECT_EQ(h.device().LookupEarfcnIndex(&h.ds(), -5), -1);
}

TEST(ZkDxc51Device, MessageClassesAndBrowseGroups) {
    Harness h(325);
    CZynMsgClassInfoArray classes;
    h.device().GetSupportedMsgClassInfo(classes);
    auto has = [&](int id, const char* name) {
        for (const auto& c : classes)
            if (c.m_ClassId == id && c.m_Name == name) return true;
        return false;
    };
    EXPECT_TRUE(has(402, "CDMA Paging Channel"));
    EXPECT_TRUE(has(750, "System ID"));
    EXPECT_TRUE(has(761, "Alert"));
    EXPECT_TRUE(has(758, "EAMPS & TDMA HandOff"));
    EXPECT_FALSE(has(773, "Data Testing Status Message"));
    CZynMsgBrowseGroupDefn defn;
    EXPECT_EQ(h.device().GetMsgBrowseGroupDefn(defn), ZYS_OK);
    const auto it = defn.m_Groups.find(CZynMsgBrowseGroupDefn::Key(Harness::Id("ATTR_ID_ZKSAM_MARKER_NUM"), 0));
    ASSERT_NE(it, defn.m_Groups.end());
    EXPECT_EQ(it->second.m_Name, "MBG_USER_LOG_MARKER");
}

TEST(ZkDxc51Device, UnknownAttributeNamesAreSkipped) {
    EXPECT_EQ(ZkBindAttribute("ATTR_ID_ZK_TEST_NOT_IN_THE_SCHEMA"), 0);
    EXPECT_EQ(ZkBindAttribute("ATTR_ID_ZK_TEST_NOT_IN_THE_SCHEMA"), 0);
    EXPECT_NE(ZkBindAttribute("ATTR_ID_ZKSAM_MARKER_NUM"), 0);
    // Every attribute of the layouts is one of the host's.
    const CZynFrameSegmentTextStruct* tables[] = {g_ZkSegmentsPC, g_ZkSegmentsHC, g_ZkSegmentsPN, g_ZkSegmentsDTL,
                                                  g_ZkSegmentsDtsUmts, g_ZkSegmentsDtsEvdo, g_ZkSegmentsPH,
                                                  g_ZkSegmentsIPF, g_ZkSegmentsHO};
    const int counts[] = {3, 5, 3, 3, 2, 1, 2, 2, 2};
    int bound = 0;
    for (size_t t = 0; t < std::size(tables); ++t)
        for (int r = 0; r < counts[t]; ++r)
            for (int f = 0; f < tables[t][r].FieldCount; ++f) {
                const ZynAttrId id = tables[t][r].Fields[f].AttributeId;
                if (id == 0) continue;
                ++bound;
                const CZynSchemaEntry* e = GetSchemaDefsDynamic()->GetSchemaEntry(id);
                ASSERT_NE(e, nullptr);
                EXPECT_FALSE(e->m_Dynamic) << e->m_Name;
            }
    EXPECT_GT(bound, 60);
}

TEST(ZkDxc51Device, ReadOnlyDataStateGetsTextAndNoValues) {
    Harness h(306);
    h.ds().SetReadOnly(true);
    for (const std::string& code : ZkCellTestBuilder::Dxc51Codes()) {
        const CZynExpandedMessage& e = h.Decode(ZkDxcLine::Record(code, 0, kTime));
        EXPECT_EQ(h.Writes(), 0u) << code;
        EXPECT_TRUE(Has(e.m_Detail, "Date: 2007/03/15")) << code;
    }
    const CZynExpandedMessage& pn = h.Decode(ZkCellTestBuilder::PnScanner(kTime, 283, 0));
    EXPECT_EQ(h.Writes(), 0u);
    EXPECT_TRUE(Has(pn.m_Detail, "(0) EcIo"));
}

}  // namespace
