// The ZK SAM decode device: record kinds, field access, the records it
// renders and the values it writes, through the host's load of SAM logs.
#include <gtest/gtest.h>

#include "builders/TempFile.h"
#include "builders/ZkCellTestBuilder.h"
#include "zkcelltest/CZynDecodeHsMultiTechZKCellTest.h"
#include "zkcelltest/ZkLoad.h"

namespace {

using Device = CZynDecodeHsMultiTechZKCellTest;
using zktest::Capture;
using zktest::Message;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Loads a SAM log of 20 system-mode records followed by the given lines and
// gives the messages of those lines.
std::vector<Message> DecodeLines(const std::vector<std::string>& lines) {
    ZkCellTestBuilder b;
    // The 20 filler records take the first 20 places in the capture and are cut off by position.
    // The count here, the size check and the begin() + 20 below must change together.
    b.SamDate(3, 15, 7).SamFill(20, 10, 0, 0);
    for (const std::string& l : lines) b.Line(l);
    TempFile f(b.Text(), "TXT");
    Capture cap;
    veyra::LoadResult r = zktest::Load(f.Path(), cap);
    // These are EXPECTs because ASSERT returns without a value, which a function that returns a
    // vector cannot do.
    EXPECT_EQ(r.m_Code, ZYS_OK) << r.m_Error;
    EXPECT_EQ(r.m_ReaderName, "ZKCellTest SAM");
    // With fewer than 20 messages begin() + 20 would point past the end. The empty result then
    // fails the caller's check of the size.
    if (cap.msgs.size() < 20) return {};
    return std::vector<Message>(cap.msgs.begin() + 20, cap.msgs.end());
}

Message DecodeLine(const std::string& line) {
    std::vector<Message> m = DecodeLines({line});
    EXPECT_EQ(m.size(), 1u);
    // An empty Message stands in when nothing was decoded, so the caller can go on reading it; the
    // failure is already recorded.
    return m.empty() ? Message() : m[0];
}

TEST(ZkSamDevice, ClassifiesEveryLineAndShowsTheUnrenderedKinds) {
    struct Case {
        const char* line;
        int kind;
        const char* title;
        int msgClass;
    };
    // The last three rows have no title of their own: the kind number goes into the title and they
    // share class 167. ZZ is not a known code and falls to kind 15.
    const Case cases[] = {
        {"SS,10,01,00,AMPS", 2, "System Mode", 111},
        {"MK,10,01,00,4", 3, "Marker", 106},
        {"GP,10,01,00,4807.038,N,01131.000,E,7,1.2,90,50", 4, "GPS Data", 101},
        {"CN,10,01,00,334,45,1,2", 5, "Select Ch. Data", 110},
        {"CA,10,01,00,334,45,2", 6, "Control Ch. Coverage: System A", 99},
        {"CB,10,01,00,334,45,2", 7, "Control Ch. Coverage: System B", 100},
        {"VA,10,01,00,1,nm,2,70,3,4", 8, "Voice Ch. Coverage: System A", 102},
        {"VB,10,01,00,1,nm,2,70,3,4", 9, "Voice Ch. Coverage: System B", 103},
        {"IA,10,01,00,L,12", 10, "Interference: System A", 104},
        {"IB,10,01,00,U,12", 11, "Interference: System B", 105},
        {"PH,10,01,00,1,cell,300", 12, "Voice Ch. Info.", 107},
        {"PE,10,01,00,Released", 14, "Call Ended", 109},
        {"PC,10,01,00,1,2", 19, "MsgTypeCode: 19", 167},
        {"HO,10,01,00,1,2", 35, "MsgTypeCode: 35", 167},
        {"ZZ,10,01,00,1,2", 15, "MsgTypeCode: 15", 167},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The kind is checked twice, once from the static call on the bare line and once as the
        // message code that a full load writes, so the two paths cannot drift apart.
        EXPECT_EQ(Device::ClassifyRecord(c.line), c.kind);
        const Message m = DecodeLine(c.line);
        EXPECT_EQ(m.title, c.title);
        EXPECT_EQ(m.msgClass, c.msgClass);
        EXPECT_EQ(m.Get("ATTR_ID_MSG_CODE[0]"), std::to_string(c.kind));
        EXPECT_EQ(m.Get("ATTR_ID_MSG_GROUP[0]"), "0");
    }
    // Three-letter codes are compared with their comma too.
    EXPECT_EQ(Device::ClassifyRecord("IPC,1"), 23);
    EXPECT_EQ(Device::ClassifyRecord("SPF,1"), 34);
    // IPG differs from IPC in its last letter and a lone S is not SS, so both fall to kind 15; a
    // match on the first letters alone would be wrong.
    EXPECT_EQ(Device::ClassifyRecord("IPG,1"), 15);
    EXPECT_EQ(Device::ClassifyRecord("S"), 15);
}

TEST(ZkSamDevice, CommaFieldsCountTheLastCharacterAsASeparator) {
    struct Case {
        const char* line;
        int n;
        const char* field;
    };
    // Field 0 is the code. An empty field between two commas reads "n/a", while a field past the
    // end reads as empty text, so the two can be told apart. In "PC,1,2," the last character
    // closes field 2 and stays in it, which gives "2,", and field 3 is empty.
    const Case cases[] = {
        {"PC,1,2,3,,9", 0, "PC"}, {"PC,1,2,3,,9", 3, "3"}, {"PC,1,2,3,,9", 4, "n/a"},
        {"PC,1,2,3,,9", 5, "9"},  {"PC,1,2,3,,9", 6, ""},  {"PC,1,2,", 2, "2,"},
        {"PC,1,2,", 3, ""},       {"", 0, ""},             {"X", 0, "X"},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::GetCommaField(c.line, c.n), c.field) << c.line << " " << c.n;
    // The result is the number of commas less the second argument: 6 - 3 = 3. It is not held at
    // zero, so "CA" gives 0 - 3 = -3, and code that loops or divides by it must keep it signed.
    EXPECT_EQ(Device::CountFieldsAfter("CA,1,2,3,4,5,6", 3), 3);
    EXPECT_EQ(Device::CountFieldsAfter("CA", 3), -3);
}

TEST(ZkSamDevice, SystemModeMarkerAndSelectChannelText) {
    // Data begins at field 4. The second SS line stops at field 3 and so gives no text at all. The
    // CN line holds nine data fields, read in groups of four: two rows come out and the lone 99 is
    // dropped.
    std::vector<Message> m = DecodeLines(
        {"SS,10,01,00,AMPS,A,,1", "SS,10,01,01", "MK,10,01,02,17", "CN,10,01,03,334,45,1,2,335,50,0,3,99"});
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].detail, "X: AMPS, A, n/a, 1");
    EXPECT_EQ(m[1].detail, "");
    EXPECT_EQ(m[2].detail, "Marker Number: 17\r\n");
    // The log holds signal strength without its sign, and the device puts the minus in front: 45
    // becomes -45.
    EXPECT_EQ(m[3].detail, "Chan\tRSSI (dBm)\tSAT\tDCC\r\n334\t-45\t\t1\t2\r\n335\t-50\t\t0\t3\r\n");
}

TEST(ZkSamDevice, ControlChannelCoverageGroupsOfThree) {
    // Seven data fields: two whole groups, the seventh field is not used.
    const Message a = DecodeLine("CA,10,01,00,334,45,2,335,60,3,336");
    // The index in brackets is the number of the group, so 334, 45, 2 go to [0] and 335, 60, 3 to
    // [1].
    EXPECT_EQ(a.Get("ATTR_ID_ZKSAM_CCA_CH_SET[0]"), "334");
    EXPECT_EQ(a.Get("ATTR_ID_ZKSAM_CCA_RSSI_SET[0]"), "-45");
    EXPECT_EQ(a.Get("ATTR_ID_ZKSAM_CCA_DCC_SET[0]"), "2");
    EXPECT_EQ(a.Get("ATTR_ID_ZKSAM_CCA_RSSI_SET[1]"), "-60");
    EXPECT_FALSE(a.Wrote("ATTR_ID_ZKSAM_CCA_CH_SET[2]"));
    EXPECT_EQ(a.detail, "Chan\tRSSI (dBm)\tDCC\r\n334\t-45\t\t2\r\n335\t-60\t\t3\r\n");
    const Message b = DecodeLine("CB,10,01,00,400,70,1");
    EXPECT_EQ(b.Get("ATTR_ID_ZKSAM_CCB_CH_SET[0]"), "400");
    // A CB line fills the CCB values and must leave those of system A alone, although both kinds
    // have the same layout.
    EXPECT_FALSE(b.Wrote("ATTR_ID_ZKSAM_CCA_CH_SET[0]"));
}

TEST(ZkSamDevice, VoiceChannelCoverageGroupsOfSix) {
    const Message m = DecodeLine("VB,10,01,00,1,north,2,70,3,4,5,south,6,80,7,8");
    // The second group is 5, south, 6, 80, 7, 8, in the order group, name, SAT, RSSI, SD and
    // number of channels. The name shows up in the text checked last.
    EXPECT_EQ(m.Get("ATTR_ID_ZKSAM_VCB_GRP_SET[1]"), "5");
    EXPECT_EQ(m.Get("ATTR_ID_ZKSAM_VCB_SAT_SET[1]"), "6");
    EXPECT_EQ(m.Get("ATTR_ID_ZKSAM_VCB_RSSI_SET[1]"), "-80");
    EXPECT_EQ(m.Get("ATTR_ID_ZKSAM_VCB_SD_SET[0]"), "3");
    EXPECT_EQ(m.Get("ATTR_ID_ZKSAM_VCB_NUM_CH_SET[0]"), "4");
    EXPECT_TRUE(Has(m.detail, "5\tsouth\t6\t-80\t\t7\t8\r\n")) << m.detail;
}

TEST(ZkSamDevice, InterferenceEntriesOfTwelveFieldsFollowEachOther) {
    // The first seven fields describe the serving side after L or U and the C/I figure: set, name,
    // channel, RSSI and SAT. The last five give the interferer in the same order, so 335, 75 and 2
    // are fields ten to twelve.
    const std::string e1 = "L,12,1,cellA,334,60,1,2,cellB,335,75,2";
    const std::string e2 = "U,9,3,cellC,400,65,0,4,cellD,401,80,1";
    std::vector<Message> m = DecodeLines({"IA,10,01,00," + e1 + "," + e2, "IB,10,01,01," + e2, "IA,10,01,02,L,12,1"});
    ASSERT_EQ(m.size(), 3u);
    // The values come from the first entry; the interferer's channel, RSSI and SAT.
    EXPECT_EQ(m[0].Get("ATTR_ID_ZKSAM_IA_LU[0]"), "0");
    EXPECT_EQ(m[0].Get("ATTR_ID_ZKSAM_IA_C2I[0]"), "12");
    EXPECT_EQ(m[0].Get("ATTR_ID_ZKSAM_IA_CHAN[0]"), "335");
    EXPECT_EQ(m[0].Get("ATTR_ID_ZKSAM_IA_RSSI[0]"), "-75");
    EXPECT_EQ(m[0].Get("ATTR_ID_ZKSAM_IA_SAT[0]"), "2");
    const std::string header =
        "L/U\tC/I (dB)\tSet\tName\tChan\tRSSI (dBm)\tSAT\tiSet\tiName\tiChan\tiRSSI (dBm)\tiSAT\r\n";
    // Both entries appear in the text, although the values come from the first alone. An IA row
    // has a space after the C/I figure, "12 " before the tabs, and an IB row has none, so one
    // shared row format would break one of the two expectations.
    EXPECT_EQ(m[0].detail, header + "L\t12 \t\t1\tcellA\t334\t-60\t\t1\t2\tcellB\t335\t-75\t\t2\r\n" +
                               "U\t9 \t\t3\tcellC\t400\t-65\t\t0\t4\tcellD\t401\t-80\t\t1\r\n");
    EXPECT_EQ(m[1].Get("ATTR_ID_ZKSAM_IB_LU[0]"), "1");
    EXPECT_EQ(m[1].Get("ATTR_ID_ZKSAM_IB_CHAN[0]"), "401");
    EXPECT_EQ(m[1].detail, header + "U\t9\t\t3\tcellC\t400\t-65\t\t0\t4\tcellD\t401\t-80\t\t1\r\n");
    // Without a whole entry: the header line, no value.
    EXPECT_FALSE(m[2].Wrote("ATTR_ID_ZKSAM_IA_LU[0]"));
    EXPECT_EQ(m[2].detail, header);
}

// A voice-channel line with its fields from field 4, or from 12 with eight
// leading fields more (19 commas or more).
std::string Ph(int channel, bool longForm = false, const std::string& ts = "1", const std::string& st = "2") {
    std::string line = "PH,10,02,00,";
    if (longForm) line += "a,b,c,d,e,f,g,h,";
    // In the short form the cell is field 4, the channel 6, TS 7, SAT 8, DVCC 9, RSSI 10, power
    // level 11, BER 12 and ST 13. Fields 14 to 17 describe the originating control channel. The
    // expectations of the tests below rest on these places.
    line += "5,cellX," + std::to_string(channel) + "," + ts + ",S1,12," + "70,3,0.5," + st + ",333,2,60,1";
    return line;
}

TEST(ZkSamDevice, VoiceChannelInfoValuesAndText) {
    std::vector<Message> m = DecodeLines({Ph(300), Ph(301, true), Ph(302, false, "", "")});
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].Get("ATTR_ID_ANALOG_CHANNEL[0]"), "300");
    EXPECT_EQ(m[0].Get("ATTR_ID_ANALOG_RSSI[0]"), "-70");
    EXPECT_EQ(m[0].Get("ATTR_ID_ANALOG_SIGNAL_TONE[0]"), "2");
    EXPECT_EQ(m[0].Get("ATTR_ID_ANALOG_POWER_ATTEN[0]"), "3");
    // The line carries no transmit power; the device works it out, here 24 dBm for power level 3.
    // The value is written as "24" while the text shows "24.0".
    EXPECT_EQ(m[0].Get("ATTR_ID_ANALOG_TX_POWER[0]"), "24");
    EXPECT_EQ(m[0].Get("ATTR_ID_ZKSAM_DVCC[0]"), "12");
    EXPECT_EQ(m[0].Get("ATTR_ID_ZKSAM_BER[0]"), "0.5");
    EXPECT_EQ(m[0].detail,
              "Cell: 5, Cell Name: cellX, Channel: 300, TS: 1,\r\n"
              "SAT: S1, DVCC: 12, RSSI: -70 dBm, Power Level: 3, Tx Power: 24.0 dBm, BER: 0.5, ST: 2\r\n"
              "Originating Control Ch: 333, DCC: 2, RSSI: -60 dBm, Flag: 1\r\n");
    // 26 commas: the fields start at 12.
    EXPECT_EQ(m[1].Get("ATTR_ID_ANALOG_CHANNEL[0]"), "301");
    // No TS and no ST: neither DVCC, BER nor the signalling values.
    EXPECT_EQ(m[2].Get("ATTR_ID_ANALOG_CHANNEL[0]"), "302");
    EXPECT_FALSE(m[2].Wrote("ATTR_ID_ZKSAM_DVCC[0]"));
    EXPECT_FALSE(m[2].Wrote("ATTR_ID_ANALOG_SIGNAL_TONE[0]"));
    EXPECT_TRUE(Has(m[2].detail, "TS: n/a,")) << m[2].detail;
    // A line of 18 commas reads its fields from 4.
    EXPECT_EQ(Device::CountFieldsAfter(Ph(300), 0), 17);
    // Ph gives 17 commas and the added ",x" makes 18, the longest line still read in the short
    // form. One comma more would move every field by eight places.
    const Message m18 = DecodeLine(Ph(303) + ",x");
    EXPECT_EQ(m18.Get("ATTR_ID_ANALOG_CHANNEL[0]"), "303");
}

TEST(ZkSamDevice, CallStateFollowsVoiceChannelAndCallEndedRecords) {
    // The lines must share one log, because the result of each depends on those before it. The
    // first 300 starts the call, the second changes nothing, and 305 is a handoff. PE ends the
    // call, so 310 starts a new one and is no handoff, although the channel differs from 305.
    std::vector<Message> m = DecodeLines({Ph(300), Ph(300), Ph(305), "PE,10,03,00,Released", Ph(310),
                                          "PE,10,03,10,a,b,c,d,e,f,g,h,Dropped"});
    ASSERT_EQ(m.size(), 6u);
    struct Want {
        const char* inCall;
        const char* handoff;
    };
    // "(none)" is what Get gives for a value the message did not write. The empty fourth entry
    // holds the place of the PE record, and its null pointers must not be compared, so the loop
    // below leaves out index 3.
    const Want want[] = {{"1", "(none)"}, {"(none)", "(none)"}, {"(none)", "1"}, {}, {"1", "(none)"}};
    for (size_t i : {0u, 1u, 2u, 4u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m[i].Get("ATTR_ID_ANALOG_IN_CALL[0]"), want[i].inCall);
        EXPECT_EQ(m[i].Get("ATTR_ID_ANALOG_HANDOFF[0]"), want[i].handoff);
        EXPECT_EQ(m[i].Get("ATTR_ID_ANALOG_CHAN_MODE[0]"), "2");
    }
    EXPECT_EQ(m[3].Get("ATTR_ID_ANALOG_CALL_RELEASED[0]"), "1");
    EXPECT_EQ(m[3].Get("ATTR_ID_ANALOG_CHAN_MODE[0]"), "1");
    // This line has four commas and its text is field 4, directly after the time fields.
    EXPECT_EQ(m[3].detail, "Released\r\n");
    // Seven commas or more: the text is field 12.
    EXPECT_EQ(m[5].detail, "Dropped\r\n");
}

TEST(ZkSamDevice, GpsPositionHemispheresAndValues) {
    struct Case {
        const char* ns;
        const char* ew;
        double lat, lon;
    };
    // Positions come as degrees and minutes run together: 4807.038 is 48 degrees and 7.038
    // minutes, or 48.1173, and 01131.500 is 11 degrees and 31.5 minutes, or 11.525.
    const double lat = 48 + 7.038 / 60, lon = 11 + 31.5 / 60;
    // Only the capitals S and W turn the sign; the small letters leave the position in the north
    // and east.
    const Case cases[] = {{"N", "E", lat, lon}, {"S", "W", -lat, -lon}, {"s", "w", lat, lon}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ns);
        const Message m = DecodeLine(std::string("GP,10,01,00,4807.038,") + c.ns + ",01131.500," + c.ew +
                                     ",7,1.25,90.5,50.25");
        // y carries the latitude and x the longitude.
        EXPECT_NEAR(m.y, c.lat, 1e-9);
        EXPECT_NEAR(m.x, c.lon, 1e-9);
        EXPECT_EQ(m.Get("ATTR_ID_LOCATION_NUM_SAT[0]"), "7");
        EXPECT_EQ(m.Get("ATTR_ID_LOCATION_HEADING[0]"), "90.5");
        EXPECT_EQ(m.Get("ATTR_ID_LOCATION_SPEED_KPH[0]"), "50.25");
        EXPECT_TRUE(Has(m.detail, "Heading: 90.50 (deg), Speed: 50.25 (km/h)\r\n")) << m.detail;
        // The text shows one decimal of the PDOP. 1.25 is exact in binary and lies halfway, and
        // rounding to the even digit gives 1.2.
        EXPECT_TRUE(Has(m.detail, "Number of Satellite(s): 7, PDOP: 1.2\r\n")) << m.detail;
    }
}

TEST(ZkSamDevice, PublishesItsMessageClassesAfterTheBaseOnes) {
    CZynDeviceTypeInfo info;
    ASSERT_TRUE(GetDecodeDeviceFactory().GetDeviceTypeInfo(24, info));
    EXPECT_EQ(info.DeviceName, "ZKSAM");
    EXPECT_EQ(info.MakerName, "ZKCellTest");
    EXPECT_EQ(info.StreamTypeFlags, 0x10002200u);
    std::unique_ptr<CZynDecodeDevice> device = GetDecodeDeviceFactory().Create(24);
    ASSERT_TRUE(device);
    CZynMsgClassInfoArray classes;
    device->GetSupportedMsgClassInfo(classes);
    // This has to be an ASSERT, since index 14 is read below and a shorter array would be read
    // past its end.
    ASSERT_EQ(classes.size(), 15u);
    EXPECT_EQ(classes[1].m_Name, "Ctrl Ch.A Coverage");
    // Class 108 is published although no line in the classification test above yields it, so the
    // list cannot be rebuilt from that table.
    EXPECT_EQ(classes[3].m_ClassId, 108);
    EXPECT_EQ(classes[3].m_Colour, 0x800000u);
    EXPECT_EQ(classes[14].m_Name, "Others");
    EXPECT_EQ(classes[14].m_ClassId, 167);
}

TEST(ZkSamDevice, ReadOnlyReDecodeBuildsTheTextAndWritesNothing) {
    ZkCellTestBuilder b;
    b.SamDate(3, 15, 7).SamFill(20, 10, 0, 0).Line("CA,10,01,00,334,45,2");
    TempFile f(b.Text(), "TXT");
    veyra::LoadOptions o;
    o.m_Path = f.Path();
    o.m_Decode = false;
    Capture none;
    // The session is given the address of the capture, which is declared first and so outlives it.
    // The session itself must stay alive, because ReDecode works on what Run has loaded.
    veyra::LoadSession s(o, &none);
    ASSERT_EQ(s.Run().m_Code, ZYS_OK);
    Capture one;
    // The filler records take indexes 0 to 19, so the CA line is message 20.
    ASSERT_EQ(s.ReDecode(0, 20, one), ZYS_OK);
    ASSERT_EQ(one.msgs.size(), 1u);
    EXPECT_EQ(one.msgs[0].title, "Control Ch. Coverage: System A");
    EXPECT_TRUE(Has(one.msgs[0].detail, "334\t-45\t\t2\r\n"));
    // The same kind of line writes channel, RSSI and DCC values in a normal load; here only the
    // title and the text may come out.
    EXPECT_TRUE(one.msgs[0].writes.empty());
}

}  // namespace
