#include "DataFile/GSM/DataFileHsLogRotadataGSM.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CZynFile.h"
#include "module/ZydRegistration.h"
#include "zyUtils.h"

namespace {

bool StartsWith(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0;
}

// Reads one header line and checks its prefix.
bool ReadHeaderLine(CZynFile& file, std::string& line, std::string_view prefix) {
    return zyCStringGetLine(file, line, CDataFileHsLogRotadataGSM::kMaxLine) == ZYS_OK && StartsWith(line, prefix);
}

// The columns [first, first + count) as far as the line reaches.
std::string_view Column(std::string_view line, size_t first, size_t count) {
    if (first >= line.size()) return {};
    return line.substr(first, count);
}

}  // namespace

bool CDataFileHsLogRotadataGSM::ReadRealColumn(std::string_view line, size_t first, size_t count, double& value) {
    const std::string_view col = Column(line, first, count);
    if (col.empty()) return false;
    // A copy ends the text at the column's end: the number is never read further.
    char buf[32];
    const size_t n = std::min(col.size(), sizeof buf - 1);
    std::memcpy(buf, col.data(), n);
    buf[n] = '\0';
    // The number as strtod reads it. A plain decimal goes through from_chars,
    // which gives the same correctly rounded value several times faster; a
    // sign '+', a hexadecimal number or one out of range goes to strtod.
    const char* p = buf;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    double v = 0;
    // A plain decimal of few digits is read directly (the value strtod
    // gives); one with an exponent or a hexadecimal 'x' after it is not.
    const ZyPlainDecimal d = zyReadPlainDecimal(p, buf + n);
    if (d.Exact() && (d.m_End == buf + n || (*d.m_End != 'e' && *d.m_End != 'E' && *d.m_End != 'x' && *d.m_End != 'X'))) {
        value = d.Value();
        return true;
    }
    const char* end = p;
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
        const std::from_chars_result r = std::from_chars(p, buf + n, v);
        if (r.ec == std::errc() && *r.ptr != 'x' && *r.ptr != 'X') end = r.ptr;
    }
    if (end == p) {
        char* stop = nullptr;
        v = std::strtod(buf, &stop);
        end = stop;
        p = buf;
    }
    if (end == p || !std::isfinite(v)) return false;
    value = v;
    return true;
}

CDataFileHsLogRotadataGSM::RecordFields CDataFileHsLogRotadataGSM::ParseRecordLine(std::string_view line) {
    RecordFields f;
    double hours = 0, minutes = 0, seconds = 0;
    if (ReadRealColumn(line, 0, 2, hours) && ReadRealColumn(line, 3, 2, minutes) &&
        ReadRealColumn(line, 6, 6, seconds)) {
        f.m_HaveTime = true;
        f.m_SecondsOfDay = hours * 3600.0 + minutes * 60.0 + seconds;
    }
    f.m_HaveX = ReadRealColumn(line, 13, 11, f.m_X);
    f.m_HaveY = ReadRealColumn(line, 25, 10, f.m_Y);
    f.m_NoPosition = Column(line, 13, 11) == kNoPosX || Column(line, 25, 10) == kNoPosY;
    if (line.size() > kTextColumn) f.m_Text = line.substr(kTextColumn);
    return f;
}

ZysRetc CDataFileHsLogRotadataGSM::Init(const char* path, const char* options) {
    const ZysRetc r = DataFileInit(path, options);
    if (r != ZYS_OK) return r;
    m_LastRecordTime = CZynMilliSecRelTime(0);
    return ProcessFile(true);
}

ZysRetc CDataFileHsLogRotadataGSM::ReadFileInfo(const char* path) {
    m_FileInfo.Clear();
    CZynFile file;
    if (!path || !file.Open(path, ZYN_FILE_MODE_BINARY | ZYN_FILE_MODE_SHARE_DENY_WRITE)) return ZYS_CANNOT_OPEN;

    std::string line;
    if (!ReadHeaderLine(file, line, kHeaderLine1)) return ZYS_NOT_THIS_FORMAT;
    if (!ReadHeaderLine(file, line, kHeaderLine2)) return ZYS_NOT_THIS_FORMAT;  // the version is not used
    if (!ReadHeaderLine(file, line, kHeaderLine3)) return ZYS_NOT_THIS_FORMAT;

    std::string text = line.substr(kHeaderLine3.size());
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    CZynMilliSecAbsTime start;
    if (!start.SetFromString(text)) return ZYS_NOT_THIS_FORMAT;

    m_FileInfo.AddStreamInfo(CDataStreamInfo(kDeviceType, start));
    m_FileInfo.SetFileStartTime(start, m_TimeOffset, true);
    m_MessagesHandedOn = 0;
    return ZYS_OK;
}

ZysRetc CDataFileHsLogRotadataGSM::ReadNextMessage(CZynGenericHsMessage& msg, int32_t msgNumber) {
    if (zyCStringGetLine(m_File, m_Line, kMaxLine) != ZYS_OK) return ZYS_NO_MORE_MESSAGES;
    const std::string_view line(m_Line);
    if (line.empty() || line[0] == '#') return ZYS_NOT_THIS_FORMAT;

    const RecordFields f = ParseRecordLine(line);
    // A time column holding an exponent ("9e99", "inf") gives no time: the
    // record keeps the time of the one before it.
    constexpr double kMaxSeconds = 9.0e12;  // its milliseconds fit 64 bits
    if (!m_Rereading && f.m_HaveTime && f.m_SecondsOfDay > -1.0 && f.m_SecondsOfDay < kMaxSeconds) {
        // Whole milliseconds, the fraction dropped; a time of day a little
        // below 0 counts as midnight.
        const int64_t ms = std::max<int64_t>(0, static_cast<int64_t>(f.m_SecondsOfDay * 1000.0));
        m_LastRecordTime = CZynMilliSecRelTime(m_FileInfo.CalculateRelMsgTimeFromTimeWithinDay(ms));
    }

    if (f.m_HaveX && f.m_HaveY) {
        msg.m_PosX = f.m_X;
        msg.m_PosY = f.m_Y;
        msg.m_PosQuality = f.m_NoPosition ? 0 : 100;
    } else {
        msg.m_PosX = ZYN_NO_POSITION;
        msg.m_PosY = ZYN_NO_POSITION;
        msg.m_PosQuality = 0;
    }
    const int64_t rel = m_LastRecordTime.GetMs();
    msg.m_RelTimeMs = rel < 0 ? 0 : rel;
    msg.m_StreamKey = 0;
    msg.m_MsgNumber = msgNumber;

    uint8_t* buf = msg.AllocMsgBuf(f.m_Text.size() + 1);
    if (!buf) return ZYS_NOT_THIS_FORMAT;
    if (!f.m_Text.empty()) std::memcpy(buf, f.m_Text.data(), f.m_Text.size());
    buf[f.m_Text.size()] = '\0';
    return ZYS_OK;
}

ZysRetc CDataFileHsLogRotadataGSM::ReadMessage(CZynGenericHsMessage& msg, int64_t position, int32_t msgNumber,
                                               const CZynMilliSecAbsTime& absTime, int64_t relTimeMs, double x,
                                               double y, bool flag) {
    m_Rereading = true;
    const ZysRetc r = CDataFile::ReadMessage(msg, position, msgNumber, absTime, relTimeMs, x, y, flag);
    m_Rereading = false;
    if (r == ZYS_OK) {
        msg.m_RelTimeMs = relTimeMs;
        msg.m_PosX = x;
        msg.m_PosY = y;
    }
    return r;
}

ZysRetc CDataFileHsLogRotadataGSM::ProcessReadNextMessageReturnCode(ZysRetc code) {
    if (code == ZYS_NOT_THIS_FORMAT) return ZYS_OK;
    return CDataFile::ProcessReadNextMessageReturnCode(code);
}

namespace {

const char* const kRotadataExtensions[] = {"BUZ", ""};

ZYD_REGISTER_DATA_FILE(RegisterDataFileHsLogRotadataGSM, "Rotadata Buzzard", kRotadataExtensions, 0x100000000ULL,
                       ZydCreateDataFile<CDataFileHsLogRotadataGSM>);

}  // namespace
