// Reader of ZK CellTest DXC logs of versions below 5.5 ("ZKCellTest DXC V5.1"):
// one stream, IS-136 (305) or CDMA (306), one message per data-record line.
// The DXC V5.5 reader derives from it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "CDataFile.h"
#include "CZynFile.h"
#include "DataFile/GSM/ZkCellTestLineFields.h"

class CDataFileHsLogZkCellTestV51 : public CDataFile {
public:
    // The line limit of every ZK CellTest line read.
    static constexpr size_t kMaxLine = 8192;
    // The text a DXC header line begins with (two blanks).
    static constexpr const char* kHeaderStart = "@START  ZK-SAM";

    // Initialises the data file, then reads the whole file.
    ZysRetc Init(const char* path, const char* options) override;
    // 0 with one stream; 1001 cannot open; 1004 not a DXC log below 5.5; 221 no start time.
    ZysRetc ReadFileInfo(const char* path) override;
    // 0 with the message; 221 for a line that is not a data record; else the line read's result.
    ZysRetc ReadNextMessage(CZynGenericHsMessage& msg, int32_t msgNumber) override;

    // True when the line begins with one of this reader's data-record codes and its comma.
    virtual bool IsDataRecord(std::string_view line);
    // Rewinds and reads at most the first 500 lines: true at the first that
    // begins with a CDMA record code. Leaves the file where it stopped.
    virtual bool HasCDMARecords(CZynFile& file);

    // "HH:MM:SS.T": hour, minute and second from characters 0-1, 3-4, 6-7, the
    // tenths from the last character. False for a text too short to hold them.
    static bool ParseTimeOfDay(std::string_view text, int& hour, int& minute, int& second, int& tenths);
    // "YYYY?MM?DD": year from characters 0-3, month 5-6, day the last two.
    // False for a text too short to hold them or a date that does not exist.
    static bool ParseDate(std::string_view text, int& year, int& month, int& day);
    // Rewinds and reads until a line begins with kHeaderStart (true, the line
    // in line); false at the end of the file.
    static bool FindHeaderLine(std::string& line, CZynFile& file);
    // The log version: the header's sixth blank-separated token as a decimal
    // number; false when the header has fewer than six tokens.
    static bool GetHeaderVersion(const std::string& header, double& version);
    // Milliseconds within the day of a parsed time of day.
    static int64_t TimeOfDayMs(int hour, int minute, int second, int tenths);

protected:
    // Start-time search over at most the first 100 lines of the file from its
    // start: the first data-record line with a time of day and one with a date
    // (the same line or an earlier one) give the start. False without one.
    bool FindStartTime(CZynFile& file, CZynMilliSecAbsTime& start);

    // The line last read by ReadNextMessage (valid until the file is read
    // again: it points into the file's buffer or into m_LineSpill) and its
    // first nine fields.
    std::string_view m_Line;
    std::string m_LineSpill;
    zkcelltest::ZkLineFields m_Fields;

private:
    // A field's number as ZkAtof reads it, kept with the field's text: the
    // position fields repeat from line to line until the next fix.
    struct CachedNumber {
        char m_Text[23] = {};
        uint8_t m_Size = 0;    // of the text held (at first the empty text, read as 0)
        double m_Value = 0.0;
        double Read(std::string_view text) { return Holds(text) ? m_Value : ReadNew(text); }
        bool Holds(std::string_view text) const {
            const size_t n = text.size();
            if (n != m_Size) return false;
            if (n < 8) return std::memcmp(text.data(), m_Text, n) == 0;
            // Eight bytes at a time, the last eight ending at the text's end.
            for (size_t at = 0;; at += 8) {
                if (at > n - 8) at = n - 8;
                uint64_t a, b;
                std::memcpy(&a, text.data() + at, 8);
                std::memcpy(&b, m_Text + at, 8);
                if (a != b) return false;
                if (at == n - 8) return true;
            }
        }
        double ReadNew(std::string_view text);
    };
    CachedNumber m_Lat, m_Lon;
};
