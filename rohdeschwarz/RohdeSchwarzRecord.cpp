#include "rohdeschwarz/RohdeSchwarzRecord.h"

#include <algorithm>

#include "CZynGenericHsMessage.h"
#include "ZynByteCursor.h"

namespace RohdeSchwarzRecord {

namespace {

// Mask words that lie whole inside the buffer from pos.
size_t WordsAvailable(size_t size, int pos) {
    if (pos < 0 || static_cast<size_t>(pos) >= size) return 0;
    return (size - static_cast<size_t>(pos)) / 2;
}

uint16_t WordAt(const uint8_t* data, size_t pos) {
    return static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
}

int PosAfter(int pos, size_t words) {
    return static_cast<int>(static_cast<int64_t>(pos) + 2 * static_cast<int64_t>(words));
}

}  // namespace

bool ReadHead(const uint8_t* data, size_t size, size_t offset, Head& head) {
    ZynByteCursor cur(data, size, offset);
    Head h;
    if (!cur.U16LE(h.m_Magic) || !cur.U16LE(h.m_Device) || !cur.U32LE(h.m_Length) || !cur.U16LE(h.m_Kind))
        return false;
    head = h;
    return true;
}

bool ReadHead(const CZynGenericHsMessage& msg, size_t offset, Head& head) {
    return ReadHead(msg.GetBuf(), msg.GetMsgLen(), offset, head);
}

int ReadFieldPresenceList(const uint8_t* data, size_t size, int pos, std::vector<int>& fields) {
    const size_t available = data ? WordsAvailable(size, pos) : 0;
    size_t words = 0;
    while (words < available) {
        const uint16_t w = WordAt(data, static_cast<size_t>(pos) + 2 * words);
        for (int k = 1; k <= 15; ++k)
            if (w & (1u << k)) fields.push_back(static_cast<int>(15 * words) + k);
        ++words;
        if (!(w & 1u)) break;
    }
    return PosAfter(pos, words);
}

int ReadFieldPresenceList(const CZynGenericHsMessage& msg, int pos, std::vector<int>& fields) {
    return ReadFieldPresenceList(msg.GetBuf(), msg.GetMsgLen(), pos, fields);
}

int ReadFieldPresenceArray(const uint8_t* data, size_t size, int pos, int* fields, int maxCount, int& count) {
    count = 0;
    if (maxCount < 1) maxCount = 1;
    const size_t available = (data && fields) ? WordsAvailable(size, pos) : 0;
    size_t words = 0;
    while (words < available) {
        const uint16_t w = WordAt(data, static_cast<size_t>(pos) + 2 * words);
        // count < maxCount here, so this word takes it to maxCount + 14 at most.
        for (int k = 1; k <= 15; ++k)
            if (w & (1u << k)) fields[count++] = static_cast<int>(15 * words) + k;
        ++words;
        if (!(w & 1u) || count >= maxCount) break;
    }
    return PosAfter(pos, words);
}

int ReadFieldPresenceArray(const CZynGenericHsMessage& msg, int pos, int* fields, int maxCount, int& count) {
    return ReadFieldPresenceArray(msg.GetBuf(), msg.GetMsgLen(), pos, fields, maxCount, count);
}

bool FileHeaderFieldSize(const uint8_t* data, size_t end, size_t pos, int field, uint64_t& size) {
    ZynByteCursor cur(data, end, pos);
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    uint8_t u8 = 0;
    auto n32 = [&](uint64_t per, uint64_t extra) {
        if (!cur.U32LE(u32)) return false;
        size = per * u32 + extra;
        return true;
    };
    auto n16At = [&](size_t at, uint64_t per, uint64_t extra) {
        if (!cur.Skip(at) || !cur.U16LE(u16)) return false;
        size = per * u16 + extra;
        return true;
    };
    switch (field) {
    case 1: case 4: case 9: case 24: size = 4; return true;
    case 5: case 6: case 11: size = 0; return true;
    case 7: size = 256; return true;
    case 13: size = 516; return true;
    case 18: size = 128; return true;
    case 2: return n32(48, 4);
    case 3: case 8: case 10: case 15: case 26: case 29: return n32(1, 0);
    case 12: return n32(68, 4);
    case 14: case 34: return n16At(0, 1, 0);
    case 16: case 21: return n32(32, 8);
    case 17: return n32(20, 8);
    case 19: return n32(1, 4);
    case 20:
        if (!cur.Skip(256) || !cur.U32LE(u32)) return false;
        size = static_cast<uint64_t>(u32) + 260;
        return true;
    case 22: case 32: return n16At(0, 2, 2);
    case 23: return n32(4, 4);
    case 25: return n32(8, 4);
    case 27: return n32(12, 4);
    case 28: return n32(260, 8);
    case 30: return n16At(0, 132, 8);
    case 31:
        if (!cur.U8(u8)) return false;
        size = 128ull * u8 + 4;
        return true;
    case 33: return n16At(2, 8, 4);
    default: size = 4; return true;  // 35 and above
    }
}

size_t FileHeaderAlignAfter(int field, int next) {
    if (field == 5 || field == 6) return 0;
    if (next == 0 || next < 7 || next == 11) return 4;
    return 8;
}

uint64_t FindNextHeaderIndexOffset(const uint8_t* data, size_t size, uint64_t filePos, uint32_t recordLength) {
    Head head;
    if (!ReadHead(data, size, 0, head) || head.m_Kind != KIND_FILE_HEADER) return 0;
    if (recordLength < kMinRecordSize) return 0;
    const size_t end = std::min<uint64_t>(size, head.m_Length);
    std::vector<int> fields;
    const int afterMask = ReadFieldPresenceList(data, end, static_cast<int>(kOffMask), fields);
    if (std::find(fields.begin(), fields.end(), 27) == fields.end()) return 0;

    ZynByteCursor cur(data, end, static_cast<size_t>(afterMask));
    if (!cur.AlignUp(4)) return 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const int field = fields[i];
        const size_t fieldPos = cur.Pos();
        uint64_t fieldSize = 0;
        if (!FileHeaderFieldSize(data, end, fieldPos, field, fieldSize)) return 0;
        if (field == 27) {
            // Entries that lie whole inside the record; a cut index gives what it holds.
            const uint64_t last = filePos + recordLength - 1;
            uint64_t best = last;
            const uint64_t n = (fieldSize - 4) / 12;
            const uint64_t room = (end - fieldPos - 4) / 12;
            const uint64_t count = std::min(n, room);
            for (uint64_t e = 0; e < count; ++e) {
                ZynByteCursor entry(data, end, fieldPos + 4 + 12 * e + 4);
                uint32_t t = 0;
                if (!entry.U32LE(t)) break;
                if (t > filePos && t < last && t < best) best = t;
            }
            return best;
        }
        if (fieldSize > cur.Remaining() || !cur.Skip(static_cast<size_t>(fieldSize))) return 0;
        const int next = i + 1 < fields.size() ? fields[i + 1] : 0;
        const size_t align = FileHeaderAlignAfter(field, next);
        // The rounding of a field that ends at the trailer may reach past it; the walk only needs field 27.
        if (align && !cur.AlignUp(align)) return 0;
    }
    return 0;
}

uint64_t FindNextHeaderIndexOffset(const CZynGenericHsMessage& msg, uint64_t filePos, uint32_t recordLength) {
    return FindNextHeaderIndexOffset(msg.GetBuf(), msg.GetMsgLen(), filePos, recordLength);
}

}  // namespace RohdeSchwarzRecord
