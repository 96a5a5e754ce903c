// Builds Rotadata Buzzard exports: the three header lines, then fixed-column
// record lines (time of day, x, y, the handset's text line from column 36).
// Also writes the handset's keyword lines ("Keyword[ count]: v v v") that
// the records carry.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

class BuzzardBuilder {
public:
    // The standard header with the given start time text ("dd/mm/yyyy hh:nn:ss").
    explicit BuzzardBuilder(const std::string& startTime = "21/06/2004 10:00:00", const std::string& version = "1.2") {
        Line("# Rotadata Buzzard Export");
        Line("# Version = " + version);
        Line("# Start Time = " + startTime);
    }
    // No header at all (for header tests: add the lines yourself).
    static BuzzardBuilder Bare() { return BuzzardBuilder(0); }

    // One record line: "hh:nn:ss.sss x(11) y(10) text", the columns of the format.
    BuzzardBuilder& Record(int hours, int minutes, double seconds, double x, double y, const std::string& text) {
        char x11[32], y10[32];
        std::snprintf(x11, sizeof x11, "%11.6f", x);
        std::snprintf(y10, sizeof y10, "%10.6f", y);
        return Record(hours, minutes, seconds, std::string(x11), std::string(y10), text);
    }
    // The same with the x and y column texts given (e.g. "-000.000000").
    BuzzardBuilder& Record(int hours, int minutes, double seconds, const std::string& x11, const std::string& y10,
                           const std::string& text) {
        char head[64];
        std::snprintf(head, sizeof head, "%02d:%02d:%06.3f ", hours, minutes, seconds);
        std::string l = head;                // columns 0-12
        l += Fit(x11, 11) + " ";             // 13-24
        l += Fit(y10, 10) + " ";             // 25-35
        l += text;                           // 36-
        return Line(l);
    }
    // A record without a position.
    BuzzardBuilder& RecordNoPos(int hours, int minutes, double seconds, const std::string& text) {
        return Record(hours, minutes, seconds, std::string("-000.000000"), std::string("-00.000000"), text);
    }
    BuzzardBuilder& Line(const std::string& l) {
        m_Text += l;
        m_Text += m_LineEnd;
        return *this;
    }
    BuzzardBuilder& LineEnd(const std::string& e) {
        m_LineEnd = e;
        return *this;
    }
    const std::string& Text() const { return m_Text; }

    // ---- handset keyword lines ----
    // "Keyword: t t t" (tokens as written).
    static std::string Keyword(const std::string& keyword, const std::vector<std::string>& tokens) {
        std::string l = keyword + ":";
        for (const std::string& t : tokens) l += " " + t;
        return l;
    }
    // "Keyword: " followed by the values as decimal-digit tokens (the handsets
    // write a number n as the digits of n, read back through the hexadecimal
    // reading); negative values as "-n"; 99 may be given as "--" by the caller.
    static std::string KeywordDec(const std::string& keyword, std::initializer_list<int> values) {
        return KeywordDec(keyword, std::vector<int>(values));
    }
    static std::string KeywordDec(const std::string& keyword, const std::vector<int>& values) {
        std::vector<std::string> t;
        t.reserve(values.size());
        for (int v : values) t.push_back(std::to_string(v));
        return Keyword(keyword, t);
    }
    // "Keyword: " followed by bytes as two hexadecimal digits each (layer-3 bytes).
    static std::string KeywordHex(const std::string& keyword, const std::vector<uint8_t>& bytes) {
        std::vector<std::string> t;
        for (uint8_t b : bytes) {
            char h[4];
            std::snprintf(h, sizeof h, "%02X", b);
            t.push_back(h);
        }
        return Keyword(keyword, t);
    }

private:
    explicit BuzzardBuilder(int) {}
    static std::string Fit(const std::string& s, size_t n) {
        std::string r = s.substr(0, n);
        if (r.size() < n) r.insert(0, n - r.size(), ' ');
        return r;
    }
    std::string m_Text;
    std::string m_LineEnd = "\r\n";
};
