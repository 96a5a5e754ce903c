#include "DataFile/GSM/DataFileCallTraceGSMEricsson.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "calltrace/EricssonMtrRecord.h"
#include "module/ZydRegistration.h"
#include "zyUtils.h"

namespace mtr = ZydEricssonMtr;

namespace {

constexpr const char* kFileDump = "FILE DUMP";
constexpr const char* kEndOfBlock = "END OF BLOCK";
constexpr double kUntimedStepMs = 480.0001;

bool Contains(const std::string& line, const char* what) { return line.find(what) != std::string::npos; }

CZynMilliSecAbsTime NoEarlierTime() { return CZynMilliSecAbsTime(2030, 1, 1, 1, 1, 1); }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

}  // namespace

ZysRetc CDataFileCallTraceGSMEricsson::ParseHexLine(const std::string& line, uint8_t* buf, size_t& pos, size_t limit) {
    if (Contains(line, kEndOfBlock)) return ZYS_HEX_STATE_1;
    // The address column: walk to the eleventh hex digit, counting white space.
    size_t spaces = 0, digits = 0, i = 0;
    for (; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (std::isspace(c)) {
            ++spaces;
            continue;
        }
        if (zyHexChar(static_cast<char>(c)) < 0) return ZYS_NO_DATA;
        if (++digits == 11) break;
    }
    if (digits < 11 || i + 1 >= line.size()) return ZYS_NO_DATA;
    // A line without white space in its first eleven digits has no address column.
    if (spaces == 0) return ZYS_NO_DATA;
    size_t p = spaces - 1;
    while (p < line.size() && std::isspace(static_cast<unsigned char>(line[p]))) ++p;

    size_t out = pos;
    int high = -1;
    for (; p < line.size(); ++p) {
        const char c = line[p];
        if (c == ' ') continue;
        const int v = zyHexChar(c);
        if (v < 0) return ZYS_HEX_STATE_3;
        if (high < 0) {
            high = v;
            continue;
        }
        if (out >= limit) return ZYS_NO_DATA;
        buf[out++] = static_cast<uint8_t>((high << 4) | v);
        high = -1;
    }
    pos = out;
    return ZYS_OK;
}

ZysRetc CDataFileCallTraceGSMEricsson::ReadHexBlock(CZynFile& file, Block& block) {
    block.size = 0;
    block.records = 0;
    std::string line;
    for (;;) {
        if (zyCStringGetLine(file, line, kMaxLine) != ZYS_OK) return ZYS_END_OR_LENGTH;
        if (Contains(line, kFileDump)) return ZYS_HEX_STATE_2;
        const ZysRetc r = ParseHexLine(line, block.bytes, block.size, kMaxBlockBytes);
        if (r == ZYS_HEX_STATE_1 && block.size >= kRecordSize) break;
    }
    block.records = std::min(block.size / kRecordSize, kMaxRecordsPerBlock);
    return ZYS_OK;
}

int64_t CDataFileCallTraceGSMEricsson::NextRecordTime(TimeState& st, bool timed, int64_t relMs, int32_t counter,
                                                      uint8_t type) {
    int64_t t;
    if (timed) {
        st.leastTimed = st.untimed ? relMs : std::min(st.leastTimed, relMs);
        t = relMs < 0 ? 0 : relMs;
        st.untimed = false;
    } else {
        if (!st.untimed && st.prevCounter >= counter) {
            if (st.lastUntimed < st.leastTimed)
                st.base = st.leastTimed;
            else
                st.base += static_cast<int64_t>(static_cast<double>(st.prevCounter + 1) * kUntimedStepMs);
        }
        st.lastUntimed = st.base + static_cast<int64_t>(static_cast<double>(counter) * kUntimedStepMs);
        t = st.lastUntimed < 0 ? 0 : st.lastUntimed;
        st.untimed = true;
        st.prevCounter = counter;
    }
    if (mtr::IsCellTranslationType(type)) t = 0;
    return t;
}

void CDataFileCallTraceGSMEricsson::SortIndex(std::vector<Entry>& index) {
    std::sort(index.begin(), index.end(), [](const Entry& a, const Entry& b) {
        if (a.timeMs != b.timeMs) return a.timeMs < b.timeMs;
        if (a.blockPos != b.blockPos) return a.blockPos < b.blockPos;
        return a.index < b.index;
    });
}

ZysRetc CDataFileCallTraceGSMEricsson::ReadFileInfo(const char* path) {
    m_FileInfo.Clear();
    if (!m_File.IsOpen() || m_File.GetPath() != (path ? path : "")) {
        if (!path || !m_File.Open(path)) return ZYS_CANNOT_OPEN;
    }
    m_File.SeekToBegin();

    // Recognise the dump: a "FILE DUMP" line and 19 data lines after it within
    // the first 5000 lines. A shorter file is recognised when a section holds
    // at least one whole block of records.
    std::string line;
    bool inSection = false, blockSeen = false, recognised = false;
    int lines = 0, counted = 0;
    size_t blockBytes = 0;
    uint8_t scratch[kMaxBlockBytes];
    while (lines < kProbeMaxLines) {
        if (zyCStringGetLine(m_File, line, kMaxLine) != ZYS_OK) break;
        ++lines;
        if (!inSection) {
            inSection = Contains(line, kFileDump);
            continue;
        }
        if (Contains(line, kFileDump)) {
            blockBytes = 0;
            continue;
        }
        size_t pos = 0;
        const ZysRetc r = ParseHexLine(line, scratch, pos, kMaxBlockBytes);
        if (r == ZYS_HEX_STATE_3) return ZYS_NOT_THIS_FORMAT;
        if (r == ZYS_OK || r == ZYS_HEX_STATE_1) ++counted;
        if (r == ZYS_OK) blockBytes += pos;
        if (r == ZYS_HEX_STATE_1 && blockBytes >= kRecordSize) {
            blockSeen = true;
            blockBytes = 0;
        }
        if (counted >= kProbeCountedLines) {
            recognised = true;
            break;
        }
    }
    if (!recognised && !(blockSeen && lines < kProbeMaxLines)) return ZYS_NOT_THIS_FORMAT;

    m_File.SeekToBegin();
    CZynMilliSecAbsTime earliest;
    const ZysRetc r = ScanFile(true, earliest);
    if (r != ZYS_OK) return r;

    CDataStreamInfo info(kDeviceType, earliest);
    info.SetDeviceIdxInFile(0);
    m_FileInfo.AddStreamInfo(info);
    m_FileInfo.SetFileStartTime(earliest, m_TimeOffset, true);
    m_DataStart = 0;
    return ZYS_OK;
}

ZysRetc CDataFileCallTraceGSMEricsson::ScanFile(bool probe, CZynMilliSecAbsTime& earliest) {
    earliest = NoEarlierTime();
    m_FormatVersion = 0;
    const CDataStreamInfo* first = m_FileInfo.GetStreamInfo(0);
    const int64_t firstStart = first ? first->GetStartTime().GetMs() : 0;

    int32_t sections = 0;
    int32_t running = 0;
    bool pendingSection = false;  // the last read ended at a "FILE DUMP" line
    bool streamExists = false;
    bool sectionOpen = false;     // probe: a section has begun
    bool anyRecord = false;       // probe: a record of a section was seen
    int sectionBlocks = 0;
    TimeState ts;
    ZysRetc result = ZYS_OK;
    std::string line;

    auto indexBlock = [&](int64_t blockPos) {
        for (size_t i = 0; i < m_Block.records; ++i) {
            const uint8_t* rec = m_Block.Record(i);
            const mtr::RecordTiming rt = mtr::ClassifyRecord(rec, kRecordSize, m_FormatVersion);
            const int64_t abs = rt.timed ? rt.when.ToMs() : 0;
            if (probe) {
                if (!sectionOpen) continue;
                anyRecord = true;
                if (rt.timed && abs < earliest.GetMs()) earliest.SetMs(abs);
                continue;
            }
            if (!streamExists) continue;
            const int64_t t = NextRecordTime(ts, rt.timed, abs - firstStart, rt.counter, rec[0]);
            m_Index.push_back(
                Entry{t, blockPos, running + static_cast<int32_t>(i), static_cast<uint32_t>(i), KeepRecord(rec)});
        }
        running += static_cast<int32_t>(m_Block.records);
    };

    for (;;) {
        if (!probe) {
            const int64_t len = m_File.GetLength();
            const int32_t pct = len > 0 ? static_cast<int32_t>(static_cast<double>(m_File.Tell()) * 100.0 /
                                                               static_cast<double>(len)) / 2
                                        : 0;
            const ZysRetc p = UpdateFileProgressBar(pct);
            if (p != ZYS_OK) return p;
        }
        ZysRetc r = ZYS_HEX_STATE_2;
        int64_t blockPos = m_File.Tell();
        if (!pendingSection) r = ReadHexBlock(m_File, m_Block);
        pendingSection = false;
        if (r == ZYS_END_OR_LENGTH) break;
        if (r == ZYS_HEX_STATE_2) {
            if (zyCStringGetLine(m_File, line, kMaxLine) != ZYS_OK) break;
            const std::string name = Trim(line);
            if (probe) {
                sectionOpen = true;
                sectionBlocks = 0;
                continue;
            }
            blockPos = m_File.Tell();
            r = ReadHexBlock(m_File, m_Block);
            if (r == ZYS_HEX_STATE_2) {
                pendingSection = true;
                continue;
            }
            if (r != ZYS_OK) break;
            CZynDataStreamPhysical* stream = new (std::nothrow) CZynDataStreamPhysical;
            if (!stream) return ZYS_STREAM_NOT_CREATED;
            const CDataStreamInfo* desc = m_FileInfo.GetStreamInfo(0);
            if (!desc) {
                delete stream;
                return ZYS_STREAM_NOT_CREATED;
            }
            const ZysRetc c = stream->Create(sections + desc->GetDeviceIdxInFile(), *desc, name, this);
            if (c != ZYS_OK) {
                delete stream;
                result = c;
                break;
            }
            stream->SetStreamStartTime(desc->GetStartTime());
            const ZysRetc a = AddStream(stream);
            if (a != ZYS_OK) {
                result = a;
                break;
            }
            streamExists = true;
            ++sections;
        }
        // A block read with result 0.
        indexBlock(blockPos);
        if (probe && sectionOpen && ++sectionBlocks >= kProbeBlocksPerSection) return ZYS_OK;
    }
    if (result != ZYS_OK) return result;
    if (probe) return anyRecord ? ZYS_OK : ZYS_NO_STREAM;
    return streamExists ? ZYS_OK : ZYS_NO_STREAM;
}

void CDataFileCallTraceGSMEricsson::MakeMessage(CZynGenericHsMessage& msg, const uint8_t* rec, int32_t number,
                                                int64_t timeMs) const {
    msg.Clear();
    uint8_t* buf = msg.AllocMsgBuf(kRecordSize + 1);
    std::memcpy(buf, rec, kRecordSize);
    buf[kRecordSize] = 0;
    msg.m_MsgNumber = number;
    msg.m_RelTimeMs = timeMs;
    msg.m_PosX = ZYN_NO_POSITION;
    msg.m_PosY = ZYN_NO_POSITION;
}

uint32_t CDataFileCallTraceGSMEricsson::KeepRecord(const uint8_t* rec) {
    if (m_Kept / kPageRecords >= m_Pages.size()) m_Pages.emplace_back(new uint8_t[kPageRecords * kRecordSize]);
    uint8_t* dst = m_Pages[m_Kept / kPageRecords].get() + (m_Kept % kPageRecords) * kRecordSize;
    std::memcpy(dst, rec, kRecordSize);
    return static_cast<uint32_t>(m_Kept++);
}

const uint8_t* CDataFileCallTraceGSMEricsson::KeptRecord(uint32_t slot) const {
    if (slot >= m_Kept) return nullptr;
    return m_Pages[slot / kPageRecords].get() + (slot % kPageRecords) * kRecordSize;
}

ZysRetc CDataFileCallTraceGSMEricsson::FillStream() {
    CZynDataStreamPhysical* stream = GetDataStream(0);
    if (!stream) return m_Index.empty() ? ZYS_OK : ZYS_NO_STREAM;
    const size_t n = m_Index.size();
    CZynGenericHsMessage msg;
    for (size_t i = 0; i < n; ++i) {
        const ZysRetc p = UpdateFileProgressBar(static_cast<int32_t>(50 + 50 * i / n));
        if (p != ZYS_OK) return p;
        const Entry& e = m_Index[i];
        const uint8_t* rec = KeptRecord(e.slot);
        if (!rec) return ZYS_NOT_THIS_FORMAT;
        MakeMessage(msg, rec, e.number, e.timeMs);
        const ZysRetc a = stream->AddMessageData(static_cast<int64_t>(i), msg);
        if (a == ZYS_CANCELLED) return a;
    }
    return ZYS_OK;
}

ZysRetc CDataFileCallTraceGSMEricsson::Init(const char* path, const char* options) {
    ZysRetc r = CDataFile::Init(path, options);
    if (r != ZYS_OK) return r;
    if (!OpenDataFile(path, ZYN_FILE_MODE_TEXT | ZYN_FILE_MODE_SHARE_DENY_WRITE)) return ZYS_CANNOT_OPEN;
    m_Index.clear();
    m_Pages.clear();
    m_Kept = 0;
    m_File.Seek(m_DataStart);
    CZynMilliSecAbsTime earliest;
    const ZysRetc scan = ScanFile(false, earliest);
    if (scan == ZYS_CANCELLED) return scan;
    SortIndex(m_Index);
    // What was indexed before a failure is still handed on; the failure is the result.
    const ZysRetc fill = FillStream();
    if (scan != ZYS_OK) return scan;
    return fill;
}

ZysRetc CDataFileCallTraceGSMEricsson::ReadMessage(CZynGenericHsMessage& msg, int64_t position, int32_t msgNumber,
                                                   const CZynMilliSecAbsTime&, int64_t, double, double, bool) {
    if (position < 0 || static_cast<uint64_t>(position) >= m_Index.size()) return ZYS_NOT_THIS_FORMAT;
    const Entry& e = m_Index[static_cast<size_t>(position)];
    const uint8_t* rec = KeptRecord(e.slot);
    if (!rec) return ZYS_NOT_THIS_FORMAT;
    MakeMessage(msg, rec, msgNumber, e.timeMs);
    return ZYS_OK;
}

namespace {

const char* const kExtensions[] = {"MTR", ""};

ZYD_REGISTER_DATA_FILE(g_RegisterDataFileCallTraceGSMEricsson, "Ericsson GSM MTR", kExtensions, 0x20,
                       ZydCreateDataFile<CDataFileCallTraceGSMEricsson>);

}  // namespace
