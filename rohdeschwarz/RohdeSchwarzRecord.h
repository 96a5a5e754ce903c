// The record format of Rohde & Schwarz measurement files.
//
// One record, little-endian throughout:
//   +0  u16 magic 0xAFFE
//   +2  u16 device number
//   +4  u32 total record length in bytes (head, presence mask, fields and trailer)
//   +8  u16 record kind
//   +10 u16 presence-mask words, then the present fields in ascending field number
//   last: a u32 trailer equal to the record length
// A record stands at the start of a raw message or, embedded, at an offset
// inside another record; positions below are byte offsets into the buffer
// that holds the record (the message), never relative to the record.
//
// Presence mask: bit 0 of a word says that another word follows; bit k (1 to
// 15) of word i (from 0) says that field 15 * i + k is present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CZynGenericHsMessage;

namespace RohdeSchwarzRecord {

constexpr uint16_t kMagic = 0xAFFE;
constexpr size_t kOffDevice = 2;
constexpr size_t kOffLength = 4;
constexpr size_t kOffKind = 8;
constexpr size_t kOffMask = 10;
constexpr size_t kHeadSize = 10;     // magic, device, length, kind
constexpr size_t kTrailerSize = 4;
constexpr size_t kMinRecordSize = kHeadSize + 2 + kTrailerSize;  // one mask word, no field

// Record kinds this unit knows by name.
enum Kind : uint16_t {
    KIND_TEXT_MESSAGE = 100,
    KIND_GPS_START_TIME = 101,
    KIND_TEXT_STRING = 102,
    KIND_TSMU_RESULT = 271,
    KIND_GPS_INFORMATION = 1000,
    KIND_LOGBOOK_ENTRY = 1107,
    KIND_FILE_HEADER = 1300,
    KIND_CONTAINER = 1301,
    KIND_DQA_DATA_TESTING = 2204,
    KIND_TRIGGER_POINT = 2206,
    KIND_SQA_RESULT = 2208,
    KIND_SQA_SETTINGS = 2210,
    KIND_QOS_KPI = 2214,
    KIND_VQA = 2215,
    KIND_VQA_CMD = 2216,
    KIND_IP_TRACER = 2220,
    KIND_TRIGGER = 6000
};

// The field-number limit callers of ReadFieldPresenceArray pass, and the room
// their array must have: the limit is tested only between mask words, so the
// word that reaches it can add up to 14 numbers more.
constexpr int kFieldPresenceMax = 75;
constexpr int kFieldPresenceRoom = kFieldPresenceMax + 14;

// The head of a record.
struct Head {
    uint16_t m_Magic = 0;
    uint16_t m_Device = 0;
    uint32_t m_Length = 0;
    uint16_t m_Kind = 0;
};

// Reads the head of the record at offset; false when the buffer does not hold
// its ten bytes. Nothing is checked beyond that (magic and length are the caller's).
bool ReadHead(const uint8_t* data, size_t size, size_t offset, Head& head);
bool ReadHead(const CZynGenericHsMessage& msg, size_t offset, Head& head);

// Appends the present field numbers, in ascending order, of the mask whose
// first word is at pos. Reads only whole words inside the buffer (none when
// pos lies outside it) and stops after a word whose bit 0 is clear. Gives the
// position after the last word read.
int ReadFieldPresenceList(const uint8_t* data, size_t size, int pos, std::vector<int>& fields);
int ReadFieldPresenceList(const CZynGenericHsMessage& msg, int pos, std::vector<int>& fields);

// Same reading into fields[], with count set to the numbers stored. It also
// stops after a word that brought count to maxCount or more; the test is made
// only between words, so up to maxCount + 14 numbers are stored and fields[]
// must have room for that many (kFieldPresenceRoom for kFieldPresenceMax).
// A maxCount below 1 is taken as 1.
int ReadFieldPresenceArray(const uint8_t* data, size_t size, int pos, int* fields, int maxCount, int& count);
int ReadFieldPresenceArray(const CZynGenericHsMessage& msg, int pos, int* fields, int maxCount, int& count);

// For a file-header record (kind 1300) at the start of the buffer, found in
// the file at position filePos with length recordLength: walks its fields up
// to the record offset index (field 27) and gives the smallest indexed file
// offset t with filePos < t < filePos + recordLength - 1, or
// filePos + recordLength - 1 when none lies in between. Gives 0 when the
// record is not a file header, has no field 27, or its fields up to the index
// do not lie inside the buffer.
uint64_t FindNextHeaderIndexOffset(const uint8_t* data, size_t size, uint64_t filePos, uint32_t recordLength);
uint64_t FindNextHeaderIndexOffset(const CZynGenericHsMessage& msg, uint64_t filePos, uint32_t recordLength);

// The file-header field walk, shared by the file-header decoder and
// FindNextHeaderIndexOffset. The first field starts at the first multiple of 4
// after the mask.
// Size of field `field` whose first byte is at pos, from the counts it holds;
// false when a byte the size is taken from lies at or beyond end.
bool FileHeaderFieldSize(const uint8_t* data, size_t end, size_t pos, int field, uint64_t& size);
// Rounding after a field: 0 (none), 4 or 8; next is the next field number, 0 after the last.
size_t FileHeaderAlignAfter(int field, int next);

}  // namespace RohdeSchwarzRecord
