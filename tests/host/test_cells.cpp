// The cell database: the CSV cell file and the look-ups by global identity and channel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "builders/TempFile.h"
#include "services/CellSearch.h"

namespace {

std::string Property(const IZydCellRef* cell, const char* name) {
    std::string v;
    return cell && cell->GetProperty(name, v) ? v : "(none)";
}

class Cells : public testing::Test {
protected:
    void Load(const std::string& csv) {
        m_File = std::make_unique<TempFile>(csv, "csv");
        std::string error;
        ASSERT_TRUE(veyra::LoadCellFile(m_File->Path(), m_Db, error)) << error;
    }
    std::string LoadError(const std::string& csv) {
        m_File = std::make_unique<TempFile>(csv, "csv");
        std::string error;
        EXPECT_FALSE(veyra::LoadCellFile(m_File->Path(), m_Db, error));
        EXPECT_NE(error.find(m_File->Path()), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        return error;
    }
    std::unique_ptr<TempFile> m_File;
    veyra::CellDatabase m_Db;
};

TEST_F(Cells, QuotedFieldsAndLookUpByGlobalIdentity) {
    Load("MCC,MNC,LAC,CI,BCCH,BSIC,SiteName,Lat,Lon,GSM_SiteIDForCell,Antenna \"type\"\r\n"
         "262,1,100,1001,50,23,\"North, Tower \"\"A\"\"\",52.5,13.4,S1,\"multi\r\nline\"\r\n"
         "262,1,100,1002,51,24,South,52.4,13.3,S2,plain\r\n"
         "\r\n"
         "262,2,100,1001,50,25,Other net,,,S3,\r\n");
    ASSERT_EQ(m_Db.Size(), 3u);

    const IZydCellRef* a = m_Db.FindCellByGlobalId(262, 1, 100, 1001);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetSiteName(), "North, Tower \"A\"");
    EXPECT_EQ(a->GetSectorHandle(), 0);
    EXPECT_DOUBLE_EQ(a->GetY(), 52.5);
    EXPECT_DOUBLE_EQ(a->GetX(), 13.4);
    EXPECT_EQ(Property(a, "BCCH"), "50");
    EXPECT_EQ(Property(a, "bsic"), "23");
    EXPECT_EQ(Property(a, "GSM_SiteIDForCell"), "S1");
    EXPECT_EQ(Property(a, "SiteName"), "North, Tower \"A\"");
    EXPECT_EQ(Property(a, "ANTENNA \"TYPE\""), "multi\r\nline");
    EXPECT_EQ(Property(a, "NoSuchColumn"), "(none)");

    const IZydCellRef* other = m_Db.FindCellByGlobalId(262, 2, 100, 1001);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetSectorHandle(), 2);  // the blank line is no row
    EXPECT_EQ(other->GetX(), ZYN_NO_POSITION);
    EXPECT_EQ(Property(other, "Antenna \"type\""), "(none)");  // empty field

    EXPECT_EQ(m_Db.FindCellByGlobalId(262, 1, 100, 9999), nullptr);
    EXPECT_EQ(m_Db.FindCellByGlobalId(262, 1, 101, 1001), nullptr);
}

TEST_F(Cells, LookUpByChannelColourCodeAndPosition) {
    Load("ARFCN,BSIC,Site,Latitude,Longitude\n"
         "60,10,First,48.0,11.0\n"
         "60,11,Second,48.0,11.5\n"
         "60,10,Third,49.0,11.0\n"
         "61,,NoBsic,,\n"
         "60,10,Unplaced,,\n"
         "63,1,West,60.0,10.0\n"
         "63,1,NorthEast,60.9,11.0\n");
    struct Case {
        const char* name;
        int32_t channel, colourCode;
        double x, y;
        const char* site;  // null: none found
    };
    const Case cases[] = {
        {"any colour, anywhere: the first", 60, -1, ZYN_NO_POSITION, ZYN_NO_POSITION, "First"},
        {"colour code picks", 60, 11, ZYN_NO_POSITION, ZYN_NO_POSITION, "Second"},
        {"nearest of the same colour", 60, 10, 11.0, 48.9, "Third"},
        {"nearest of any colour", 60, -1, 11.4, 48.0, "Second"},
        // One degree of longitude at 60 degrees north is half a degree of latitude.
        {"longitude counts less far north", 63, -1, 11.0, 60.0, "West"},
        {"only x given: anywhere", 60, 10, 11.0, ZYN_NO_POSITION, "First"},
        {"no such colour", 60, 12, ZYN_NO_POSITION, ZYN_NO_POSITION, nullptr},
        {"no such channel", 62, -1, ZYN_NO_POSITION, ZYN_NO_POSITION, nullptr},
        {"a cell without colour code", 61, -1, 11.0, 48.0, "NoBsic"},
        {"without colour code it cannot match one", 61, 0, ZYN_NO_POSITION, ZYN_NO_POSITION, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IZydCellRef* cell = m_Db.FindCellByChannel(c.channel, c.colourCode, c.x, c.y);
        if (!c.site) {
            EXPECT_EQ(cell, nullptr);
            continue;
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetSiteName(), c.site);
        EXPECT_EQ(Property(cell, "SiteName"), c.site);  // the other name of the Site column
        EXPECT_EQ(Property(cell, "BCCH"), std::to_string(c.channel));
    }
    // No global identity columns: nothing is found by identity.
    EXPECT_EQ(m_Db.FindCellByGlobalId(0, 0, 0, 0), nullptr);
}

TEST_F(Cells, BadFilesAreOneLineNamingFileAndLine) {
    struct Case {
        const char* name;
        const char* csv;
        const char* expectInError;
    };
    const Case cases[] = {
        {"empty", "", "no header row"},
        {"only blank lines", "\n\r\n", "no header row"},
        {"no known column", "a,b,c\n1,2,3\n", "known column"},
        {"bad CI", "MCC,MNC,LAC,CI\n262,1,100,1001\n262,1,100,x7\n", "CI \"x7\" is not a number (%s, line 3)"},
        {"bad MCC after a quoted line break", "SiteName,MCC,MNC,LAC,CI\n\"two\nlines\",262,1,1,1\nok,2x,1,1,1\n",
         "MCC \"2x\" is not a number (%s, line 4)"},
        {"bad LAC", "MCC,MNC,LAC,CI\n262,1,1.5,3\n", "LAC \"1.5\" is not a number"},
        {"bad BCCH", "BCCH\nabc\n", "BCCH \"abc\" is not a number"},
        {"bad latitude", "BCCH,Lat,Lon\n1,north,3\n", "Lat \"north\" is not a number"},
        {"unclosed quote", "SiteName,BCCH\nok,1\n\"open,2\n", "quoted field is not closed (%s, line 3)"},
        {"text after a quote", "SiteName,BCCH\n\"a\"b,1\n", "text follows a closing quote (%s, line 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever was loaded before is kept.
        Load("BCCH,SiteName\n7,Kept\n");
        const std::string error = LoadError(c.csv);
        std::string expect = c.expectInError;
        const size_t at = expect.find("%s");
        if (at != std::string::npos) expect.replace(at, 2, m_File->Path());
        EXPECT_NE(error.find(expect), std::string::npos) << error;
        const IZydCellRef* kept = m_Db.FindCellByChannel(7, -1, ZYN_NO_POSITION, ZYN_NO_POSITION);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetSiteName(), "Kept");
    }
    std::string error;
    EXPECT_FALSE(veyra::LoadCellFile("/nonexistent/zyn/cells.csv", m_Db, error));
    EXPECT_NE(error.find("/nonexistent/zyn/cells.csv"), std::string::npos) << error;
}

TEST_F(Cells, RowsWithoutAGlobalIdentityAreStillFoundByChannel) {
    Load("\xEF\xBB\xBFmcc,mnc,lac,ci,bcch,bsic\n"
         "262,1,,,70,5\n"     // identity incomplete
         " 262 ,1,5,6,71,\n"  // blanks around numbers are fine
         "262,1,5,7\n");      // short row: no channel
    ASSERT_EQ(m_Db.Size(), 3u);
    const IZydCellRef* c = m_Db.FindCellByChannel(70, 5, ZYN_NO_POSITION, ZYN_NO_POSITION);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetSectorHandle(), 0);
    EXPECT_EQ(m_Db.FindCellByGlobalId(262, 1, 0, 0), nullptr);
    ASSERT_NE(m_Db.FindCellByGlobalId(262, 1, 5, 6), nullptr);
    EXPECT_EQ(m_Db.FindCellByGlobalId(262, 1, 5, 6)->GetSectorHandle(), 1);
    ASSERT_NE(m_Db.FindCellByGlobalId(262, 1, 5, 7), nullptr);
    EXPECT_EQ(Property(m_Db.FindCellByGlobalId(262, 1, 5, 7), "BCCH"), "(none)");
    EXPECT_EQ(m_Db.FindCellByChannel(0, -1, ZYN_NO_POSITION, ZYN_NO_POSITION), nullptr);
}

}  // namespace
