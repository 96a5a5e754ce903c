// Reader of Ericsson GSM MTR recordings printed as a hexadecimal dump
// ("Ericsson GSM MTR", extension "MTR").
//
// Each "FILE DUMP" section is one recording (one stream of device type 151);
// its blocks of hex lines, each closed by "END OF BLOCK", are cut into 64-byte
// MTR records. Every record is timed by the record-time rule, the index is
// sorted by time and every record is handed to the first stream as a message
// of the 64 record bytes and one zero byte.
//
// The index keeps, per record, its time, the position of its block in the file,
// its index within the block, its record number and a copy of its 64 bytes (in
// pages of 4096 records), so that filling the stream in time order and
// ReadMessage never go back to the text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CDataFile.h"
#include "CZynFile.h"
#include "CZynMilliSecAbsTime.h"

class CDataFileCallTraceGSMEricsson : public CDataFile {
public:
    static constexpr int16_t kDeviceType = 151;
    static constexpr size_t kMaxLine = 8192;
    static constexpr size_t kMaxBlockBytes = 2000;
    static constexpr size_t kMaxRecordsPerBlock = 16;
    static constexpr size_t kRecordSize = 64;
    static constexpr int kProbeMaxLines = 5000;
    static constexpr int kProbeCountedLines = 19;
    static constexpr int kProbeBlocksPerSection = 32;

    // One block's records: up to 16 records of 64 bytes.
    struct Block {
        uint8_t bytes[kMaxBlockBytes];
        size_t size = 0;          // bytes gathered
        size_t records = 0;       // whole records (at most 16)
        const uint8_t* Record(size_t i) const { return bytes + i * kRecordSize; }
    };

    // One index entry.
    struct Entry {
        int64_t timeMs;      // relative to the first stream's start
        int64_t blockPos;    // file position where the block's reading began
        int32_t number;      // running record number
        uint32_t index;      // record index within the block
        uint32_t slot;       // where the record's bytes are kept
    };

    // Parses one line into buf at pos (bytes added only on 0): 0 bytes added,
    // 1100 not a data line (or it would overflow the block), 1101 "END OF BLOCK",
    // 1103 a foreign character among the bytes.
    static ZysRetc ParseHexLine(const std::string& line, uint8_t* buf, size_t& pos, size_t limit = kMaxBlockBytes);

    // Reads the lines of one block from the file: 0 with the block (at least
    // one record), 307 at the end of the file, 1102 at a "FILE DUMP" line.
    static ZysRetc ReadHexBlock(CZynFile& file, Block& block);

    ZysRetc Init(const char* path, const char* options) override;
    // 0 with one stream description; 1001 cannot open; 1004 not a hex MTR dump;
    // 1003 no section holds a record.
    ZysRetc ReadFileInfo(const char* path) override;
    // Re-reads the message at index position (as handed to the stream): 0; 1004
    // when the position is out of range or the block cannot be read again.
    ZysRetc ReadMessage(CZynGenericHsMessage& msg, int64_t position, int32_t msgNumber,
                        const CZynMilliSecAbsTime& absTime, int64_t relTimeMs, double x, double y,
                        bool flag) override;

    const std::vector<Entry>& GetIndex() const { return m_Index; }

    // Time state of the load scan (kept over the whole file).
    struct TimeState {
        int64_t base = 0;          // B
        int64_t lastUntimed = 0;   // L
        int64_t prevCounter = 0;   // P
        int64_t leastTimed = 0;    // M
        bool untimed = true;       // U
    };
    // Time of one record by the load rule; timed gives whether the record
    // carries its own time (relMs: its offset from the first stream's start).
    static int64_t NextRecordTime(TimeState& st, bool timed, int64_t relMs, int32_t counter, uint8_t type);
    // Sorts entries by time, then block position, then index within the block.
    static void SortIndex(std::vector<Entry>& index);

private:
    ZysRetc ScanFile(bool probe, CZynMilliSecAbsTime& earliest);
    ZysRetc FillStream();
    // Keeps a copy of a record; gives its slot.
    uint32_t KeepRecord(const uint8_t* rec);
    const uint8_t* KeptRecord(uint32_t slot) const;
    void MakeMessage(CZynGenericHsMessage& msg, const uint8_t* rec, int32_t number, int64_t timeMs) const;

    std::vector<Entry> m_Index;
    unsigned m_FormatVersion = 0;
    int64_t m_DataStart = 0;
    Block m_Block;              // block of the scan
    static constexpr size_t kPageRecords = 4096;
    std::vector<std::unique_ptr<uint8_t[]>> m_Pages;  // kept records
    size_t m_Kept = 0;
};
