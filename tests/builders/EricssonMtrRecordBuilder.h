// Single 64-byte Ericsson MTR records for driving the MTR decode device
// directly: byte 0 the record type, byte 1 the record format byte, words in
// the byte order the record will be read with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace mtrrec {

class Rec {
public:
    static constexpr size_t kSize = 64;

    Rec(uint8_t type, uint8_t formatByte, bool littleEndian) : m_LE(littleEndian) {
        m_Bytes.assign(kSize, 0);
        m_Bytes[0] = type;
        m_Bytes[1] = formatByte;
    }
    Rec& Byte(size_t off, uint8_t v) {
        if (off < m_Bytes.size()) m_Bytes[off] = v;
        return *this;
    }
    Rec& Bytes(size_t off, std::initializer_list<uint8_t> vs) {
        for (uint8_t v : vs) Byte(off++, v);
        return *this;
    }
    Rec& Word(size_t off, uint16_t v) {
        return m_LE ? Byte(off, v & 0xFF).Byte(off + 1, v >> 8) : Byte(off, v >> 8).Byte(off + 1, v & 0xFF);
    }
    Rec& Text(size_t off, const std::string& s) {
        for (char c : s) Byte(off++, static_cast<uint8_t>(c));
        return *this;
    }
    // A CGI in the record's form: MCC and MNC digits in three bytes, a spare
    // byte, LAC word, CI word.
    Rec& Cgi(size_t off, const char* mcc3, const char* mnc2, uint16_t lac, uint16_t ci) {
        auto d = [](char c) { return static_cast<uint8_t>(c - '0'); };
        Byte(off, static_cast<uint8_t>(d(mcc3[0]) | (d(mcc3[1]) << 4)));
        Byte(off + 1, d(mcc3[2]));
        Byte(off + 2, static_cast<uint8_t>(d(mnc2[0]) | (d(mnc2[1]) << 4)));
        return Word(off + 4, lac).Word(off + 6, ci);
    }
    // A 10-bit cell number as GetCellNumber reads it.
    Rec& CellNumber(size_t off, uint16_t n) {
        return Byte(off, n & 0xFF).Byte(off + 1, static_cast<uint8_t>(((n >> 8) & 1) | ((n & 0x200) ? 0x80 : 0)));
    }
    // Cell-translation entry i: cell number and its CGI.
    Rec& Translation(int i, uint16_t cell, const char* mcc3, const char* mnc2, uint16_t lac, uint16_t ci) {
        const size_t at = 4 + 12 * static_cast<size_t>(i);
        return CellNumber(at, cell).Cgi(at + 2, mcc3, mnc2, lac, ci);
    }
    const std::vector<uint8_t>& Data() const { return m_Bytes; }
    std::vector<uint8_t> Truncated(size_t n) const {
        return std::vector<uint8_t>(m_Bytes.begin(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(n < kSize ? n : kSize));
    }

private:
    std::vector<uint8_t> m_Bytes;
    bool m_LE;
};

}  // namespace mtrrec
