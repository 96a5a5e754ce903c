// Reader of ZK CellTest SAM logs ("ZKCellTest SAM"): one stream of device type
// 24, one message per data-record line (the line's text and its NUL).
#pragma once

#include <string>
#include <string_view>

#include "CDataFile.h"
#include "CZynFile.h"

class CDataFileHsLogZkCellTest : public CDataFile {
public:
    static constexpr size_t kMaxLine = 8192;
    static constexpr int16_t kDeviceType = 24;

    // Initialises the data file, then reads the whole file.
    ZysRetc Init(const char* path, const char* options) override;
    // 0 with the one stream; 1001 cannot open; 1004 not a SAM log; 221 no start time.
    ZysRetc ReadFileInfo(const char* path) override;
    // 0 with the message; 221 for a line that is not a data record; else the line read's result.
    ZysRetc ReadNextMessage(CZynGenericHsMessage& msg, int32_t msgNumber) override;

    // True when the line begins with a record code that SAM logs use.
    static bool IsKnownRecord(std::string_view line);
    // True when the line begins with a code whose fields 1-3 are the time of day.
    static bool IsTimeRecord(std::string_view line);
    // The date of a "DATE," line: "DATE,MM/DD..YY" or "DATE,MM,DD,..YY" (the
    // year is the line's last two characters; below 90 it is 20YY, else 19YY).
    // False when the line holds no date that exists.
    static bool ParseDateLine(std::string_view line, int& year, int& month, int& day);

private:
    std::string m_Line;
};
