#include "CZynGenericHsMessage.h"

#include <cstring>

void CZynGenericHsMessage::SetContent(const void* data, size_t length) {
    if (!data) length = 0;
    m_Buf.resize(length + 1);
    if (length) std::memcpy(m_Buf.data(), data, length);
    m_Buf[length] = 0;
    m_Len = length;
}

uint8_t* CZynGenericHsMessage::AllocMsgBuf(size_t length) {
    m_Buf.assign(length + 1, 0);
    m_Len = length;
    return m_Buf.data();
}

std::string CZynGenericHsMessage::GetTextString() const {
    return std::string(reinterpret_cast<const char*>(m_Buf.data()), m_Len);
}

void CZynGenericHsMessage::Clear(bool freeBuffer) {
    if (freeBuffer) {
        std::vector<uint8_t>(1, 0).swap(m_Buf);
    } else {
        m_Buf.resize(1);
        m_Buf[0] = 0;
    }
    m_Len = 0;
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
