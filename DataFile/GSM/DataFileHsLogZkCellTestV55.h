// Reader of ZK CellTest DXC logs of version 5.5 and later ("ZKCellTest DXC V5.5"):
// one stream per device recorded in the log, found by the stream key that each
// record carries (the phone ID for handsets, the channel for scanners).
//
// The key of a record is given by one function, StreamKeyOf, both to the probe
// that describes the streams and to every message read, so that a message goes
// to the stream its record described. The key travels in the message code (16
// bits); keys beyond that range are refused by the probe with a log line, and
// their records reach no stream.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "DataFile/GSM/DataFileHsLogZkCellTestV51.h"

class CDataFileHsLogZkCellTestV55 : public CDataFileHsLogZkCellTestV51 {
public:
    // What a record code does for the stream discovery.
    enum : int16_t {
        kKindDescribed = 0,        // a record of a stream described by other records ("AL" excepted)
        kKindScannerMarker = 1,    // the one generic scanner stream, key 0
        kKindDataTesting = 251     // marks its stream as one with data-testing records
        // any other value: the device type of the stream the record's key describes
    };
    // Stream-type flag bits of the descriptions (the low and high halves of the second flag word).
    static constexpr uint32_t kFlagUmtsA = 0x200000;
    static constexpr uint32_t kFlagUmtsB = 0x400 | 0x800;
    static constexpr uint32_t kFlagLteB = 0x2000;
    static constexpr uint32_t kFlagDataTestingA = 0x4000000;

    // 0 with one stream description per key; 1001 cannot open; 1004 not a DXC
    // log of version 5.5 or later, or too few data records; 221 no start time.
    ZysRetc ReadFileInfo(const char* path) override;
    // The V5.1 reader's message, with the record's stream key as message code
    // and the stream of that key as the message's stream.
    ZysRetc ReadNextMessage(CZynGenericHsMessage& msg, int32_t msgNumber) override;
    // True when the line has a comma and the text before it is a record code of the table.
    bool IsDataRecord(std::string_view line) override;
    // A message whose key has no stream reaches none (it is not given to the only stream).
    ZysRetc ProcessMsgDataIntoStream(int64_t filePos, CZynGenericHsMessage& msg) override;

    // The stream kind of a record code; false when the code is not in the table.
    static bool LookupRecordKind(std::string_view code, int16_t& kind);
    // The stream key of a record line from its stream kind: "PN" (kind 320)
    // the channel of field 22 (UMTS and CDMA PN scanners) or of field 14 (LTE
    // scanner: field 27 holds "L" and no "U"); "RG" and "RX" (kind 323) the
    // channel of field 14 + 100; every other code the phone ID of field 5.
    static int64_t StreamKeyOf(int16_t kind, const zkcelltest::ZkLineFields& fields);

    // Found by the probe: device type of each stream key.
    const std::map<int32_t, int16_t>& GetStreamTypeByKey() const { return m_StreamTypeByKey; }

private:
    std::map<int32_t, int16_t> m_StreamTypeByKey;
    bool m_ScannerMarkerSeen = false;
    // Stream kind of the line IsDataRecord last accepted.
    int16_t m_LastKind = 0;
    // Stream id of each key that fits the message code (key + 32768), -1 for none.
    std::vector<int16_t> m_StreamIdByKey;
};
