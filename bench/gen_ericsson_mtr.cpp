// Writes Ericsson GSM MTR files: the small examples and large files for the benchmark.
//
//   gen_ericsson_mtr example-bin FILE        the small binary example
//   gen_ericsson_mtr example-hex FILE        the same recording as a hex dump
//   gen_ericsson_mtr bin FILE SIZE_MB        a large binary file
//   gen_ericsson_mtr hex FILE SIZE_MB        a large hex dump
//
// One recording (header version 50, record format byte 50: layout B,
// little-endian words): an opening header, a trace header with an IMSI, a cell
// translation of three cells, then calls: cell access, measurements with two
// neighbours (one by cell number, one by BCCH/BSIC), assignment, more
// measurements, clear command and channel release.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builders/EricssonMtrBuilder.h"

namespace {

constexpr unsigned kVersion = 50;
constexpr uint8_t kFormat = 50;

mtrb::Date TimeAt(int64_t ms) {
    // 2024-05-17 10:00:00 plus ms (days roll over into the next days of May).
    int64_t s = ms / 1000;
    mtrb::Date d;
    d.yy = 24;
    d.mo = 5;
    d.ss = static_cast<unsigned>(s % 60);
    d.mi = static_cast<unsigned>(s / 60 % 60);
    const int64_t h = 10 + s / 3600;
    d.hh = static_cast<unsigned>(h % 24);
    d.dd = static_cast<unsigned>(17 + (h / 24) % 14);
    return d;
}

mtrb::Record Event(uint16_t code, int64_t ms, uint16_t cause = 0) {
    mtrb::Record r = mtrb::Timed(1, kVersion, TimeAt(ms), code, cause, kFormat);
    r.Word(24, 1, kVersion);  // serving cell number
    r.Word(28, 2, kVersion);  // target cell number
    return r;
}

mtrb::Record Measurement(uint16_t counter, unsigned n) {
    mtrb::Record r = mtrb::Measurement(counter, kVersion, kFormat);
    r.Set(4, static_cast<uint8_t>(n & 0xFF));                  // result number
    r.Set(5, 0x00);                                            // uplink status
    r.Set(6, static_cast<uint8_t>(30 + n % 10));               // UL RxLev full
    r.Set(7, static_cast<uint8_t>(0x80 | (28 + n % 10)));      // UL RxLev sub, DL DTX
    r.Set(8, 2);                                               // BS power
    r.Set(9, static_cast<uint8_t>((n % 4) << 3 | (n % 3)));    // UL RxQual
    r.Set(10, 3);                                              // timing advance
    r.Set(11, 5);                                              // MS power
    r.Set(13, static_cast<uint8_t>(25 + n % 12));              // DL RxLev full
    r.Set(14, static_cast<uint8_t>((n % 5) << 3 | (n % 2)));   // DL RxQual
    r.Set(15, static_cast<uint8_t>(24 + n % 12));              // DL RxLev sub
    r.Set(16, 1);                                              // location valid
    r.Set(20, 2);                                              // two neighbours
    r.Set(22, 2).Set(23, 0).Set(24, 20).Set(26, 0x01).Set(27, 5);        // by cell number 2
    r.Set(28, 0x7A).Set(29, 0x95).Set(30, 18).Set(32, 0x02).Set(33, 3);  // by BCCH 378 / BSIC 45
    r.Set(58, 0x02);
    return r;
}

std::vector<mtrb::Record> Opening() {
    const mtrb::Date d = TimeAt(0);
    std::vector<mtrb::Record> v;
    mtrb::Record h = mtrb::Header(kVersion, d, "BSC1 MTR 0517");
    h.Set(44, 1);
    v.push_back(h);
    mtrb::Record t = mtrb::TraceHeader(kVersion, d, "TRACE IMSI 1", false);
    t.Word(32, 2, kVersion);
    const uint8_t imsi[] = {0x08, 0x29, 0x26, 0x10, 0x21, 0x43, 0x65, 0x87, 0x09};  // 262011234567890
    for (size_t i = 0; i < sizeof imsi; ++i) t.Set(35 + i, imsi[i]);
    t.Set(44, 0x91);
    t.Word(46, 7, kVersion);
    t.Word(48, 3, kVersion);
    v.push_back(t);
    v.push_back(mtrb::CellTranslation(
        {{1, "262", "01", 1000, 0x1234}, {2, "262", "01", 1000, 0x1235}, {3, "262", "01", 1001, 0x2001}}, kVersion,
        kFormat));
    return v;
}

// One call of 26 records starting at ms; the measurement counter runs on.
void Call(std::vector<mtrb::Record>& out, int64_t ms, unsigned& counter) {
    out.push_back(Event(25, ms));
    for (int i = 0; i < 10; ++i, ++counter) out.push_back(Measurement(static_cast<uint16_t>(counter), counter));
    out.push_back(Event(0, ms + 5000));
    out.push_back(Event(1, ms + 5200));
    for (int i = 0; i < 10; ++i, ++counter) out.push_back(Measurement(static_cast<uint16_t>(counter), counter));
    out.push_back(Event(21, ms + 10500, 9));
    out.push_back(Event(22, ms + 10600));
    out.push_back(Event(23, ms + 10700));
}

std::vector<mtrb::Record> Example() {
    std::vector<mtrb::Record> v = Opening();
    unsigned counter = 0;
    Call(v, 1000, counter);
    return v;
}

bool WriteAll(std::FILE* f, const std::string& s) { return std::fwrite(s.data(), 1, s.size(), f) == s.size(); }

std::string HexOf(const std::vector<mtrb::Record>& recs, bool withSection) {
    mtrb::HexDump dump;
    if (withSection) dump.Line("MTR RECORDING PRINTOUT").Section("BSC1 MTR 0517");
    for (size_t i = 0; i < recs.size(); i += 16) {
        const size_t end = std::min(recs.size(), i + 16);
        dump.Block(std::vector<mtrb::Record>(recs.begin() + static_cast<long>(i), recs.begin() + static_cast<long>(end)));
    }
    return dump.Text();
}

int Large(const char* path, bool hex, long sizeMb) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    const uint64_t target = static_cast<uint64_t>(sizeMb) * 1024 * 1024;
    uint64_t written = 0;
    std::vector<mtrb::Record> batch = Opening();
    bool first = true;
    unsigned counter = 0;
    int64_t ms = 1000;
    while (written < target) {
        while (batch.size() < 16 * 64) {
            Call(batch, ms, counter);
            ms += 12000;
        }
        const size_t whole = batch.size() / 16 * 16;
        std::vector<mtrb::Record> out(batch.begin(), batch.begin() + static_cast<long>(whole));
        batch.erase(batch.begin(), batch.begin() + static_cast<long>(whole));
        const std::string s = hex ? HexOf(out, first) : mtrb::BinaryFile(out);
        first = false;
        if (!WriteAll(f, s)) {
            std::fclose(f);
            return 1;
        }
        written += s.size();
    }
    return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s example-bin|example-hex FILE | bin|hex FILE SIZE_MB\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "example-bin" || mode == "example-hex") {
        std::FILE* f = std::fopen(argv[2], "wb");
        if (!f) return 1;
        const std::vector<mtrb::Record> recs = Example();
        const bool ok = WriteAll(f, mode == "example-bin" ? mtrb::BinaryFile(recs) : HexOf(recs, true));
        return (std::fclose(f) == 0 && ok) ? 0 : 1;
    }
    if ((mode == "bin" || mode == "hex") && argc >= 4) return Large(argv[2], mode == "hex", std::atol(argv[3]));
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
