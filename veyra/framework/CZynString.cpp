/*
 * Walks a string token by token: StartTokenising sets separators and rewinds, and GetNextToken
 * skips separators, so empty tokens never appear.
 */
#include "CZynString.h"

void CZynString::StartTokenising(const char* separators) {
    m_Separators = separators ? separators : "";
    m_TokenPos = 0;
}

bool CZynString::GetNextToken(std::string& token) {
    token.clear();
    if (m_TokenPos >= size()) return false;
    // Without separators, the whole remaining text is one token.
    const size_t begin = m_Separators.empty() ? m_TokenPos : find_first_not_of(m_Separators, m_TokenPos);
    if (begin == npos) {
        m_TokenPos = size();
        return false;
    }
    size_t end = m_Separators.empty() ? npos : find_first_of(m_Separators, begin);
    if (end == npos) end = size();
    token.assign(*this, begin, end - begin);
    m_TokenPos = end;
    return true;
}
