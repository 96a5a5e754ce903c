// Builds ZK CellTest text logs: SAM logs (date lines and two-letter records
// whose fields 1-3 are the time of day) and DXC logs (a header line whose
// sixth blank-separated token is the version, and records whose field 2 is
// the date, 3 the time of day, 5 the phone ID, 7 and 8 the position).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One DXC record line: fields by number, empty where not set.
class ZkDxcRecord {
public:
    ZkDxcRecord(const std::string& code, const std::string& date, const std::string& time, int phone) {
        Set(0, code).Set(2, date).Set(3, time).Set(5, std::to_string(phone));
    }
    ZkDxcRecord& Set(size_t n, const std::string& value) {
        if (m_Fields.size() <= n) m_Fields.resize(n + 1);
        m_Fields[n] = value;
        return *this;
    }
    ZkDxcRecord& Position(double lat, double lon) {
        char a[32], b[32];
        std::snprintf(a, sizeof a, "%.6f", lat);
        std::snprintf(b, sizeof b, "%.6f", lon);
        return Set(7, a).Set(8, b);
    }
    // At least nine fields (up to the longitude), as the logs write them.
    std::string Text() const {
        std::vector<std::string> f = m_Fields;
        if (f.size() < 9) f.resize(9);
        std::string out;
        for (size_t i = 0; i < f.size(); ++i) {
            if (i) out += ',';
            out += f[i];
        }
        return out;
    }

private:
    std::vector<std::string> m_Fields;
};

class ZkCellTestBuilder {
public:
    // ---- SAM ----
    // "DATE,MM/DD/YY" (slash form) or "DATE,MM,DD,YY".
    ZkCellTestBuilder& SamDate(int month, int day, int year2, bool slashForm = true) {
        char buf[64];
        if (slashForm)
            std::snprintf(buf, sizeof buf, "DATE,%02d/%02d/%02d", month, day, year2 % 100);
        else
            std::snprintf(buf, sizeof buf, "DATE,%d,%d,%02d", month, day, year2 % 100);
        return Line(buf);
    }
    // "CODE,HH,MM,SS,data..." (fields 1-3 the time of day).
    ZkCellTestBuilder& Sam(const std::string& code, int hour, int minute, int second,
                           const std::vector<std::string>& data = {}) {
        char buf[32];
        std::snprintf(buf, sizeof buf, ",%02d,%02d,%02d", hour, minute, second);
        std::string line = code + buf;
        for (const std::string& d : data) line += "," + d;
        return Line(line);
    }
    // n system-mode records one second apart from the given time.
    ZkCellTestBuilder& SamFill(int n, int hour, int minute, int second) {
        for (int i = 0; i < n; ++i) {
            const int t = hour * 3600 + minute * 60 + second + i;
            Sam("SS", t / 3600 % 24, t / 60 % 60, t % 60, {"AMPS", "A"});
        }
        return *this;
    }

    // ---- DXC ----
    // "@START  ZK-SAM DXC Data Log <version> ..." (the version is the sixth token).
    ZkCellTestBuilder& DxcHeader(const std::string& version) {
        return Line("@START  ZK-SAM DXC Data Log " + version + " 2007/03/15");
    }
    ZkCellTestBuilder& Dxc(const ZkDxcRecord& r) { return Line(r.Text()); }
    // n records of one code and phone, a tenth of a second apart from 10:00:00.0.
    ZkCellTestBuilder& DxcFill(int n, const std::string& code, int phone, const std::string& date = "2007/03/15") {
        for (int i = 0; i < n; ++i) Dxc(ZkDxcRecord(code, date, DxcTime(36000, i), phone));
        return *this;
    }
    // "HH:MM:SS.T" of a time of day in seconds plus tenths.
    static std::string DxcTime(int seconds, int tenths = 0) {
        seconds += tenths / 10;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60,
                      tenths % 10);
        return buf;
    }

    // A small SAM log with a record of every kind the SAM device renders.
    static std::string ExampleSam() {
        ZkCellTestBuilder b;
        b.Line("@START ZK-SAM SAM Data Log").SamDate(3, 15, 7);
        for (int i = 0; i < 3; ++i) {
            const int m = i * 2;
            b.Sam("SS", 10, m, 0, {"AMPS", "A", "Scan"});
            b.Sam("GP", 10, m, 1, {"4807.0" + std::to_string(30 + i), "N", "01131.000", "E", "7", "1.2", "90", "50"});
            b.Sam("CN", 10, m, 2, {"334", "45", "1", "2", "335", "52", "0", "1"});
            b.Sam("CA", 10, m, 3, {"334", "45", "2", "335", "60", "3"});
            b.Sam("CB", 10, m, 4, {"700", "70", "1"});
            b.Sam("VA", 10, m, 5, {"1", "north", "2", "70", "3", "4"});
            b.Sam("VB", 10, m, 6, {"2", "south", "1", "80", "2", "6"});
            b.Sam("IA", 10, m, 7, {"L", "12", "1", "cellA", "334", "60", "1", "2", "cellB", "335", "75", "2"});
            b.Sam("IB", 10, m, 8, {"U", "9", "3", "cellC", "700", "65", "0", "4", "cellD", "701", "80", "1"});
            b.Sam("PH", 10, m, 9, {"5", "cellX", std::to_string(300 + (i == 2 ? 5 : 0)), "1", "S1", "12", "70", "3",
                                   "0.5", "2", "333", "2", "60", "1"});
        }
        b.Sam("PE", 10, 6, 0, {"Released"});
        b.Sam("MK", 10, 6, 1, {"1"});
        b.Sam("PC", 10, 6, 2, {"1", "2"});
        return b.Text();
    }

    // A small DXC V5.5 log: IS-136, CDMA, GSM, UMTS and LTE handsets, a UMTS
    // PN scanner, a GSM scanner channel and the generic scanner.
    static std::string ExampleDxc55() {
        ZkCellTestBuilder b;
        b.DxcHeader("5.5");
        const std::string date = "2007/03/15";
        for (int i = 0; i < 4; ++i) {
            const int t = 36000 + i * 5;
            auto rec = [&](const char* code, int phone, int dt) {
                return ZkDxcRecord(code, date, DxcTime(t + dt, i), phone).Position(48.1 + i * 0.001, 11.5);
            };
            b.Dxc(rec("ID", 1, 0).Set(9, "334").Set(10, "-70"));
            b.Dxc(rec("NB", 1, 0).Set(9, "335").Set(10, "-82"));
            b.Dxc(rec("PC", 2, 1).Set(9, "283").Set(10, "-12.5"));
            b.Dxc(rec("PG", 4, 1).Set(9, "62").Set(10, "-65"));
            b.Dxc(rec("PU", 3, 2).Set(9, "10713").Set(10, "-8.5"));
            b.Dxc(rec("MU", 3, 2).Set(9, "RRC"));
            b.Dxc(rec("PL", 5, 3).Set(9, "6300").Set(10, "-95"));
            b.Dxc(rec("PN", 9, 3).Set(14, "0").Set(22, "10713").Set(27, "U"));
            b.Dxc(rec("RG", 9, 4).Set(14, "12").Set(15, "-60"));
            b.Dxc(rec("SCA", 0, 4).Set(9, "1"));
        }
        b.Dxc(ZkDxcRecord("DTS", date, DxcTime(36020), 3).Set(9, "FTP").Set(10, "1200"));
        b.Dxc(ZkDxcRecord("MK", date, DxcTime(36021), 1).Set(9, "1"));
        b.Dxc(ZkDxcRecord("AL", date, DxcTime(36022), 3).Set(14, "LAU"));
        b.Line("GP,0," + date + "," + DxcTime(36023) + ",0,0,0,48.1,11.5");
        return b.Text();
    }

    ZkCellTestBuilder& Line(const std::string& raw) {
        m_Text += raw;
        m_Text += m_LineEnd;
        return *this;
    }
    // Line end of the following lines ("\n" by default).
    ZkCellTestBuilder& LineEnd(const std::string& end) {
        m_LineEnd = end;
        return *this;
    }
    const std::string& Text() const { return m_Text; }

private:
    std::string m_Text;
    std::string m_LineEnd = "\n";
};
