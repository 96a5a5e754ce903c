#include "CZynExpandedMessage.h"

#include <algorithm>
#include <cstdio>

const char* const ConstCRLFStr = "\r\n";

void zyAppendV(std::string& out, const char* fmt, va_list args) {
    if (!fmt) return;
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n <= 0) return;  // nothing to add, or an encoding error
    const size_t len = static_cast<size_t>(n);
    if (len < sizeof small) {
        out.append(small, len);
        return;
    }
    // Second pass straight into the text: the size is known now.
    const size_t old = out.size();
    out.resize(old + len + 1);
    va_copy(copy, args);
    const int m = std::vsnprintf(&out[old], len + 1, fmt, copy);
    va_end(copy);
    out.resize(m > 0 ? old + std::min(len, static_cast<size_t>(m)) : old);
}

void zyAppendF(std::string& out, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    zyAppendV(out, fmt, args);
    va_end(args);
}

std::string zyFormat(const char* fmt, ...) {
    std::string out;
    va_list args;
    va_start(args, fmt);
    zyAppendV(out, fmt, args);
    va_end(args);
    return out;
}

void CZynExpandedMessage::AppendTitle(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    zyAppendV(m_Title, fmt, args);
    va_end(args);
}

void CZynExpandedMessage::AppendDetail(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    zyAppendV(m_Detail, fmt, args);
    va_end(args);
}

void CZynExpandedMessage::AppendRaw(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    zyAppendV(m_Raw, fmt, args);
    va_end(args);
}

void CZynExpandedMessage::Clear() {
    m_Title.clear();
    m_Detail.clear();
    m_Raw.clear();
    m_MsgClass = ZYN_MSGCLASS_OTHER;
    m_Indent.clear();
    m_IndentedLineEnd = "\r\n";
    m_Elems.clear();
    m_PosX = ZYN_NO_POSITION;
    m_PosY = ZYN_NO_POSITION;
    m_PosQuality = 0;
}
