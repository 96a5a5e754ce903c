// Bounded reading of a record's bytes.
//
// Every read checks the bytes that remain; a read past the end fails (gives
// false) and reads nothing. Once a read fails the cursor stays failed, so a
// walk can read several fields and test Ok() once.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

class ZynByteCursor {
public:
    ZynByteCursor(const uint8_t* data, size_t size) : m_Data(data), m_Size(data ? size : 0) {}
    ZynByteCursor(const uint8_t* data, size_t size, size_t pos) : ZynByteCursor(data, size) { Seek(pos); }

    size_t Pos() const { return m_Pos; }
    size_t Size() const { return m_Size; }
    size_t Remaining() const { return m_Pos <= m_Size ? m_Size - m_Pos : 0; }
    bool Ok() const { return !m_Failed; }
    bool Failed() const { return m_Failed; }
    bool Has(size_t n) const { return !m_Failed && Remaining() >= n; }
    const uint8_t* Data() const { return m_Data; }
    const uint8_t* Here() const { return m_Data + m_Pos; }

    // Moves to an absolute position (at most the end).
    bool Seek(size_t pos) {
        if (m_Failed || pos > m_Size) return Fail();
        m_Pos = pos;
        return true;
    }
    bool Skip(size_t n) {
        if (!Has(n)) return Fail();
        m_Pos += n;
        return true;
    }
    // Rounds the position up to a multiple of n counted from base.
    bool AlignUp(size_t n, size_t base = 0) {
        if (m_Failed || n == 0) return !m_Failed;
        if (m_Pos < base) return Fail();
        size_t rel = m_Pos - base;
        size_t up = (rel + n - 1) / n * n;
        return Seek(base + up);
    }

    bool U8(uint8_t& v) { return Raw(&v, 1); }
    bool I8(int8_t& v) { return Raw(&v, 1); }
    bool U16LE(uint16_t& v) { return LE(v); }
    bool U32LE(uint32_t& v) { return LE(v); }
    bool U64LE(uint64_t& v) { return LE(v); }
    bool I16LE(int16_t& v) { return LE(v); }
    bool I32LE(int32_t& v) { return LE(v); }
    bool I64LE(int64_t& v) { return LE(v); }
    bool U16BE(uint16_t& v) { return BE(v); }
    bool U32BE(uint32_t& v) { return BE(v); }
    bool U64BE(uint64_t& v) { return BE(v); }
    bool I16BE(int16_t& v) { return BE(v); }
    bool I32BE(int32_t& v) { return BE(v); }
    bool I64BE(int64_t& v) { return BE(v); }
    bool FloatLE(float& v) { uint32_t u; if (!LE(u)) return false; std::memcpy(&v, &u, 4); return true; }
    bool DoubleLE(double& v) { uint64_t u; if (!LE(u)) return false; std::memcpy(&v, &u, 8); return true; }
    bool FloatBE(float& v) { uint32_t u; if (!BE(u)) return false; std::memcpy(&v, &u, 4); return true; }
    bool DoubleBE(double& v) { uint64_t u; if (!BE(u)) return false; std::memcpy(&v, &u, 8); return true; }

    // Reads n bytes.
    bool Bytes(void* out, size_t n) { return Raw(out, n); }
    // A fixed-width text of n bytes, cut at its first NUL.
    bool FixedText(std::string& out, size_t n) {
        if (!Has(n)) return Fail();
        const char* p = reinterpret_cast<const char*>(m_Data + m_Pos);
        size_t len = 0;
        while (len < n && p[len] != '\0') ++len;
        out.assign(p, len);
        m_Pos += n;
        return true;
    }

    // Peeks without moving; false when the bytes are not there (does not fail the cursor).
    bool PeekU8(uint8_t& v, size_t offset = 0) const {
        if (m_Failed || Remaining() <= offset) return false;
        v = m_Data[m_Pos + offset];
        return true;
    }

private:
    bool Fail() { m_Failed = true; return false; }
    bool Raw(void* out, size_t n) {
        if (!Has(n)) return Fail();
        if (n) std::memcpy(out, m_Data + m_Pos, n);
        m_Pos += n;
        return true;
    }
    template <class T>
    bool LE(T& v) {
        uint8_t b[sizeof(T)];
        if (!Raw(b, sizeof(T))) return false;
        uint64_t u = 0;
        for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<uint64_t>(b[i]) << (8 * i);
        v = static_cast<T>(u);
        return true;
    }
    template <class T>
    bool BE(T& v) {
        uint8_t b[sizeof(T)];
        if (!Raw(b, sizeof(T))) return false;
        uint64_t u = 0;
        for (size_t i = 0; i < sizeof(T); ++i) u = (u << 8) | b[i];
        v = static_cast<T>(u);
        return true;
    }

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
    bool m_Failed = false;
};
