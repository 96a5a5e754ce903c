#include "DataFile/GSM/DataFileHsLogZkCellTestV55.h"

#include <algorithm>
#include <array>
#include <set>

#include "module/ZydRegistration.h"
#include "module/ZyuLogger.h"
#include "zyUtils.h"

using namespace zkcelltest;

namespace {

struct RecordKindRow {
    uint32_t code;
    int16_t kind;
};

// Record code -> stream kind (see the kinds of the class), sorted by code.
constexpr std::array<RecordKindRow, 51> MakeRecordKinds() {
    std::array<RecordKindRow, 51> rows = {{
        {ZkPackCode("MK"), 0},    {ZkPackCode("CN"), 0},    {ZkPackCode("MR"), 0},    {ZkPackCode("QP"), 0},
        {ZkPackCode("IPA"), 0},   {ZkPackCode("IPB"), 0},   {ZkPackCode("IPC"), 0},   {ZkPackCode("IPD"), 0},
        {ZkPackCode("IPE"), 0},   {ZkPackCode("IPF"), 0},   {ZkPackCode("HO"), 0},    {ZkPackCode("HC"), 0},
        {ZkPackCode("MC"), 0},    {ZkPackCode("AL"), 0},    {ZkPackCode("CA"), 0},    {ZkPackCode("CB"), 0},
        {ZkPackCode("OA"), 0},    {ZkPackCode("SCA"), 1},   {ZkPackCode("SCB"), 1},   {ZkPackCode("SPA"), 1},
        {ZkPackCode("SPB"), 1},   {ZkPackCode("SPC"), 1},   {ZkPackCode("SPD"), 1},   {ZkPackCode("SPE"), 1},
        {ZkPackCode("SPF"), 1},   {ZkPackCode("DTS"), 251}, {ZkPackCode("DTL"), 251}, {ZkPackCode("ID"), 305},
        {ZkPackCode("NB"), 305},  {ZkPackCode("PH"), 305},  {ZkPackCode("PC"), 306},  {ZkPackCode("PS"), 306},
        {ZkPackCode("PG"), 318},  {ZkPackCode("NG"), 318},  {ZkPackCode("MG"), 318},  {ZkPackCode("HG"), 318},
        {ZkPackCode("PN"), 320},  {ZkPackCode("RG"), 323},  {ZkPackCode("RX"), 323},  {ZkPackCode("ME"), 324},
        {ZkPackCode("PE"), 324},  {ZkPackCode("HE"), 324},  {ZkPackCode("HI"), 325},  {ZkPackCode("MI"), 325},
        {ZkPackCode("PI"), 325},  {ZkPackCode("PU"), 326},  {ZkPackCode("NU"), 326},  {ZkPackCode("HU"), 326},
        {ZkPackCode("MU"), 326},  {ZkPackCode("PL"), 329},  {ZkPackCode("ML"), 329},
    }};
    std::sort(rows.begin(), rows.end(), [](const RecordKindRow& a, const RecordKindRow& b) { return a.code < b.code; });
    return rows;
}
constexpr std::array<RecordKindRow, 51> kRecordKinds = MakeRecordKinds();

// The same table indexed directly by codes of two or three capital letters
// (every code of the table is one): kNoKind where a code is not in the table.
constexpr int16_t kNoKind = -1;
constexpr size_t kTwoLetterCodes = 26 * 26, kDirectSize = kTwoLetterCodes + 26 * 26 * 26;

constexpr bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// Index of a code of two or three capital letters, kDirectSize for any other.
constexpr size_t DirectIndex(std::string_view code) {
    if (code.size() == 2 && IsCapital(code[0]) && IsCapital(code[1]))
        return static_cast<size_t>(code[0] - 'A') * 26 + static_cast<size_t>(code[1] - 'A');
    if (code.size() == 3 && IsCapital(code[0]) && IsCapital(code[1]) && IsCapital(code[2]))
        return kTwoLetterCodes + (static_cast<size_t>(code[0] - 'A') * 26 + static_cast<size_t>(code[1] - 'A')) * 26 +
               static_cast<size_t>(code[2] - 'A');
    return kDirectSize;
}

struct DirectTable {
    int16_t kind[kDirectSize];
};

constexpr DirectTable MakeDirectTable() {
    DirectTable t{};
    for (size_t i = 0; i < kDirectSize; ++i) t.kind[i] = kNoKind;
    for (const RecordKindRow& r : kRecordKinds) {
        char code[4] = {};
        size_t n = 0;
        for (int shift = 24; shift >= 0; shift -= 8)
            if (const char c = static_cast<char>((r.code >> shift) & 0xFF)) code[n++] = c;
        t.kind[DirectIndex(std::string_view(code, n))] = r.kind;
    }
    return t;
}
constexpr DirectTable kDirect = MakeDirectTable();

constexpr int kDiscoveryLines = 3000;
constexpr int kMinRecords = 20;
constexpr int32_t kKeyMin = -32768, kKeyMax = 32767;

bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

// "AL" texts of field 14 that mark a UMTS handset.
bool IsUmtsAlarmText(std::string_view t) { return t == "LAU" || t == "3R" || t == "CM" || t == "CME" || t == "IH"; }

void LogRefusedKey(int64_t key, std::string_view code) {
    if (!g_Logger.IsConnected()) g_Logger.Connect(ZYD4GSM_LOG_CATEGORY, nullptr);
    if (!g_Logger.IsEnabled(ZYN_LOG_WARN)) return;
    g_Logger.Stream(ZYN_LOG_WARN, __FILE__, __LINE__)
        << "ZK CellTest DXC log: stream key " << key << " of a \"" << code
        << "\" record does not fit the message code; its records are not loaded\n";
}

}  // namespace

bool CDataFileHsLogZkCellTestV55::LookupRecordKind(std::string_view code, int16_t& kind) {
    const size_t direct = DirectIndex(code);
    if (direct >= kDirectSize || kDirect.kind[direct] == kNoKind) return false;
    kind = kDirect.kind[direct];
    return true;
}

bool CDataFileHsLogZkCellTestV55::IsDataRecord(std::string_view line) {
    // Every code of the table is at most three characters long.
    const size_t n = std::min<size_t>(line.size(), 4);
    const void* comma = std::memchr(line.data(), ',', n);
    if (!comma) return false;
    return LookupRecordKind(std::string_view(line.data(), static_cast<const char*>(comma) - line.data()), m_LastKind);
}

int64_t CDataFileHsLogZkCellTestV55::StreamKeyOf(int16_t kind, const ZkLineFields& fields) {
    if (kind == 320) {
        const std::string_view tech = fields.Get(27);
        if (!Contains(tech, 'U') && Contains(tech, 'L')) return ZkAtoi(fields.Get(14));
        return ZkAtoi(fields.Get(22));
    }
    if (kind == 323) return static_cast<int64_t>(ZkAtoi(fields.Get(14))) + 100;
    return ZkAtoi(fields.Get(5));
}

ZysRetc CDataFileHsLogZkCellTestV55::ReadFileInfo(const char* path) {
    m_FileInfo.Clear();
    CZynFile file;
    if (!path || !file.Open(path, ZYN_FILE_MODE_TEXT | ZYN_FILE_MODE_SHARE_DENY_WRITE)) return ZYS_CANNOT_OPEN;

    std::string line;
    double version = 0.0;
    if (!FindHeaderLine(line, file) || !GetHeaderVersion(line, version) || version < 5.5)
        return ZYS_NOT_THIS_FORMAT;

    // Discovery over the lines after the header.
    std::vector<int32_t> keys;
    std::set<int32_t> dataTestingKeys;
    std::set<int64_t> refused;
    int records = 0;
    ZkLineFields f;
    auto fits = [&](int64_t key, std::string_view code) {
        if (key >= kKeyMin && key <= kKeyMax) return true;
        if (refused.insert(key).second) LogRefusedKey(key, code);
        return false;
    };
    for (int n = 0; n < kDiscoveryLines; ++n) {
        if (zyCStringGetLine(file, line, kMaxLine) != ZYS_OK) break;
        std::string_view code;
        int16_t kind;
        if (!ZkRecordCode(line, code) || !LookupRecordKind(code, kind)) continue;
        ++records;
        f.Split(line, ZkLineFields::kMaxFields);
        const int64_t key = StreamKeyOf(kind, f);
        switch (kind) {
            case kKindDescribed: {
                if (code != "AL") break;
                auto it = m_StreamTypeByKey.find(static_cast<int32_t>(key));
                if (it != m_StreamTypeByKey.end() && it->second != 318) break;
                if (!IsUmtsAlarmText(f.Get(14)) || !fits(key, code)) break;
                m_StreamTypeByKey[static_cast<int32_t>(key)] = 326;
                keys.push_back(static_cast<int32_t>(key));
                break;
            }
            case kKindScannerMarker:
                m_ScannerMarkerSeen = true;
                break;
            case kKindDataTesting:
                if (key >= kKeyMin && key <= kKeyMax) dataTestingKeys.insert(static_cast<int32_t>(key));
                break;
            case 320: {
                if (!fits(key, code)) break;
                const std::string_view tech = f.Get(27);
                const int16_t type = Contains(tech, 'U') ? 327 : Contains(tech, 'L') ? 330 : 320;
                m_StreamTypeByKey[static_cast<int32_t>(key)] = type;
                keys.push_back(static_cast<int32_t>(key));
                break;
            }
            case 323:
            case 329:
                if (!fits(key, code)) break;
                m_StreamTypeByKey[static_cast<int32_t>(key)] = kind;
                keys.push_back(static_cast<int32_t>(key));
                break;
            default: {
                if (!fits(key, code)) break;
                auto [it, added] = m_StreamTypeByKey.try_emplace(static_cast<int32_t>(key), kind);
                // An EV-DO or UMTS handset keeps its type when it also logs other records.
                if (!added && it->second != 324 && it->second != 326) it->second = kind;
                keys.push_back(static_cast<int32_t>(key));
                break;
            }
        }
    }
    if (m_ScannerMarkerSeen) {
        m_StreamTypeByKey[0] = 319;
        keys.push_back(0);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (records < kMinRecords) return ZYS_NOT_THIS_FORMAT;

    CZynMilliSecAbsTime start;
    if (!FindStartTime(file, start)) return ZYS_SKIP;

    m_StreamIdByKey.assign(65536, -1);
    for (int32_t key : keys) {
        CDataStreamInfo info;
        const int16_t type = m_StreamTypeByKey[key];
        CZynDeviceTypeInfo& t = info.GetDeviceTypeInfo();
        t.DeviceTypeCode = type;
        info.SetDeviceIdxInFile(key);
        info.SetStartTime(start);
        uint32_t a = 0, b = 0;
        switch (type) {
            case 305: t.TechnologyCode = 8; break;
            case 306: t.TechnologyCode = 5; break;
            case 318:
            case 323: t.TechnologyCode = 0; break;
            case 320: t.DeviceName = zyFormat("ZKCellTest PN Scanner(Ch. %d)", static_cast<int>(key)); break;
            case 326: a = kFlagUmtsA, b = kFlagUmtsB; break;
            case 329: t.TechnologyCode = 22, b = kFlagLteB; break;
            default: break;
        }
        if (dataTestingKeys.count(key)) a |= kFlagDataTestingA;
        if (a != 0 || b != 0) {
            t.StreamTypeFlags = 0;
            t.ExtraTypeFlags = (static_cast<uint64_t>(b) << 32) | a;
        }
        m_StreamIdByKey[static_cast<size_t>(key - kKeyMin)] = static_cast<int16_t>(m_FileInfo.GetNumStreams());
        m_FileInfo.AddStreamInfo(info);
    }
    file.SeekToBegin();
    m_FileInfo.SetFileStartTime(start, m_TimeOffset, true);
    m_FileInfo.m_FileVersion = version;
    m_MessagesHandedOn = 0;
    return ZYS_OK;
}

ZysRetc CDataFileHsLogZkCellTestV55::ReadNextMessage(CZynGenericHsMessage& msg, int32_t msgNumber) {
    const ZysRetc r = CDataFileHsLogZkCellTestV51::ReadNextMessage(msg, msgNumber);
    if (r != ZYS_OK) return r;
    // The line's kind is the one IsDataRecord found for it just now. Scanner
    // records carry their key beyond the fields the V5.1 reader split.
    const int16_t kind = m_LastKind;
    if (kind == 320 || kind == 323) m_Fields.Split(m_Line, ZkLineFields::kMaxFields);
    const int64_t key = StreamKeyOf(kind, m_Fields);
    // The message code keeps the key's low 16 bits.
    msg.m_MsgCode = static_cast<int16_t>(static_cast<uint16_t>(key & 0xFFFF));
    int16_t id = -1;
    if (key >= kKeyMin && key <= kKeyMax && !m_StreamIdByKey.empty())
        id = m_StreamIdByKey[static_cast<size_t>(key - kKeyMin)];
    msg.m_StreamKey = id;
    return ZYS_OK;
}

ZysRetc CDataFileHsLogZkCellTestV55::ProcessMsgDataIntoStream(int64_t filePos, CZynGenericHsMessage& msg) {
    if (msg.m_StreamKey < 0) return ZYS_NO_STREAM;
    return CDataFile::ProcessMsgDataIntoStream(filePos, msg);
}

namespace {

const char* const kExtensions[] = {"TXT", ""};

ZYD_REGISTER_DATA_FILE(RegisterDataFileHsLogZkCellTestV55, "ZKCellTest DXC V5.5", kExtensions, 0x800000,
                       ZydCreateDataFile<CDataFileHsLogZkCellTestV55>);

}  // namespace
