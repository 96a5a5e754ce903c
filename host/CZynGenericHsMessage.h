// One raw message of a stream, as a reader cuts it from a log file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ZynTypes.h"

// Message directions.
enum : int32_t { ZYN_DIR_UNKNOWN = -1, ZYN_DIR_DOWNLINK = 0, ZYN_DIR_UPLINK = 1 };

class CZynGenericHsMessage {
public:
    CZynGenericHsMessage() = default;

    // Sets the bytes whole (a copy).
    void SetContent(const void* data, size_t length);
    void SetContent(const std::string& text) { SetContent(text.data(), text.size()); }
    // Sets a text line whole (a copy) with a NUL after it as the last byte:
    // line.size() + 1 bytes, as text readers hand their lines over.
    void SetTextLine(std::string_view line);
    // Allocates length bytes (zeroed) to be filled through GetBuf.
    uint8_t* AllocMsgBuf(size_t length);
    uint8_t* GetBuf() { return m_Buf.m_Bytes.data(); }
    const uint8_t* GetBuf() const { return m_Buf.m_Bytes.data(); }
    size_t GetMsgLen() const { return m_Buf.m_Len; }
    // The bytes as a text; a NUL always follows the last byte.
    const char* GetText() const { return reinterpret_cast<const char*>(m_Buf.m_Bytes.data()); }
    std::string GetTextString() const;

    int32_t GetMsgDir() const { return m_Dir; }
    void SetMsgDir(int32_t dir) { m_Dir = dir; }

    // Clears every field; keeps the buffer's storage unless freeBuffer.
    void Clear(bool freeBuffer = false);

    int32_t m_MsgNumber = 0;          // number within the stream
    int64_t m_RelTimeMs = 0;          // ms relative to the file start, never negative
    double m_PosX = ZYN_NO_POSITION;  // longitude
    double m_PosY = ZYN_NO_POSITION;  // latitude
    int16_t m_PosQuality = 0;         // 100 with a position, 0 without
    int16_t m_StreamKey = 0;          // stream id the reader routes the message to
    uint32_t m_SubIndex = 0;
    int32_t m_MsgCode = 0;            // per-message code a reader may set

private:
    // Makes the message length bytes long (their values as they are) with a NUL after them.
    uint8_t* Resize(size_t length);

    // The storage only grows (its bytes past the message's NUL are an earlier
    // message's); a copy takes the message's bytes and the NUL only.
    struct Storage {
        std::vector<uint8_t> m_Bytes = std::vector<uint8_t>(1, 0);  // m_Len bytes, a NUL, then any
        size_t m_Len = 0;
        Storage() = default;
        Storage(const Storage& o) : m_Bytes(o.m_Bytes.begin(), o.m_Bytes.begin() + o.Used()), m_Len(o.m_Len) {}
        Storage& operator=(const Storage& o) {
            if (this != &o) {
                m_Bytes.assign(o.m_Bytes.begin(), o.m_Bytes.begin() + o.Used());
                m_Len = o.m_Len;
            }
            return *this;
        }
        Storage(Storage&&) noexcept = default;
        Storage& operator=(Storage&&) noexcept = default;
        std::ptrdiff_t Used() const { return static_cast<std::ptrdiff_t>(std::min(m_Len + 1, m_Bytes.size())); }
    };

    Storage m_Buf;
    int32_t m_Dir = ZYN_DIR_UNKNOWN;
};
