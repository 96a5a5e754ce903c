// The example Rohde & Schwarz file: `veyra info` lists its streams, and a load
// with the Rohde & Schwarz device types registered decodes its position and
// text records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "filestream/LoadSession.h"
#include "builders/RunVeyra.h"

namespace {

const std::string kExample = ZYN_SOURCE_DIR "/examples/rohdeschwarz_small.cmd";

TEST(RsExample, InfoListsTheStreamsWithTypesAndMessageCounts) {
    int status = 0;
    const std::string out = RunVeyra("info \"" + kExample + "\"", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("reader: Rohde & Schwarz GSM\n"), std::string::npos) << out;
    EXPECT_NE(out.find("start: 2020-01-01 12:00:00.000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("streams: 2\n"), std::string::npos) << out;
    // Handset: the opening and final headers, 7 positions, 5 of its texts.
    EXPECT_NE(out.find("stream 0: device type 1120, "), std::string::npos) << out;
    EXPECT_NE(out.find(", 14 messages"), std::string::npos) << out;
    // Scanner: headers, positions and its 3 texts.
    EXPECT_NE(out.find("stream 1: device type 1110, "), std::string::npos) << out;
    EXPECT_NE(out.find(", 12 messages"), std::string::npos) << out;
}

class Titles : public veyra::IOutputSink {
public:
    void OnMessage(const veyra::DecodedMessage& m) override {
        titles.push_back(std::to_string(m.m_StreamId) + ":" + m.m_Expanded->m_Title);
        if (m.m_X != ZYN_NO_POSITION) ++withPosition;
    }
    std::vector<std::string> titles;
    int withPosition = 0;
};

TEST(RsExample, DecodesPositionAndTextRecords) {
    veyra::LoadOptions o;
    o.m_Path = kExample;
    Titles sink;
    veyra::LoadSession session(o, &sink);
    const veyra::LoadResult r = session.Run();
    ASSERT_EQ(r.m_Code, ZYS_OK) << r.m_Error;
    auto count = [&](const std::string& t) {
        int n = 0;
        for (const std::string& s : sink.titles) n += s == t;
        return n;
    };
    EXPECT_EQ(count("0:GPS Information"), 7);
    EXPECT_EQ(count("1:GPS Information"), 7);
    EXPECT_EQ(count("0:Text String"), 5);
    EXPECT_EQ(count("1:Text String"), 3);
    EXPECT_EQ(count("0:File Header"), 1);
    // Six of the seven positions have a fix, in both streams.
    EXPECT_EQ(sink.withPosition, 12);
}

}  // namespace
