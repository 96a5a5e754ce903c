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

    // The small example export (examples/rotadata_small.BUZ): a Sagem
    // DualBand handset's test-mode lines, idle reports, a call set up on a
    // traffic channel with its layer-3 messages and dedicated reports, its
    // release, and the Aircom idle, cell, dedicated and RF scan records.
    static std::string ExampleSmall() {
        BuzzardBuilder b("21/06/2004 10:00:00", "2.1");
        int tenths = 0;  // the records are half a second apart
        double x = -1.902100, y = 52.478300;
        auto add = [&](const std::string& text, bool position = true) {
            const int t = tenths;
            tenths += 5;
            const int h = 10 + t / 36000, m = (t / 600) % 60;
            const double s = (t % 600) / 10.0;
            if (position)
                b.Record(h, m, s, x, y, text);
            else
                b.RecordNoPos(h, m, s, text);
            x += 0.000150;
            y += 0.000080;
        };
        // Test mode, allowed and restricted frequencies, false measurement.
        add("Test_Mode ON ENABLED Cellbar DISABLED Pathloss DISABLED Power 4 Band Dual Frequency 62");
        add("Serving Cells Allowed 62 70 75 Restricted Frequencies 80 81");
        add("Target_Freq 62");
        // Idle: measurements, BCCH and paging, C1/C2, the idle channel.
        add(KeywordDec("Idle_Mode_Rpt", {62, 45, 70, 30, 12, 75, 28, 13, 80, 22, 14}));
        add("Bcch_Report: 62 49 06 1B 16 2E 32 F4 51 04 D2 49 03 28 25 C5 04 B8 00 00 2B 2B 2B 2B");
        add("Bcch_Report: 70 59 06 19 8F 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 01 01 2B 2B");
        add("Page_Report: 05 03 06 21 00 05 F4 12 34 56 78 2B 2B");
        add(KeywordDec("Path_Loss_Rpt", {62, 25, 70, 20, 12, 75, 18, 13}));
        add(KeywordDec("C2_Rpt", {62, 27, 70, 22, 12}));
        add("Idle_Channel: 62 07 Comb");
        add(KeywordDec("Idle", {62, 7, 45, 70, 30, 12, 75, 28, 13}));
        add(KeywordDec("Cell_Info", {5678, 1234, 15, 234}));
        b.Line("# the user dials");  // a comment line: no record
        // Call set-up: channel request, immediate assignment, CM service,
        // ciphering, set-up, assignment to a traffic channel.
        add("Chan_Req_Report: E3");
        add("L3_Uplink: 06 11 E3");
        add("Agch_Report: RESPOND 06 3F 00 52 E0 3E E3 12 34 05 00 2B");
        add("Agch_Report: IGNORE 06 3F 00 5A E0 46 21 12 35 07 00 2B");
        add("L3_Uplink: 05 24 11 03 57 58 A6 05 F4 12 34 56 78");
        add("L3_Downlink: 06 35 01");
        add("L3_Uplink: 06 32");
        add("L3_Uplink: 03 05 04 01 A0 5E 06 81 21 43 65 87 F9");
        add("L3_Downlink: 83 02");
        add("L3_Downlink: 06 2E 0A 60 3E 05");
        add("L3_Uplink: 06 29 00");
        add("Dedicated_Chan: 62 07 Tch/F TS2");
        // In the call: measurements and SACCH.
        add(KeywordDec("Dedicated_Rpt", {5, 7, 40, 0, 38, 1, 70, 30, 12, 75, 28, 13, 80, 22, 14, 2}));
        add("L3_Uplink: 06 15 28 28 00 6E 00 00 00 00 00 00 00 00 00 00 00");
        add("Sacch_Report: 32 30 06 1D");
        add("Sacch_Data: 32 31 00 00 00 06 1D 8F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
        add(KeywordDec("Dedicated", {62, 70, 7, 40, 38, 0, 1, 5, 7, 32, 30, 70, 30, 12, 75, 28, 13, 80, 22, 14,
                                     85, 20, 15, 90, 18, 16, 95, 16, 17, 0}));
        add("L1_Downlink: 00 01", false);
        add("Sync_Report: 12 34", false);
        add("Sacch_Report: 32 31 FF FF");
        // Release and back to idle.
        add("L3_Downlink: 83 25 02 E0 90");
        add("L3_Uplink: 03 2D");
        add("L3_Downlink: 06 0D 00");
        add(KeywordDec("Idle_Mode_Rpt", {62, 44, 70, 31, 12}));
        // A GSM 900 RF scan: channel n at a level that rises and falls along the band.
        std::vector<int> scan;
        for (int c = 1; c <= 124; ++c) scan.push_back(10 + (c * 37) % 50);
        scan[61] = 65;  // channel 62, the serving cell
        scan[69] = 60;  // channel 70
        add(KeywordDec("RF", scan));
        return b.Text();
    }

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
