// The MTR decode device behind the binary reader: the first pass only keeps
// what later records need, so on the committing pass an event can name a
// cell whose translation comes later in the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders/EricssonMtrBuilder.h"
#include "builders/TempFile.h"
#include "filestream/LoadSession.h"
#include "services/CellSearch.h"

namespace {

struct Seen {
    std::string title, detail;
    int32_t msgClass;
};

class Sink : public veyra::IOutputSink {
public:
    void OnMessage(const veyra::DecodedMessage& m) override {
        msgs.push_back({m.m_Expanded->m_Title, m.m_Expanded->m_Detail, m.m_Expanded->m_MsgClass});
    }
    std::vector<Seen> msgs;
};

TEST(MtrDeviceLoad, CommitPassUsesTranslationsFromLaterRecords) {
    const mtrb::Date d;
    mtrb::Record event = mtrb::Timed(11, 140, d, 1, 0);
    event.Word(28, 0xFFFF, 140).Word(30, 5, 140).Set(20, 1).Set(12, 1).Set(62, 2);
    std::vector<mtrb::Record> recs = {
        mtrb::Header(140, d),
        event,
        mtrb::CellTranslation({{5, "234", "08", 100, 6699}}, 140),
    };
    // The reader's probe looks at ten records.
    for (uint16_t i = 0; i < 7; ++i) recs.push_back(mtrb::Measurement(i, 140));
    const std::string file = mtrb::BinaryFile(recs);
    TempFile f(file, "bin");

    veyra::CellDatabase cells;
    TempFile csv("MCC,MNC,LAC,CI,SiteName\n234,8,100,6699,Alpha\n", "csv");
    std::string error;
    ASSERT_TRUE(veyra::LoadCellFile(csv.Path(), cells, error)) << error;

    Sink sink;
    veyra::LoadOptions o;
    o.m_Path = f.Path();
    o.m_Cells = &cells;
    veyra::LoadSession s(o, &sink);
    const veyra::LoadResult r = s.Run();
    ASSERT_EQ(r.m_Code, ZYS_OK) << r.m_Error;
    EXPECT_EQ(r.m_ReaderName, "Ericsson GSM MTR");
    // Both passes are stored; the first pass's results are not kept, so only
    // the committing pass reaches the output.
    EXPECT_EQ(r.m_Streams.at(0).m_Messages, 20u);
    ASSERT_EQ(sink.msgs.size(), 10u);
    EXPECT_EQ(sink.msgs[0].title, "Admin Record");
    EXPECT_EQ(sink.msgs[1].title, "Event Report");
    EXPECT_EQ(sink.msgs[1].msgClass, 149);
    EXPECT_NE(sink.msgs[1].detail.find("   Target Cell: 234-08-100-6699\r\n"), std::string::npos)
        << sink.msgs[1].detail;
    EXPECT_EQ(sink.msgs[2].title, "Cell Translation");
    EXPECT_EQ(sink.msgs[2].detail, "Cell 5: 234-08-100-6699\n");
}

}  // namespace
