// Builds the text lines of Orbitel and Sagem test handsets:
//     Keyword [minimum count]: v v v ...
// Values are written as the handset writes them: hexadecimal tokens, "--" for
// a value not available, "-" for none, "-12" for a negative decimal.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class OrbitelLineBuilder {
public:
    explicit OrbitelLineBuilder(std::string keyword) : m_Keyword(std::move(keyword)) {}

    OrbitelLineBuilder& MinCount(int n) {
        m_MinCount = n;
        return *this;
    }
    // A raw value (a layer-3 byte or any hexadecimal reading).
    OrbitelLineBuilder& Hex(unsigned v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02X", v);
        return Token(buf);
    }
    OrbitelLineBuilder& Bytes(std::initializer_list<unsigned> bytes) {
        for (unsigned b : bytes) Hex(b);
        return *this;
    }
    // A value whose decimal reading is d: its decimal digits as the token
    // (the handsets write decimal numbers this way).
    OrbitelLineBuilder& Dec(int d) {
        if (d < 0) return Token("-" + std::to_string(-d));
        return Token(std::to_string(d));
    }
    // A level in dBm, written as its reading (level + 110).
    OrbitelLineBuilder& Level(int dBm) { return Dec(dBm + 110); }
    OrbitelLineBuilder& NotAvailable() { return Token("--"); }
    OrbitelLineBuilder& NoValue() { return Token("-"); }
    OrbitelLineBuilder& Token(const std::string& token) {
        m_Tokens.push_back(token);
        return *this;
    }
    // Neighbour triple (ARFCN, level in dBm, BSIC) in decimal readings.
    OrbitelLineBuilder& Triple(int arfcn, int levelDbm, int bsic) { return Dec(arfcn).Level(levelDbm).Dec(bsic); }
    // Text placed between the values (words such as "Comb" or "Tch/F").
    OrbitelLineBuilder& Words(const std::string& words) { return Token(words); }
    // The separator between values (a blank unless changed).
    OrbitelLineBuilder& Separator(std::string sep) {
        m_Separator = std::move(sep);
        return *this;
    }

    std::string Line() const {
        std::string line = m_Keyword;
        if (m_MinCount >= 0) line += " " + std::to_string(m_MinCount);
        line += ":";
        for (const std::string& t : m_Tokens) line += m_Separator + t;
        return line;
    }
    int Count() const { return static_cast<int>(m_Tokens.size()); }

private:
    std::string m_Keyword;
    int m_MinCount = -1;
    std::vector<std::string> m_Tokens;
    std::string m_Separator = " ";
};
