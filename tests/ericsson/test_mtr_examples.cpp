// The example MTR files load with the reader of their extension, and every
// record the decoder shows gets a title: header, trace header, cell
// translation, events and measurements.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "filestream/LoadSession.h"

namespace {

class Titles : public veyra::IOutputSink {
public:
    void OnMessage(const veyra::DecodedMessage& m) override { titles.push_back(m.m_Expanded->m_Title); }
    std::vector<std::string> titles;
};

std::map<std::string, int> Count(const std::vector<std::string>& titles, size_t from) {
    std::map<std::string, int> n;
    for (size_t i = from; i < titles.size(); ++i) ++n[titles[i]];
    return n;
}

}  // namespace

TEST(MtrExamples, BinaryAndHexDumpExamplesDecode) {
    struct Case {
        const char* file;
        size_t messages;
        size_t shownFrom;
    } cases[] = {{"examples/ericsson_mtr_small.bin", 29, 0},  // the first pass is stored, not shown
                 {"examples/ericsson_mtr_small.MTR", 29, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Titles sink;
        veyra::LoadOptions o;
        o.m_Path = std::string(ZYN_SOURCE_DIR) + "/" + c.file;
        veyra::LoadSession s(o, &sink);
        const veyra::LoadResult r = s.Run();
        ASSERT_EQ(r.m_Code, ZYS_OK) << r.m_Error;
        EXPECT_EQ(r.m_ReaderName, "Ericsson GSM MTR");
        ASSERT_EQ(sink.titles.size(), c.messages);
        for (size_t i = 0; i < c.shownFrom; ++i) EXPECT_TRUE(sink.titles[i].empty()) << i;
        const std::map<std::string, int> n = Count(sink.titles, c.shownFrom);
        EXPECT_EQ(n.at("Admin Record"), 1);
        EXPECT_EQ(n.at("Admin Record (Type 2)"), 1);
        EXPECT_EQ(n.at("Cell Translation"), 1);
        EXPECT_EQ(n.at("Event Report"), 6);
        EXPECT_EQ(n.at("Measurement"), 20);
        EXPECT_EQ(n.count(""), 0u);
    }
}
