// The text frame interpreter (rules in host/CZynFrameSegmentText.h).
#include "CZynFrameSegmentText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "CZynExpandedMessage.h"
#include "CZynFormatGroupManager.h"
#include "CZynGenericHsMessage.h"
#include "IZynDataState.h"

#include "framework/FrameRows.h"

namespace {

int64_t TotalBits(size_t length) {
    const uint64_t maxChars = static_cast<uint64_t>(INT32_MAX) / 8;
    return static_cast<int64_t>(std::min<uint64_t>(length, maxChars)) * 8;
}

// Index of the line end at or after `from`: its NUL, "\r" or "\n", or length.
size_t LineEndFrom(const uint8_t* line, size_t length, size_t from) {
    for (size_t i = from; i < length; ++i) {
        const uint8_t c = line[i];
        if (c == 0 || c == '\r' || c == '\n') return i;
    }
    return length;
}

std::string Trimmed(const std::string& text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return text.substr(b, e - b);
}

bool ParseInteger(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    const char* p = text.c_str();
    if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+')) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    if (errno != 0 || end == p || *end != '\0') return false;
    out = v;
    return true;
}

bool ParseReal(const std::string& text, double& out) {
    if (text.empty()) return false;
    const char* p = text.c_str();
    const unsigned char c0 = static_cast<unsigned char>(*p);
    if (!(std::isdigit(c0) || *p == '-' || *p == '+' || *p == '.')) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(p, &end);
    if (end == p || *end != '\0' || errno == ERANGE) return false;
    out = v;
    return true;
}

}  // namespace

ZynRetVal CZynFrameSegmentText::ConvertField(const std::string& text, int32_t type) {
    if (text.empty()) return ZynRetVal();
    switch (type) {
        case ZYN_TT_STATE:
        case ZYN_TT_INT:
        case ZYN_TT_UINT:
        case ZYN_TT_CARRIER: {
            int64_t v = 0;
            if (!ParseInteger(Trimmed(text), v)) return ZynRetVal::FromString(text);
            if (v >= INT32_MIN && v <= INT32_MAX) return ZynRetVal::FromInt32(static_cast<int32_t>(v));
            return ZynRetVal::FromInt64(v);
        }
        case ZYN_TT_REAL: {
            double v = 0.0;
            if (!ParseReal(Trimmed(text), v)) return ZynRetVal::FromString(text);
            return ZynRetVal::FromDouble(v);
        }
        default: return ZynRetVal::FromString(text);
    }
}

int32_t CZynFrameSegmentText::unpack(const CZynGenericHsMessage& msg, const MsgFieldText* fields, int32_t count,
                                     int32_t bitPos, IZynDataState* ds, int32_t attrIndex, bool noWrites) {
    return unpack(msg.GetBuf(), msg.GetMsgLen(), fields, count, bitPos, ds, attrIndex, noWrites);
}

int32_t CZynFrameSegmentText::unpack(const uint8_t* line, size_t length, const MsgFieldText* fields, int32_t count,
                                     int32_t bitPos, IZynDataState* ds, int32_t attrIndex, bool noWrites) {
    Clear();
    if (!line) length = 0;
    const int64_t total = TotalBits(length);
    const size_t chars = static_cast<size_t>(total / 8);
    if (!fields || count <= 0) return bitPos;
    const bool write = ds && !noWrites && !ds->IsReadOnly();
    const ZynAttrIndex index = attrIndex < 0 ? 0 : attrIndex;
    int64_t pos = bitPos < 0 ? 0 : bitPos;
    const size_t start = static_cast<size_t>(std::min<int64_t>(pos / 8, static_cast<int64_t>(chars)));
    const size_t lineEnd = LineEndFrom(line, chars, start);
    for (int32_t r = 0; r < count; ++r) {
        const MsgFieldText& f = fields[r];
        const size_t c = static_cast<size_t>(std::min<int64_t>(pos / 8, static_cast<int64_t>(chars)));
        ZynRetVal value;
        if (pos >= total || c >= lineEnd) {
            // The line ended before this field.
            m_Truncated = true;
            pos = total;
            Keep(value, static_cast<int32_t>(pos));
            continue;
        }
        const char* sep = f.Separator;
        const size_t sepLen = sep ? std::strlen(sep) : 0;
        size_t k = lineEnd;
        if (sepLen > 0) {
            const uint8_t* from = line + c;
            const uint8_t* to = line + lineEnd;
            const uint8_t* hit = std::search(from, to, reinterpret_cast<const uint8_t*>(sep),
                                             reinterpret_cast<const uint8_t*>(sep) + sepLen);
            k = static_cast<size_t>(hit - line);
        }
        const std::string text(reinterpret_cast<const char*>(line + c), k - c);
        const int32_t fieldPos = static_cast<int32_t>(pos);
        if (k < lineEnd && k + sepLen < lineEnd) pos = static_cast<int64_t>(k + sepLen) * 8;
        else pos = total;  // the field ended the line
        value = ConvertField(text, f.Type);
        const int32_t idx = Keep(value, fieldPos);
        if (f.Type == ZYN_TT_SKIP || !value.IsHeld()) continue;
        if (f.AttributeId != 0 && write) ds->SetValue(f.AttributeId, value, index, ZYN_TIME_CURRENT);
        if (!f.Label) continue;
        std::string shown;
        if (f.Code != 0) GetFormatGroupManager()->fgFormatValue(shown, f.Code, value);
        else shown = value.AsString();
        const char* label = f.Label;
        while (*label == '\n') ++label;
        ShownItem item;
        item.m_ValueIndex = idx;
        item.m_LineBreaks = 1;
        item.m_Text = *label ? std::string(label) + ": " + shown : shown;
        m_Shown.push_back(std::move(item));
    }
    return static_cast<int32_t>(pos);
}

// ---------------------------------------------------------------------------
// CZynFrameTextMsg

struct CZynFrameTextMsg::Walk {
    const CZynGenericHsMessage& msg;
    const CZynFrameSegmentTextStruct* segs;
    size_t count;
    int64_t pos;
    int64_t total;
    bool stop = false;
};

CZynFrameTextMsg::CZynFrameTextMsg(IZynDataState* ds, CZynExpandedMessage& exp, CZynDecodeDevice* device,
                                   IZydCellRefs_Search* cells, bool quiet)
    : m_pDataState(ds), m_Exp(exp), m_pDevice(device), m_pCells(cells), m_Quiet(quiet) {}

int32_t CZynFrameTextMsg::PopulateResultsArray(const CZynGenericHsMessage& msg, int32_t count, int32_t bitPos,
                                               const MsgFieldText* fields, std::vector<ZynRetVal>& values) {
    CZynFrameSegmentText seg;
    const int32_t after = seg.unpack(msg, fields, count, bitPos, nullptr, 0, true);
    values = seg.GetValues();
    return after;
}

bool CZynFrameTextMsg::ReadRow(Walk& w, const CZynFrameSegmentTextStruct& row, bool& ok) {
    const int32_t groups = row.Option > 1 ? row.Option : 1;
    const bool text = !m_Quiet && m_Exp.m_WantDetail;
    for (int32_t g = 0; g < groups && !w.stop; ++g) {
        if (g > 0 && w.pos >= w.total) {
            ok = false;  // the line ended before the row's groups did
            break;
        }
        const int32_t given = static_cast<int32_t>(w.pos);
        if (row.DecodeFn) {
            const int32_t r = row.DecodeFn(given, row, 0, w.msg, m_pDataState, m_Exp, m_pDevice, m_pCells);
            w.pos = std::clamp<int64_t>(r, given, w.total);
            continue;
        }
        const int32_t after =
            m_Segment.unpack(w.msg, row.Fields, row.FieldCount, given, m_pDataState, groups > 1 ? g : 0);
        if (text) {
            std::string t = m_Segment.createCString(m_Exp);
            if (m_Exp.m_Detail.empty()) {
                const std::string lineEnd = m_Exp.LineEnd();
                size_t from = 0;
                while (!lineEnd.empty() && t.compare(from, lineEnd.size(), lineEnd) == 0) from += lineEnd.size();
                t.erase(0, from);
            }
            m_Exp.m_Detail += t;
        }
        if (m_Segment.IsTruncated()) ok = false;
        w.pos = after;
    }
    return true;
}

size_t CZynFrameTextMsg::RunRow(Walk& w, size_t i, bool& ok) {
    const CZynFrameSegmentTextStruct& row = w.segs[i];
    const size_t end = veyra::frame::RowExtent(w.segs, w.count, i);
    if (w.stop) return end;
    if (veyra::frame::IsRepeatRow(row)) {
        if (i + 1 >= w.count) return end;
        veyra::frame::RunRepeat(row, w, &m_Segment, [&] { RunRow(w, i + 1, ok); });
        return end;
    }
    if (!row.Fields && !row.DecodeFn) return end;
    if (row.ConditionFn && !row.ConditionFn(static_cast<int32_t>(w.pos), &m_Segment, w.msg)) return end;
    ReadRow(w, row, ok);
    return end;
}

bool CZynFrameTextMsg::Process(const CZynGenericHsMessage& msg, const CZynFrameSegmentTextStruct* segments,
                               int32_t count, int32_t& bitPos, const MsgFieldText*) {
    if (!segments || count <= 0) return true;
    if (bitPos < 0) return false;
    Walk w{msg, segments, static_cast<size_t>(count), bitPos, TotalBits(msg.GetMsgLen())};
    bool ok = true;
    for (size_t i = 0; i < w.count && !w.stop;) i = RunRow(w, i, ok);
    bitPos = static_cast<int32_t>(w.pos);
    return ok;
}
