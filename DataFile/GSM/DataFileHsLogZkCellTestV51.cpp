/*
 * Reads DXC logs with a header version below 5.5, making one message from each line whose code is
 * in a compile-time set. ReadFileInfo first counts such records, then takes the version from the
 * header line, the start time from the early records and the device type from the presence of CDMA
 * records. The helpers for these steps share one open file and each rewinds it before reading, so
 * none relies on where the last one stopped. ReadNextMessage then needs the start time held in
 * m_FileInfo to place each record, and adds its position.
 */
#include "DataFile/GSM/DataFileHsLogZkCellTestV51.h"

#include <algorithm>
#include <cstring>

#include "CZynString.h"
#include "module/ZydRegistration.h"
#include "zkcelltest/ZkCellTestShared.h"
#include "zyUtils.h"

using namespace zkcelltest;

namespace {

// Data-record codes of DXC logs below version 5.5, packed, in a small hash
// set (open addressing; 0 marks a free slot, no code packs to 0).
struct CodeSet {
    // Must stay larger than the number of codes, now 28: both probe loops end only at a free slot.
    // It is also tied to the shift in Hash, whose 32 - 26 = 6 bits give 0 to 63.
    static constexpr size_t kSlots = 64;
    uint32_t slot[kSlots] = {};
    // The product wraps at 32 bits on purpose, and its top six bits choose the slot.
    static constexpr size_t Hash(uint32_t code) { return (code * 0x9E3779B1u) >> 26; }
    // Probes linearly from the hashed slot and wraps from 63 to 0.
    constexpr void Add(uint32_t code) {
        size_t i = Hash(code);
        while (slot[i] != 0) i = (i + 1) % kSlots;
        slot[i] = code;
    }
    constexpr bool Holds(uint32_t code) const {
        // A free slot proves the code absent, because codes are never removed and Add would have
        // used that slot.
        for (size_t i = Hash(code); slot[i] != 0; i = (i + 1) % kSlots)
            if (slot[i] == code) return true;
        return false;
    }
};
constexpr CodeSet MakeDataCodes() {
    CodeSet set;
    for (const char* code : {"MK", "CN", "ID", "NB", "MR", "PC", "PS", "IPA", "IPB", "IPC", "IPD", "IPE", "IPF", "SCA",
                             "SCB", "SPA", "SPB", "SPC", "SPD", "SPE", "SPF", "HO", "HC", "MC", "AL", "CA", "CB", "OA"})
        set.Add(ZkPackCode(code));
    return set;
}
constexpr CodeSet kDataCodes = MakeDataCodes();

// The record code of a line packed as ZkPackCode packs it, when the code is
// at most three characters long (all codes of these logs are), 0 otherwise.
uint32_t ShortCodeOf(std::string_view line) {
    // Four characters are the longest code and its comma. "IPA,..." packs to 0x495041, while
    // "IPAB,..." or a line without a comma in that range gives 0.
    const size_t n = std::min<size_t>(line.size(), 4);
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == ',') return v;  // 0 for an empty code
        if (c == 0) return 0;    // a code holding a NUL
        v = (v << 8) | c;
    }
    return 0;
}

// atoi of the two characters at pos (both digits: read directly).
int TwoDigits(std::string_view text, size_t pos) {
    // The cast to unsigned char turns characters below '0' into large values (a blank becomes
    // 240), so one comparison per character tests for a digit. The caller must make sure that pos
    // + 1 is inside the text.
    const unsigned a = static_cast<unsigned char>(text[pos] - '0'), b = static_cast<unsigned char>(text[pos + 1] - '0');
    if (a <= 9 && b <= 9) return static_cast<int>(a * 10 + b);
    return ZkAtoi(text.substr(pos, 2));
}

// "HH:MM:SS.T" as ParseTimeOfDay reads it (inline: read for every record).
inline bool ReadTimeOfDay(std::string_view text, int& hour, int& minute, int& second, int& tenths) {
    // Eight characters cover the last index read, 7. Neither the separators nor the ranges of the
    // values are checked, so true means only that the text was long enough.
    if (text.size() < 8) return false;
    hour = TwoDigits(text, 0);
    minute = TwoDigits(text, 3);
    second = TwoDigits(text, 6);
    // atoi of the one last character: its digit, else 0.
    const unsigned last = static_cast<unsigned char>(text.back() - '0');
    tenths = last <= 9 ? static_cast<int>(last) : 0;
    return true;
}

bool IsCdmaRecord(std::string_view line) {
    return ZkStartsWith(line, "MC,") || ZkStartsWith(line, "PC,") || ZkStartsWith(line, "HC,");
}

}  // namespace

ZysRetc CDataFileHsLogZkCellTestV51::Init(const char* path, const char* options) {
    return InitThenProcessFile(*this, path, options);
}

bool CDataFileHsLogZkCellTestV51::IsDataRecord(std::string_view line) {
    const uint32_t code = ShortCodeOf(line);
    return code != 0 && kDataCodes.Holds(code);
}

bool CDataFileHsLogZkCellTestV51::HasCDMARecords(CZynFile& file) {
    file.SeekToBegin();
    std::string line;
    // A CDMA record after the first 500 lines does not count, and the file is then typed as having
    // none.
    for (int n = 0; n < 500; ++n) {
        if (zyCStringGetLine(file, line, kMaxLine) != ZYS_OK) return false;
        if (IsCdmaRecord(line)) return true;
    }
    return false;
}

bool CDataFileHsLogZkCellTestV51::ParseTimeOfDay(std::string_view text, int& hour, int& minute, int& second,
                                                 int& tenths) {
    return ReadTimeOfDay(text, hour, minute, second, tenths);
}

bool CDataFileHsLogZkCellTestV51::ParseDate(std::string_view text, int& year, int& month, int& day) {
    // The length keeps the fixed positions inside the text: "2004/03/15" gives the year from 0,
    // the month from 5 and the day from the last two characters. The separator may be any
    // character.
    if (text.size() < 8) return false;
    year = ZkAtoi(text.substr(0, 4));
    month = ZkAtoi(text.substr(5, 2));
    day = ZkAtoi(text.substr(text.size() - 2));
    return CZynMilliSecAbsTime::IsValidDate(year, month, day);
}

bool CDataFileHsLogZkCellTestV51::FindHeaderLine(std::string& line, CZynFile& file) {
    file.SeekToBegin();
    // Unlike the other scans this one has no line limit, so a file without the header is read to
    // its end.
    while (zyCStringGetLine(file, line, kMaxLine) == ZYS_OK)
        if (ZkStartsWith(line, kHeaderStart)) return true;
    // Leaves no unrelated last line behind for the caller to take for a header.
    line.clear();
    return false;
}

bool CDataFileHsLogZkCellTestV51::GetHeaderVersion(const std::string& header, double& version) {
    CZynString tokens(header);
    tokens.StartTokenising(" ");
    std::string token;
    // The version is the sixth blank-separated token; with fewer tokens the version is left
    // unchanged.
    for (int i = 0; i < 6; ++i)
        if (!tokens.GetNextToken(token)) return false;
    version = ZkAtof(token);
    return true;
}

int64_t CDataFileHsLogZkCellTestV51::TimeOfDayMs(int hour, int minute, int second, int tenths) {
    // Whole milliseconds: tenths x 100 is exact where tenths x 0.1 x 1000 is not.
    return (static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second) * 1000 +
           static_cast<int64_t>(tenths) * 100;
}

bool CDataFileHsLogZkCellTestV51::FindStartTime(CZynFile& file, CZynMilliSecAbsTime& start) {
    file.SeekToBegin();
    std::string line;
    // Time and date may come from different records. Until both are held, a newer time replaces
    // the older one, so the start uses the latest time read when the first valid date appears.
    bool haveTime = false, haveDate = false;
    int hour = 0, minute = 0, second = 0, tenths = 0;
    int64_t dayStart = 0;
    for (int n = 0; n < 100; ++n) {
        if (zyCStringGetLine(file, line, kMaxLine) != ZYS_OK) return false;
        if (!IsDataRecord(line)) continue;
        const ZkLineFields f(line, 4);
        // ParseDate writes its outputs even when it fails, so results go to locals first and are
        // taken over only on success.
        int h, m, s, t;
        if (ParseTimeOfDay(f.Get(3), h, m, s, t)) {
            hour = h, minute = m, second = s, tenths = t;
            haveTime = true;
        }
        int y, mo, d;
        if (ParseDate(f.Get(2), y, mo, d)) {
            dayStart = (CZynMilliSecAbsTime(y, mo, d, 0, 0, 0) - m_TimeOffset).GetMs();
            haveDate = true;
        }
        if (haveTime && haveDate) {
            start = CZynMilliSecAbsTime::FromMs(dayStart + TimeOfDayMs(hour, minute, second, tenths));
            return true;
        }
    }
    return false;
}

ZysRetc CDataFileHsLogZkCellTestV51::ReadFileInfo(const char* path) {
    m_FileInfo.Clear();
    CZynFile file;
    if (!path || !file.Open(path, ZYN_FILE_MODE_TEXT | ZYN_FILE_MODE_SHARE_DENY_WRITE)) return ZYS_CANNOT_OPEN;

    std::string line;
    int records = 0;
    // Stops at the twentieth record, which is enough to accept the file.
    for (int n = 0; n < 100 && records <= 19; ++n) {
        if (zyCStringGetLine(file, line, kMaxLine) != ZYS_OK) break;
        if (IsDataRecord(line)) ++records;
    }
    if (records <= 19) return ZYS_NOT_THIS_FORMAT;

    double version = 0.0;
    // The order matters: GetHeaderVersion reads the line that FindHeaderLine has just filled.
    if (!FindHeaderLine(line, file) || !GetHeaderVersion(line, version)) return ZYS_NOT_THIS_FORMAT;
    if (version >= 5.5) return ZYS_NOT_THIS_FORMAT;  // the DXC V5.5 reader's

    CZynMilliSecAbsTime start;
    // The format is settled by now, so a missing start time is reported as ZYS_SKIP instead of a
    // wrong format.
    if (!FindStartTime(file, start)) return ZYS_SKIP;

    const int16_t type = HasCDMARecords(file) ? 306 : 305;
    file.SeekToBegin();
    m_FileInfo.AddStreamInfo(CDataStreamInfo(type, start));
    m_FileInfo.SetFileStartTime(start, m_TimeOffset, true);
    m_FileInfo.m_FileVersion = version;
    m_MessagesHandedOn = 0;
    return ZYS_OK;
}

double CDataFileHsLogZkCellTestV51::CachedNumber::ReadNew(std::string_view text) {
    const double value = ZkAtof(text);
    // Text, size and value are replaced together so that they keep describing the same number. A
    // text too long for the buffer leaves the earlier entry whole.
    if (text.size() <= sizeof(m_Text)) {  // a longer text is read every time
        std::memcpy(m_Text, text.data(), text.size());
        m_Size = static_cast<uint8_t>(text.size());
        m_Value = value;
    }
    return value;
}

ZysRetc CDataFileHsLogZkCellTestV51::ReadNextMessage(CZynGenericHsMessage& msg, int32_t msgNumber) {
    const ZysRetc r = m_File.ReadLineView(m_Line, m_LineSpill, kMaxLine);
    if (r != ZYS_OK) return r;
    if (!IsDataRecord(m_Line)) return ZYS_SKIP;
    // Nine fields are indices 0 to 8; reading a later field below would need a larger count here.
    m_Fields.Split(m_Line, 9);  // up to the longitude

    // Stays 0, midnight, when the time field is too short to read.
    int64_t msWithinDay = 0;
    int hour, minute, second, tenths;
    if (ReadTimeOfDay(m_Fields.Get(3), hour, minute, second, tenths))
        msWithinDay = TimeOfDayMs(hour, minute, second, tenths);
    const std::string_view latText = m_Fields.Get(7), lonText = m_Fields.Get(8);
    // Latitude and longitude have a cache each; in a shared one they would replace each other on
    // every record.
    const double lat = latText.empty() ? ZYN_NO_POSITION : m_Lat.Read(latText);
    const double lon = lonText.empty() ? ZYN_NO_POSITION : m_Lon.Read(lonText);

    int64_t rel = m_FileInfo.CalculateRelMsgTimeFromTimeWithinDay(msWithinDay);
    // Relative times do not go below 0, so a record placed before the start is moved to it.
    if (rel < 0) rel = 0;
    msg.m_RelTimeMs = rel;
    msg.m_MsgCode = 0;
    if (lat == ZYN_NO_POSITION && lon == ZYN_NO_POSITION) {
        msg.m_PosX = ZYN_NO_POSITION;
        msg.m_PosY = ZYN_NO_POSITION;
        msg.m_PosQuality = 0;
    } else {
        // X is the longitude and Y the latitude, the reverse of their order in the line.
        msg.m_PosX = lon;
        msg.m_PosY = lat;
        msg.m_PosQuality = 100;
    }
    msg.m_MsgNumber = msgNumber;
    // The line and its NUL: decoders read the record as text.
    msg.SetTextLine(m_Line);
    return ZYS_OK;
}

namespace {

const char* const kExtensions[] = {"TXT", ""};

// The SAM reader registers the same extension, so content separates the two: it refuses a file
// with kHeaderStart in its first lines, while this reader requires such a line.
ZYD_REGISTER_DATA_FILE(RegisterDataFileHsLogZkCellTestV51, "ZKCellTest DXC V5.1", kExtensions, 0x800000,
                       ZydCreateDataFile<CDataFileHsLogZkCellTestV51>);

}  // namespace
