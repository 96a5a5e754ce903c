// The module frame: application object, registrations and shared attribute bindings.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "CDataFile.h"
#include "CZynDecodeDevice.h"
#include "IZynDataStateListener.h"
#include "IZynSchemaAccessor.h"
#include "attributes/ZydSharedAttributes.h"
#include "module/Zyd4GSMApp.h"
#include "module/ZydRegistration.h"
#include "zkcelltest/ZkCellTestShared.h"

namespace {

TEST(ModuleFrame, ApplicationObjectStartedWithItsObjectModule) {
    EXPECT_TRUE(theApp.IsStarted());
    EXPECT_TRUE(_Module.IsInitialised());
}

TEST(ModuleFrame, DeviceTypeCodesAreUniqueAcrossTheModule) {
    std::map<int16_t, int> seen;
    for (const auto& r : GetDecodeDeviceFactory().GetRegistrations()) ++seen[r.m_Info.DeviceTypeCode];
    for (const auto& [code, n] : seen) EXPECT_EQ(n, 1) << "device type " << code << " registered " << n << " times";
    for (const auto& r : GetDecodeDeviceFactory().GetRegistrations()) {
        EXPECT_NE(r.m_Create, nullptr) << r.m_Info.DeviceTypeCode;
        EXPECT_TRUE(r.m_Info.StreamTypeFlags & 0x10000000) << r.m_Info.DeviceTypeCode;
    }
}

TEST(ModuleFrame, EveryReaderRegistersAnExtensionAndAName) {
    for (const auto& r : GetDataFileFactory().GetRegistrations()) {
        EXPECT_FALSE(r.m_Name.empty());
        EXPECT_FALSE(r.m_Extensions.empty()) << r.m_Name;
        EXPECT_NE(r.m_Create, nullptr) << r.m_Name;
        EXPECT_TRUE(r.m_Flag);
        EXPECT_EQ(r.m_Value, 3) << r.m_Name;
    }
}

TEST(SharedAttributes, EveryNameIsBoundToTheSchemasIdentifier) {
    ASSERT_EQ(g_ZydSharedAttributeCount, 308);
    std::set<ZynAttrId> ids;
    std::set<std::string> names;
    for (int i = 0; i < g_ZydSharedAttributeCount; ++i) {
        const char* name = g_ZydSharedAttributeNames[i];
        ZynAttrId id = GetSchemaDefsDynamic()->GetAttributeId(name);
        EXPECT_NE(id, 0) << name;
        EXPECT_TRUE(GetSchemaDefsDynamic()->FindEntry(name) != nullptr && !GetSchemaDefsDynamic()->FindEntry(name)->m_Dynamic)
            << name << " is not in the host's attribute table";
        ids.insert(id);
        names.insert(name);
    }
    EXPECT_EQ(ids.size(), 308u);
    EXPECT_EQ(names.size(), 308u);
    // A few bound globals against the schema (a second binding of a name gives the same identifier).
    EXPECT_EQ(ATTR_ID_GSM_SERVRXLEVFULL, ZydBindAttribute("ATTR_ID_GSM_SERVRXLEVFULL"));
    EXPECT_EQ(ATTR_ID_IncomingCI, ZydBindAttribute("ATTR_ID_IncomingCI"));
    EXPECT_EQ(ATTR_ID_ZKSAM_VCB_SD_SET, ZydBindAttribute("ATTR_ID_ZKSAM_VCB_SD_SET"));
    EXPECT_NE(ATTR_ID_GSM_SERVRXLEVFULL, ATTR_ID_GSM_SERVRXLEVSUB);
}

TEST(SharedReaderPieces, SegmentBitsRemain) {
    struct Case { size_t bytes; int32_t bit; bool remain; };
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {1, 7, true}, {1, 8, false}, {4, 31, true},
                          {4, 32, false}, {4, -1, true}, {0, -1, true}};
    for (const Case& c : cases) {
        CZynGenericHsMessage msg;
        msg.AllocMsgBuf(c.bytes);
        EXPECT_EQ(SegmentBitsRemain(c.bit, nullptr, msg), c.remain) << c.bytes << " bytes, bit " << c.bit;
    }
}

class RecordingFile : public CDataFile {
public:
    explicit RecordingFile(ZysRetc probe) : m_Probe(probe) {}
    ZysRetc ReadFileInfo(const char*) override {
        m_FileInfo.Clear();
        m_FileInfo.AddStreamInfo(CDataStreamInfo(1, CZynMilliSecAbsTime(2026, 1, 1, 0, 0, 0)));
        return m_Probe;
    }
    ZysRetc ReadNextMessage(CZynGenericHsMessage& msg, int32_t) override {
        ++m_Reads;
        if (m_Reads > 3) return ZYS_END_OR_LENGTH;
        msg.SetContent("x");
        if (m_Reads == 2) return ZYS_SKIP;
        return ZYS_OK;
    }
    ZysRetc m_Probe;
    int m_Reads = 0;
};

TEST(SharedReaderPieces, InitThenProcessFile) {
    char path[] = "/tmp/zyn_init_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        CZynRefPtr<RecordingFile> f(new RecordingFile(ZYS_NOT_THIS_FORMAT));
        EXPECT_EQ(InitThenProcessFile(*f, path, ""), ZYS_NOT_THIS_FORMAT);
        EXPECT_EQ(f->m_Reads, 0);
    }
    {
        CZynRefPtr<RecordingFile> f(new RecordingFile(ZYS_OK));
        EXPECT_EQ(InitThenProcessFile(*f, path, ""), ZYS_OK);
        EXPECT_EQ(f->m_Reads, 4);
        ASSERT_EQ(f->GetNumDataStreams(), 1u);
        EXPECT_EQ(f->GetDataStream(0)->GetNumMessages(), 2u);  // the skipped record is not stored
    }
    {
        CZynRefPtr<RecordingFile> f(new RecordingFile(ZYS_OK));
        EXPECT_EQ(InitThenProcessFile(*f, "/nonexistent/zyn", ""), ZYS_CANNOT_OPEN);
        EXPECT_EQ(f->m_Reads, 0);
    }
    unlink(path);
}

}  // namespace
