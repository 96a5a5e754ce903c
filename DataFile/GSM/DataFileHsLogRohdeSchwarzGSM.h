// Reader of Rohde & Schwarz measurement files ("Rohde & Schwarz GSM", "cmd"
// and "rscmd").
//
// A file is a sequence of self-describing records written by several
// measurement devices at once (RohdeSchwarzRecord.h gives the framing). The
// first record is a File Header with the table of recorded devices; each
// device becomes a stream (or, for a multi-channel scanner, one stream per
// channel). The load first indexes every record by time (small reads of the
// heads, masks and time fields only), then reads the records whole in time
// order and routes each one into its stream or streams.
//
// Stream ids: device d (0-based position in the device table, device number
// d + 1) has id d; a scanner device d with two or more channels has the ids
// 100 + 100 d + j for its channels j.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CDataFile.h"

class CDataFileHsLogRohdeSchwarzGSM : public CDataFile {
public:
    // One entry of the record index: 12 bytes. The time is the key time (the
    // running maximum, or an embedded record's own time); the file offset has
    // 48 bits (so files over 4 GiB load); m_Embedded is 0 for a top-level
    // record, else 1 + the device number of the container it was found in.
    struct IndexKey {
        uint32_t m_Time = 0;
        uint32_t m_OffLo = 0;
        uint16_t m_OffHi = 0;
        uint16_t m_Embedded = 0;

        IndexKey() = default;
        IndexKey(uint32_t time, uint64_t offset, uint16_t embedded = 0)
            : m_Time(time), m_OffLo(static_cast<uint32_t>(offset)), m_OffHi(static_cast<uint16_t>(offset >> 32)),
              m_Embedded(embedded) {}
        uint64_t Offset() const { return (static_cast<uint64_t>(m_OffHi) << 32) | m_OffLo; }
    };
    // Time first, then offset, both as unsigned numbers.
    static bool IndexKeyLess(const IndexKey& a, const IndexKey& b) {
        if (a.m_Time != b.m_Time) return a.m_Time < b.m_Time;
        return a.Offset() < b.Offset();
    }

    // What the second pass learns from one mobile's record.
    struct MobileInfo {
        std::string m_Name;
        uint32_t m_Chipset = 0;
        int32_t m_Partner = 0;
    };

    // Largest record accepted; a longer length is taken as a corrupted head.
    static constexpr uint32_t kMaxRecordLength = 64u << 20;
    // Channels one scanner device can have: its ids 100 + 100 d + j must not
    // reach the next device's.
    static constexpr size_t kMaxScannerChannels = 100;

    CDataFileHsLogRohdeSchwarzGSM();
    ~CDataFileHsLogRohdeSchwarzGSM() override;

    ZysRetc Init(const char* path, const char* options) override;
    ZysRetc ProcessMsgDataIntoStream(int64_t filePos, CZynGenericHsMessage& msg) override;
    ZysRetc ReadFileInfo(const char* path) override;
    ZysRetc ReadNextMessage(CZynGenericHsMessage& msg, int32_t msgNumber) override;
    ZysRetc CreateScannerSubstreams() override;
    bool IsMessageInLoadTime(const CZynGenericHsMessage& msg) override;

    // Fills the record index from the open data file (the load empties it
    // again as it reads the records). 0 when the walk reached
    // the end of the file cleanly; otherwise the walk met a fault (a head
    // without the magic, an impossible length, a record cut short) and the
    // result says what: ZYS_NOT_THIS_FORMAT or ZYS_END_OR_LENGTH. Whatever was
    // indexed before a fault stays, and a fault in the middle resumes from the
    // final File Header's offset index when there is one.
    ZysRetc BuildRecordIndex();

    // Second-pass readers over the record that starts at offset r of the buffer.
    static MobileInfo ReadMobileInfoFromGsmMob(const uint8_t* data, size_t size, size_t r);
    static MobileInfo ReadMobileInfoFromCdmaMessage(const uint8_t* data, size_t size, size_t r);
    static MobileInfo ReadMobileInfoFromContainer(const uint8_t* data, size_t size, size_t r);
    static std::vector<std::string> ReadPnScannerChannels(const uint8_t* data, size_t size);
    static std::vector<std::string> ReadSweepChannels(const uint8_t* data, size_t size);
    static std::vector<std::string> ReadSpectrumChannels(const uint8_t* data, size_t size);
    // Channel index of a scanner record, or -1.
    static int32_t GetScannerChannelOffset(const CZynGenericHsMessage& msg);

    // Device typing by the device's name and record kind (the first two tables
    // of the probe): the type code, or -1 when neither table gives one. star
    // tells that the name row adds the extra handset flag for kind 1100;
    // byName that the name gave the type.
    static int32_t TypeByName(const std::string& name, int32_t kind, bool& star);
    static int32_t TypeByKind(int32_t kind, bool& setName, bool& secondPass, bool& mobile);

    // Read-only views for the host and tests.
    const std::deque<IndexKey>& GetRecordIndex() const { return m_RecordIndex; }
    const std::vector<int32_t>& GetDeviceToStream() const { return m_DeviceToStream; }
    const std::map<int32_t, int32_t>& GetChannelCounts() const { return m_ChannelCounts; }
    int32_t GetLoadSpeedDefault() const { return m_LoadSpeedDefault; }
    bool GetAutoPlmnStreams() const { return m_AutoPlmnStreams; }
    uint16_t GetHeaderCode() const { return m_HeaderCode; }

private:
    struct Device {
        std::string m_Name;
        int32_t m_Kind = 0;
        int32_t m_DescPos = -1;   // position of its stream description in the file information
        bool m_DescribedByKind = false;
    };

    ZysRetc ProbeFail(ZysRetc code);
    void RunSecondPass(std::vector<Device>& devices, bool anyDqa, std::set<int32_t>& dqaSet,
                       std::set<int32_t>& qualitySet, std::set<int32_t>& mobiles, bool& paired);
    CDataStreamInfo* DescriptionOf(const std::vector<Device>& devices, size_t d);
    CDataStreamInfo* DescriptionWithId(int32_t id);
    void AddDescription(std::vector<Device>& devices, size_t d, const CDataStreamInfo& info);
    ZysRetc AddToStream(int32_t id, int64_t filePos, const CZynGenericHsMessage& msg);
    void LogTrace(const std::string& text);

    int32_t m_LoadSpeedDefault = 0;
    bool m_AutoPlmnStreams = false;
    uint16_t m_HeaderCode = 0;
    std::vector<int32_t> m_DeviceToStream;
    int32_t m_LastTimeMs = 0;
    std::map<int32_t, int32_t> m_ChannelCounts;
    // Sorted by IndexKeyLess once built. A deque grows in small blocks, so
    // building it never holds two copies of a large index.
    std::deque<IndexKey> m_RecordIndex;
    int32_t m_PendingEmbedded = 0;           // set by Init for ReadNextMessage: 1 + container's device
};
