#include "CZynGenericHsMessage.h"

#include <cstring>

// The buffer only grows: its length says how many of its bytes are the
// message, and the byte after them is a NUL. Bytes past that are never read as
// part of the message (they are those of an earlier, longer one, as the
// storage kept by a vector's capacity would be), so a message set is not
// cleared first.
uint8_t* CZynGenericHsMessage::Resize(size_t length) {
    std::vector<uint8_t>& bytes = m_Buf.m_Bytes;
    if (bytes.size() < length + 1) bytes.resize(length + 1);
    bytes[length] = 0;
    m_Buf.m_Len = length;
    return bytes.data();
}

void CZynGenericHsMessage::SetContent(const void* data, size_t length) {
    if (!data) length = 0;
    uint8_t* buf = Resize(length);
    if (length) std::memcpy(buf, data, length);
}

void CZynGenericHsMessage::SetTextLine(std::string_view line) {
    uint8_t* buf = Resize(line.size() + 1);
    if (!line.empty()) std::memcpy(buf, line.data(), line.size());
    buf[line.size()] = 0;
}

uint8_t* CZynGenericHsMessage::AllocMsgBuf(size_t length) {
    uint8_t* buf = Resize(length);
    std::memset(buf, 0, length);
    return buf;
}

std::string CZynGenericHsMessage::GetTextString() const {
    return std::string(reinterpret_cast<const char*>(m_Buf.m_Bytes.data()), m_Buf.m_Len);
}

void CZynGenericHsMessage::Clear(bool freeBuffer) {
    if (freeBuffer || m_Buf.m_Bytes.empty()) std::vector<uint8_t>(1, 0).swap(m_Buf.m_Bytes);
    m_Buf.m_Bytes[0] = 0;
    m_Buf.m_Len = 0;
    m_Dir = ZYN_DIR_UNKNOWN;
    m_MsgNumber = 0;
    m_RelTimeMs = 0;
    m_PosX = ZYN_NO_POSITION;
    m_PosY = ZYN_NO_POSITION;
    m_PosQuality = 0;
    m_StreamKey = 0;
    m_SubIndex = 0;
    m_MsgCode = 0;
}
