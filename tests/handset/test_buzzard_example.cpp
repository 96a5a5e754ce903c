// The example Buzzard export: it is what the builder writes, `veyra info`
// and `veyra decode` read it, and its handset lines decode to their reports
// with the layer-3 messages named.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "builders/BuzzardBuilder.h"
#include "builders/RunVeyra.h"
#include "filestream/LoadSession.h"

namespace {

const std::string kExample = ZYN_SOURCE_DIR "/examples/rotadata_small.BUZ";

TEST(BuzzardExample, IsTheBuildersExample) {
    std::ifstream in(kExample, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), BuzzardBuilder::ExampleSmall())
        << "regenerate examples/rotadata_small.BUZ from BuzzardBuilder::ExampleSmall()";
}

class Titles : public veyra::IOutputSink {
public:
    void OnMessage(const veyra::DecodedMessage& m) override {
        titles.push_back(m.m_Expanded->m_Title);
        classes.push_back(m.m_Expanded->m_MsgClass);
        if (m.m_NoDevice) ++noDevice;
    }
    std::vector<std::string> titles;
    std::vector<int> classes;
    int noDevice = 0;
};

TEST(BuzzardExample, DecodesTheReportsWithTheirLayer3Messages) {
    veyra::LoadOptions o;
    o.m_Path = kExample;
    Titles sink;
    veyra::LoadSession session(o, &sink);
    const veyra::LoadResult r = session.Run();
    ASSERT_EQ(r.m_Code, ZYS_OK) << r.m_Error;
    EXPECT_EQ(r.m_ReaderName, "Rotadata Buzzard");
    ASSERT_EQ(r.m_Streams.size(), 1u);
    EXPECT_EQ(r.m_Streams[0].m_DeviceType, 83);
    EXPECT_EQ(sink.noDevice, 0);
    EXPECT_EQ(sink.titles.size(), 37u);  // every line but the header and the comment
    const std::set<std::string> got(sink.titles.begin(), sink.titles.end());
    const char* const expected[] = {
        "Test Mode",
        "Allowed serving cells",
        "False Measurement",
        "Idle: BCCH: 62, RxLev: -65",
        "L3 DL RR System Information Type 3 (BCCH: 62)",
        "L3 DL RR Paging: Paging Request Type 1",
        "PathLoss: BCCH: 62, C1: 25",
        "Aircom Idle: BCCH: 62, BSIC: 07, RxLev: -65",
        "Aircom CellIDInfo: 234-15-1234-5678",
        "L3 UL RR Channel Request",
        "L3 DL RR Immediate Assignment",
        "L3 DL RR IGNORED Immediate Assignment",
        "L3 UL MM CM Service Request",
        "L3 DL RR Ciphering Mode Command",
        "L3 UL CC Setup",
        "L3 DL RR Assignment Command",
        "Dedicated: RxLevFull: -70, RxQualFull: 0",
        "L3 UL RR Measurement Report",
        "Aircom Dedicated, BCCH: 62, TCH: 70, BSIC: 07",
        "L3 DL RR Channel Release",
        "Aircom RF Scan",
    };
    for (const char* t : expected) EXPECT_TRUE(got.count(t)) << t;
    for (const std::string& t : sink.titles) EXPECT_FALSE(t.empty());
}

TEST(BuzzardExample, CommandLineInfoAndDecode) {
    int status = 0;
    const std::string info = RunVeyra("info \"" + kExample + "\"", status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("reader: Rotadata Buzzard\n"), std::string::npos) << info;
    EXPECT_NE(info.find("start: 2004-06-21 10:00:00.000\n"), std::string::npos) << info;
    EXPECT_NE(info.find("device type 83, device \"Sagem DualBand\""), std::string::npos) << info;

    const std::string out = RunVeyra("decode --quiet \"" + kExample + "\"", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("] L3 UL MM CM Service Request\n"), std::string::npos);
    EXPECT_NE(out.find(" ARFCN: 62\tRxLev: -45 dBm\n"), std::string::npos);
    EXPECT_NE(out.find("ATTR_ID_SCAN_LOG_FREQ_STR[62] = \"~_for_ARFCN_62\" (stream)"), std::string::npos);
}

}  // namespace
