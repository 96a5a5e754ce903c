// Reader of Rotadata Buzzard exports ("Rotadata Buzzard", extension BUZ).
//
// A three-line header
//     # Rotadata Buzzard Export
//     # Version = <text>
//     # Start Time = dd/mm/yyyy hh:nn:ss
// then one fixed-column line per handset record:
//     columns 0-1 hours, 3-4 minutes, 6-11 seconds (real), 13-23 x (eleven
//     characters, "-000.000000" none), 25-34 y (ten characters, "-00.000000"
//     none), 36 to the end the handset's own text line.
// The file holds one stream of device type 83 ("Sagem DualBand"); each record
// line is one message holding the handset's text and its NUL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CDataFile.h"
#include "CZynMilliSecAbsTime.h"

class CDataFileHsLogRotadataGSM : public CDataFile {
public:
    static constexpr size_t kMaxLine = 8192;
    static constexpr int16_t kDeviceType = 83;

    static constexpr std::string_view kHeaderLine1 = "# Rotadata Buzzard Export";
    static constexpr std::string_view kHeaderLine2 = "# Version = ";
    static constexpr std::string_view kHeaderLine3 = "# Start Time = ";
    static constexpr std::string_view kNoPosX = "-000.000000";
    static constexpr std::string_view kNoPosY = "-00.000000";
    static constexpr size_t kTextColumn = 36;

    // Prepares the data file, then reads every record line.
    ZysRetc Init(const char* path, const char* options) override;
    // 0 with the one stream; 1001 the file cannot be opened; 1004 a header line
    // is missing or wrong, or the start time does not parse.
    ZysRetc ReadFileInfo(const char* path) override;
    // 0 with the message; 1004 for an empty or "#" line (no record); 1 at the end.
    ZysRetc ReadNextMessage(CZynGenericHsMessage& msg, int32_t msgNumber) override;
    // Re-reads one stored record: its text from the file, its time and
    // position as the load stored them (a record line without a time took the
    // time of the line before it, which a re-read cannot know).
    ZysRetc ReadMessage(CZynGenericHsMessage& msg, int64_t position, int32_t msgNumber,
                        const CZynMilliSecAbsTime& absTime, int64_t relTimeMs, double x, double y, bool flag) override;
    // A line that is no record (1004) does not stop the load; other codes as the base.
    ZysRetc ProcessReadNextMessageReturnCode(ZysRetc code) override;

    // The fields of one record line. A column the line does not reach, or whose
    // text is no number, is not held.
    struct RecordFields {
        bool m_HaveTime = false;
        double m_SecondsOfDay = 0.0;  // hours x 3600 + minutes x 60 + seconds
        bool m_HaveX = false, m_HaveY = false;
        double m_X = 0.0, m_Y = 0.0;
        bool m_NoPosition = false;    // x or y holds the "none" text
        std::string_view m_Text;      // from column 36 (empty when the line is shorter)
    };
    static RecordFields ParseRecordLine(std::string_view line);
    // Reads the characters [first, first + count) of the line (as far as the
    // line reaches) as a real; false when they hold no number.
    static bool ReadRealColumn(std::string_view line, size_t first, size_t count, double& value);

private:
    std::string m_Line;
    CZynMilliSecRelTime m_LastRecordTime;  // time of the last record line that carried one
    bool m_Rereading = false;              // inside ReadMessage: times are not worked out again
};
