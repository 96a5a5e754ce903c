// The host's string tokeniser.
#pragma once

#include <string>

class CZynString : public std::string {
public:
    CZynString() = default;
    CZynString(const std::string& s) : std::string(s) {}
    CZynString(const char* s) : std::string(s ? s : "") {}

    // Begins splitting the text at any of the separator characters; runs of
    // separators count as one, and no empty token is given.
    void StartTokenising(const char* separators);
    // Next token; false when there is none.
    bool GetNextToken(std::string& token);

private:
    std::string m_Separators;
    size_t m_TokenPos = 0;
};
