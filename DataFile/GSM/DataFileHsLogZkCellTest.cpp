/*
 * Recognises a comma-separated text log by the record codes in its first lines, works out when it
 * starts, and turns each two-letter record line into one message holding the line's text.
 * ReadFileInfo makes two passes over a file of its own: one counts known codes and refuses logs of
 * the DXC reader, the other joins a date and a time of day into the start time. ReadNextMessage
 * depends on that start time, because m_FileInfo turns each record's time of day into a time
 * relative to it. These messages carry no position.
 */
#include "DataFile/GSM/DataFileHsLogZkCellTest.h"

#include <ctime>

#include "DataFile/GSM/DataFileHsLogZkCellTestV51.h"
#include "DataFile/GSM/ZkCellTestLineFields.h"
#include "module/ZydRegistration.h"
#include "zkcelltest/ZkCellTestShared.h"
#include "zyUtils.h"

using namespace zkcelltest;

namespace {

// Bounds both passes of ReadFileInfo, so a date or time record further down is not found.
constexpr int kProbeLines = 100;
constexpr int kMinRecords = 20;

// The comma belongs to each code: without it "CA" would also match a line beginning "CAB,".
const std::string_view kKnownCodes[] = {"DATE,", "SS,", "GP,", "MK,", "CA,", "CB,", "CAB,", "CN,", "IA,",
                                        "IB,",   "IAB,", "VA,", "VB,", "VAB,", "PC,", "PE,", "PH,"};
const std::string_view kTimeCodes[] = {"SS,", "GP,", "MK,", "CN,"};

// Milliseconds within the day from fields 1-3 (hour, minute, second) of a record.
int64_t TimeWithinDay(const ZkLineFields& f, bool& valid) {
    // 64-bit fields keep the product from overflowing an int. "SS,10,20,30" gives (20 * 60 + 10 *
    // 3600 + 30) * 1000 = 37230000. Only negative fields are rejected; there is no upper limit.
    const int64_t hour = ZkAtoi(f.Get(1)), minute = ZkAtoi(f.Get(2)), second = ZkAtoi(f.Get(3));
    valid = hour >= 0 && minute >= 0 && second >= 0;
    if (!valid) return 0;
    return (minute * 60 + hour * 3600 + second) * 1000;
}

}  // namespace

ZysRetc CDataFileHsLogZkCellTest::Init(const char* path, const char* options) {
    return InitThenProcessFile(*this, path, options);
}

bool CDataFileHsLogZkCellTest::IsKnownRecord(std::string_view line) {
    for (std::string_view c : kKnownCodes)
        if (ZkStartsWith(line, c)) return true;
    return false;
}

bool CDataFileHsLogZkCellTest::IsTimeRecord(std::string_view line) {
    for (std::string_view c : kTimeCodes)
        if (ZkStartsWith(line, c)) return true;
    return false;
}

bool CDataFileHsLogZkCellTest::ParseDateLine(std::string_view line, int& year, int& month, int& day) {
    // Seven characters are the prefix and two more, so the year taken from the line's end never
    // overlaps "DATE,".
    if (!ZkStartsWith(line, "DATE,") || line.size() < 7) return false;
    // A slash after the prefix selects the MM/DD form: in "DATE,03/15/04" it is at 7, which gives
    // month 3, day 15 and year 2004.
    const size_t slash = line.find('/', 5);
    if (slash != std::string_view::npos) {
        month = ZkAtoi(line.substr(5, slash - 5));
        day = ZkAtoi(line.substr(slash + 1, 2));
    } else {
        const ZkLineFields f(line, 3);
        month = ZkAtoi(f.Get(1));
        day = ZkAtoi(f.Get(2));
    }
    const int yy = ZkAtoi(line.substr(line.size() - 2));
    year = yy < 90 ? 2000 + yy : 1900 + yy;
    // The three outputs are already written when this is false, so a caller must test the result
    // before using them.
    return CZynMilliSecAbsTime::IsValidDate(year, month, day);
}

ZysRetc CDataFileHsLogZkCellTest::ReadFileInfo(const char* path) {
    m_FileInfo.Clear();
    CZynFile file;
    if (!path || !file.Open(path, ZYN_FILE_MODE_TEXT | ZYN_FILE_MODE_SHARE_DENY_WRITE)) return ZYS_CANNOT_OPEN;

    // Recognition. A DXC header anywhere in the first lines refuses the file,
    // even after enough known records were counted.
    std::string line;
    int records = 0;
    for (int n = 0; n < kProbeLines; ++n) {
        // A file shorter than the probe is not refused here; the count below decides.
        if (zyCStringGetLine(file, line, kMaxLine) != ZYS_OK) break;
        if (ZkStartsWith(line, CDataFileHsLogZkCellTestV51::kHeaderStart)) return ZYS_NOT_THIS_FORMAT;
        if (IsKnownRecord(line)) ++records;
    }
    if (records < kMinRecords) return ZYS_NOT_THIS_FORMAT;

    // Start time: the first "DATE," line gives the day, the first time-bearing
    // record the time of day.
    file.SeekToBegin();
    bool haveDate = false;
    int64_t dayStart = 0;
    for (int n = 0; n < kProbeLines; ++n) {
        // From here on failures give ZYS_SKIP: the format was recognised, but no start time can be
        // had.
        if (zyCStringGetLine(file, line, kMaxLine) != ZYS_OK) return ZYS_SKIP;
        if (!haveDate && ZkStartsWith(line, "DATE,")) {
            int year, month, day;
            if (!ParseDateLine(line, year, month, day)) return ZYS_SKIP;
            // Midnight of the logged day, shifted by the time offset; the record's time of day is
            // added further down.
            dayStart = (CZynMilliSecAbsTime(year, month, day, 0, 0, 0) - m_TimeOffset).GetMs();
            haveDate = true;
            continue;
        }
        if (!IsTimeRecord(line)) continue;
        if (!haveDate) {
            // No date before the first time: the day the file was last changed.
            std::time_t t;
            if (!file.GetModificationTime(t)) return ZYS_SKIP;
            const CZynMilliSecAbsTime modified = CZynMilliSecAbsTime::FromTimeT(t, true);
            int y, mo, d, h, mi, s, ms;
            modified.GetFields(y, mo, d, h, mi, s, ms);
            dayStart = (CZynMilliSecAbsTime(y, mo, d, 0, 0, 0) - m_TimeOffset).GetMs();
        }
        const ZkLineFields f(line, 4);
        // The first time record settles the start, whether its day came from a "DATE," line or
        // from the file.
        const int64_t hour = ZkAtoi(f.Get(1)), minute = ZkAtoi(f.Get(2)), second = ZkAtoi(f.Get(3));
        const CZynMilliSecAbsTime start =
            CZynMilliSecAbsTime::FromMs(dayStart + (hour * 3600 + minute * 60 + second) * 1000);
        m_FileInfo.AddStreamInfo(CDataStreamInfo(kDeviceType, start));
        m_FileInfo.SetFileStartTime(start, m_TimeOffset, true);
        m_MessagesHandedOn = 0;
        return ZYS_OK;
    }
    return ZYS_SKIP;
}

ZysRetc CDataFileHsLogZkCellTest::ReadNextMessage(CZynGenericHsMessage& msg, int32_t msgNumber) {
    const ZysRetc r = zyCStringGetLine(m_File, m_Line, kMaxLine);
    if (r != ZYS_OK) return r;
    const std::string_view line(m_Line);
    // The length test must come first, as it guarantees that line[2] exists. The comma at index 2
    // admits two-letter codes only: "CAB," counts towards recognition but gives no message.
    if (line.size() < 10 || line.find("ZK-SAM ") != std::string_view::npos ||
        line.find("DATE,") != std::string_view::npos || line[2] != ',')
        return ZYS_SKIP;
    bool valid;
    const int64_t msWithinDay = TimeWithinDay(ZkLineFields(line, 4), valid);
    int64_t rel = m_FileInfo.CalculateRelMsgTimeFromTimeWithinDay(msWithinDay);
    // A record placed before the file's start is moved to the start.
    if (rel < 0) rel = 0;
    msg.m_RelTimeMs = rel;
    msg.m_PosX = ZYN_NO_POSITION;
    msg.m_PosY = ZYN_NO_POSITION;
    msg.m_PosQuality = 0;
    msg.m_MsgCode = 0;
    msg.m_MsgNumber = msgNumber;
    // The extra byte is the NUL that c_str() guarantees behind the text.
    msg.SetContent(m_Line.c_str(), m_Line.size() + 1);
    return ZYS_OK;
}

namespace {

const char* const kExtensions[] = {"TXT", ""};

ZYD_REGISTER_DATA_FILE(RegisterDataFileHsLogZkCellTest, "ZKCellTest SAM", kExtensions, 0x800000,
                       ZydCreateDataFile<CDataFileHsLogZkCellTest>);

}  // namespace
