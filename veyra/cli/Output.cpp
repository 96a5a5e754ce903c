#include "cli/Output.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "IZynSchemaAccessor.h"

namespace veyra::cli {

// ---- buffered writer ----

OutBuffer::OutBuffer(int fd, size_t capacity) : m_Fd(fd), m_Capacity(capacity) { m_Buf.reserve(capacity + 65536); }

OutBuffer::~OutBuffer() { Flush(); }

void OutBuffer::Flush() {
    const char* p = m_Buf.data();
    size_t left = m_Buf.size();
    while (left > 0 && !m_Failed) {
        const ssize_t n = ::write(m_Fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            m_Failed = true;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    m_Buf.clear();
}

// ---- attribute names ----

const AttrNames::Entry& AttrNames::Lookup(ZynAttrId id) {
    auto it = m_Cache.find(id);
    if (it != m_Cache.end()) return it->second;
    Entry e;
    if (IZynSchemaAccessor2* schema = GetSchemaDefsDynamic()) {
        e.m_Name = schema->GetAttributeName(id);
        if (const CZynSchemaEntry* entry = schema->GetSchemaEntry(id)) e.m_IsArray = entry->IsAnArray();
    }
    if (e.m_Name.empty()) e.m_Name = "ATTR#" + std::to_string(id);
    const Entry& kept = m_Cache.emplace(id, std::move(e)).first->second;
    // The entries stay where the map put them, so the flat table can point at them.
    if (id >= 0 && static_cast<size_t>(id) < kFlatLimit) {
        if (static_cast<size_t>(id) >= m_Flat.size()) m_Flat.resize(static_cast<size_t>(id) + 1, nullptr);
        m_Flat[static_cast<size_t>(id)] = &kept;
    }
    return kept;
}

const std::string& AttrNames::Name(ZynAttrId id) { return Get(id).m_Name; }

bool AttrNames::IsArray(ZynAttrId id) { return Get(id).m_IsArray; }

std::string AttrNames::Label(ZynAttrId id, ZynAttrIndex index) {
    const Entry& e = Get(id);
    if (index == 0 && !e.m_IsArray) return e.m_Name;
    return e.m_Name + "[" + std::to_string(index) + "]";
}

// ---- text helpers ----

namespace {

template <class T>
void AppendNumber(std::string& out, T value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendEscaped(std::string& out, const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (u < 0x20 || u == 0x7f) {
                    out += "\\x";
                    out += kHex[u >> 4];
                    out += kHex[u & 15];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Calls fn for each line of a module text, split at "\r\n", "\n" or a lone
// "\r"; a text that ends with a line end gives no empty line after it. Blank
// lines at the end go. Scans the text in place.
template <class Fn>
void ForEachLine(std::string_view all, Fn&& fn) {
    // A line is kept when it, or a line after it, holds a character that is
    // neither a blank nor a line end.
    const size_t last = all.find_last_not_of(" \t\r\n");
    if (last == std::string_view::npos) return;
    const char* const base = all.data();
    const size_t size = all.size();
    // The next '\r' and the next '\n' at or after start (size when none),
    // each looked for again only once start has passed it.
    auto next = [base, size](char c, size_t from) {
        const void* hit = from < size ? std::memchr(base + from, c, size - from) : nullptr;
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - base) : size;
    };
    size_t nextCr = next('\r', 0);
    size_t nextLf = next('\n', 0);
    size_t start = 0;
    while (start <= last) {
        if (nextCr < start) nextCr = next('\r', start);
        if (nextLf < start) nextLf = next('\n', start);
        const size_t i = std::min(nextCr, nextLf);
        fn(std::string_view(base + start, i - start));
        if (i >= size) break;
        start = i + ((base[i] == '\r' && i + 1 < size && base[i + 1] == '\n') ? 2 : 1);
    }
}

// Appends the lines of a text joined by blanks, empty lines left out.
// Returns whether anything was appended; before the first line goes lead
// when it is not 0.
bool AppendOneLine(std::string& out, const std::string& text, char lead) {
    bool any = false;
    ForEachLine(text, [&](std::string_view line) {
        if (line.empty()) return;
        if (any)
            out += ' ';
        else if (lead)
            out += lead;
        out += line;
        any = true;
    });
    return any;
}

std::string_view TrimRight(std::string_view s) {
    const size_t end = s.find_last_not_of(" \t");
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

}  // namespace

void AppendValue(std::string& out, const ZynRetVal& v, bool quote) {
    switch (v.m_Type) {
        case ZYN_VT_DOUBLE: AppendNumber(out, v.m_Value.d); break;
        case ZYN_VT_FLOAT: AppendNumber(out, v.m_Value.f); break;
        case ZYN_VT_INT64: AppendNumber(out, v.m_Value.i64); break;
        case ZYN_VT_UINT64: AppendNumber(out, v.m_Value.u64); break;
        case ZYN_VT_UINT32: AppendNumber(out, v.m_Value.u32); break;
        case ZYN_VT_INT32: AppendNumber(out, v.m_Value.i32); break;
        case ZYN_VT_UINT16: AppendNumber(out, static_cast<unsigned>(v.m_Value.u16)); break;
        case ZYN_VT_INT16: AppendNumber(out, static_cast<int>(v.m_Value.i16)); break;
        case ZYN_VT_UINT8: AppendNumber(out, static_cast<unsigned>(v.m_Value.u8)); break;
        case ZYN_VT_INT8: AppendNumber(out, static_cast<int>(v.m_Value.i8)); break;
        case ZYN_VT_BOOL: out += v.m_Value.u8 != 0 ? "true" : "false"; break;
        case ZYN_VT_STRING:
            if (quote)
                AppendEscaped(out, v.m_Text);
            else
                out += v.m_Text;
            break;
        default: out += v.AsString(); break;
    }
}

void AppendClock(std::string& out, int64_t ms) {
    if (ms < 0) {
        out += '-';
        ms = ms == INT64_MIN ? INT64_MAX : -ms;
    }
    const int64_t h = ms / 3600000;
    const int64_t m = ms / 60000 % 60;
    const int64_t s = ms / 1000 % 60;
    const int64_t f = ms % 1000;
    if (h < 10) out += '0';
    AppendNumber(out, h);
    out += ':';
    out += static_cast<char>('0' + m / 10);
    out += static_cast<char>('0' + m % 10);
    out += ':';
    out += static_cast<char>('0' + s / 10);
    out += static_cast<char>('0' + s % 10);
    out += '.';
    out += static_cast<char>('0' + f / 100);
    out += static_cast<char>('0' + f / 10 % 10);
    out += static_cast<char>('0' + f % 10);
}

void AppendIndentedLines(std::string& out, const std::string& text, const char* indent) {
    if (text.empty()) return;
    const size_t indentLen = std::strlen(indent);
    ForEachLine(text, [&](std::string_view line) {
        line = TrimRight(line);
        if (!line.empty()) {
            out.append(indent, indentLen);
            out += line;
        }
        out += '\n';
    });
}

std::string NormaliseText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool first = true;
    ForEachLine(text, [&](std::string_view line) {
        if (!first) out += '\n';
        out += line;
        first = false;
    });
    return out;
}

std::string OneLine(const std::string& text) {
    std::string out;
    AppendOneLine(out, text, 0);
    return out;
}

// ---- text ----

TextSink::TextSink(OutBuffer& out, AttrNames& names, TextOptions options)
    : m_Out(out), m_Names(names), m_Options(options) {}

void TextSink::OnStreamBegin(const StreamSummary& s) {
    m_Streams[s.m_Id] = s;
    std::string& o = m_Out.Text();
    o += "stream ";
    AppendNumber(o, s.m_Id);
    o += " begins: device type ";
    AppendNumber(o, static_cast<int>(s.m_DeviceType));
    if (!s.m_DeviceName.empty()) {
        o += ' ';
        o += s.m_DeviceName;
    }
    if (!s.m_MakerName.empty()) {
        o += " (";
        o += s.m_MakerName;
        o += ')';
    }
    if (!s.m_Name.empty() && s.m_Name != s.m_DeviceName) {
        o += ", name ";
        o += s.m_Name;
    }
    if (!s.m_HasDevice) o += ", no decode device";
    o += '\n';
    m_Out.Commit();
}

void TextSink::OnStreamEnd(const StreamSummary& s) {
    std::string& o = m_Out.Text();
    o += "stream ";
    AppendNumber(o, s.m_Id);
    o += " ends: ";
    AppendNumber(o, s.m_Messages);
    o += s.m_Messages == 1 ? " message\n" : " messages\n";
    m_Out.Commit();
}

void TextSink::OnMessage(const DecodedMessage& msg) {
    std::string& o = m_Out.Text();
    o += "[stream ";
    AppendNumber(o, msg.m_StreamId);
    o += " #";
    AppendNumber(o, msg.m_Number);
    if (msg.m_Slot > 0) {
        o += '.';
        AppendNumber(o, msg.m_Slot);
    }
    o += ' ';
    AppendClock(o, msg.m_TimeMs);
    if (msg.m_X != ZYN_NO_POSITION && msg.m_Y != ZYN_NO_POSITION) {
        o += " at ";
        AppendNumber(o, msg.m_X);
        o += ',';
        AppendNumber(o, msg.m_Y);
    }
    o += ']';
    const CZynExpandedMessage* exp = msg.m_Expanded;
    if (exp && !exp->m_Title.empty()) AppendOneLine(o, exp->m_Title, ' ');
    o += '\n';
    if (msg.m_NoDevice) {
        o += "  no decode device for device type ";
        auto it = m_Streams.find(msg.m_StreamId);
        if (it != m_Streams.end())
            AppendNumber(o, static_cast<int>(it->second.m_DeviceType));
        else
            o += '?';
        o += '\n';
    } else if (msg.m_Result != ZYS_OK) {
        o += "  decode result ";
        AppendNumber(o, msg.m_Result);
        o += '\n';
    }
    if (exp && m_Options.m_Detail) AppendIndentedLines(o, exp->m_Detail, "  ");
    if (exp && m_Options.m_Raw) AppendIndentedLines(o, exp->m_Raw, "  ");
    if (m_Options.m_Detail) {
        if (exp) {
            for (const auto& [label, value] : exp->m_Elems) {
                o += "  ";
                AppendOneLine(o, label, 0);
                o += ": ";
                AppendOneLine(o, value, 0);
                o += '\n';
            }
        }
        if (msg.m_Writes) {
            for (const AttributeWrite& w : *msg.m_Writes) {
                const AttrNames::Entry& name = m_Names.Get(w.m_Id);
                o += "  ";
                o += name.m_Name;
                if (w.m_Index != 0 || name.m_IsArray) {
                    o += '[';
                    AppendNumber(o, w.m_Index);
                    o += ']';
                }
                o += " = ";
                if (w.m_Cleared)
                    o += "(cleared)";
                else
                    AppendValue(o, w.m_Value, true);
                if (w.m_StreamLevel) o += " (stream)";
                o += '\n';
            }
        }
    }
    m_Out.Commit();
}

// ---- JSON lines ----

namespace {

using Json = nlohmann::ordered_json;

Json ValueToJson(const ZynRetVal& v) {
    switch (v.m_Type) {
        case ZYN_VT_DOUBLE: return Json(v.m_Value.d);
        case ZYN_VT_FLOAT: return Json(static_cast<double>(v.m_Value.f));
        case ZYN_VT_INT64: return Json(v.m_Value.i64);
        case ZYN_VT_UINT64: return Json(v.m_Value.u64);
        case ZYN_VT_UINT32: return Json(v.m_Value.u32);
        case ZYN_VT_INT32: return Json(v.m_Value.i32);
        case ZYN_VT_UINT16: return Json(v.m_Value.u16);
        case ZYN_VT_INT16: return Json(v.m_Value.i16);
        case ZYN_VT_UINT8: return Json(v.m_Value.u8);
        case ZYN_VT_INT8: return Json(v.m_Value.i8);
        case ZYN_VT_BOOL: return Json(v.m_Value.u8 != 0);
        case ZYN_VT_STRING: return Json(v.m_Text);
        default: return Json(v.AsString());
    }
}

Json Coordinate(double v) { return v == ZYN_NO_POSITION ? Json(nullptr) : Json(v); }

}  // namespace

JsonlSink::JsonlSink(OutBuffer& out, AttrNames& names, bool raw) : m_Out(out), m_Names(names), m_Raw(raw) {}

void JsonlSink::OnMessage(const DecodedMessage& msg) {
    const CZynExpandedMessage* exp = msg.m_Expanded;
    Json j;
    j["stream"] = msg.m_StreamId;
    j["number"] = msg.m_Number;
    if (msg.m_Slot > 0) j["slot"] = msg.m_Slot;
    j["time_ms"] = msg.m_TimeMs;
    j["x"] = Coordinate(msg.m_X);
    j["y"] = Coordinate(msg.m_Y);
    j["class"] = exp ? exp->m_MsgClass : ZYN_MSGCLASS_OTHER;
    j["title"] = exp ? OneLine(exp->m_Title) : std::string();
    j["detail"] = exp ? NormaliseText(exp->m_Detail) : std::string();
    if (m_Raw) j["raw"] = exp ? NormaliseText(exp->m_Raw) : std::string();
    j["result"] = msg.m_Result;
    if (msg.m_NoDevice) j["no_device"] = true;
    if (exp && !exp->m_Elems.empty()) {
        Json elems = Json::array();
        for (const auto& [label, value] : exp->m_Elems) elems.push_back(Json{{"name", label}, {"value", value}});
        j["elements"] = std::move(elems);
    }
    Json attrs = Json::array();
    if (msg.m_Writes) {
        for (const AttributeWrite& w : *msg.m_Writes) {
            Json a;
            a["name"] = m_Names.Name(w.m_Id);
            a["index"] = w.m_Index;
            a["value"] = w.m_Cleared ? Json(nullptr) : ValueToJson(w.m_Value);
            if (w.m_StreamLevel) a["stream_level"] = true;
            attrs.push_back(std::move(a));
        }
    }
    j["attributes"] = std::move(attrs);
    std::string& o = m_Out.Text();
    o += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    o += '\n';
    m_Out.Commit();
}

// ---- CSV ----

void AppendCsvField(std::string& out, const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void CsvColumnSink::OnMessage(const DecodedMessage& msg) {
    if (!msg.m_Writes) return;
    for (const AttributeWrite& w : *msg.m_Writes) m_Seen.insert(AttrKey(w.m_Id, w.m_Index));
}

std::vector<CsvColumn> CsvColumnSink::Columns(AttrNames& names) const {
    std::vector<CsvColumn> cols;
    cols.reserve(m_Seen.size());
    for (uint64_t key : m_Seen) {
        CsvColumn c;
        c.m_Id = static_cast<ZynAttrId>(static_cast<uint32_t>(key >> 32));
        c.m_Index = static_cast<ZynAttrIndex>(static_cast<uint32_t>(key));
        c.m_Heading = names.Label(c.m_Id, c.m_Index);
        cols.push_back(std::move(c));
    }
    std::sort(cols.begin(), cols.end(), [&names](const CsvColumn& a, const CsvColumn& b) {
        const std::string& na = names.Name(a.m_Id);
        const std::string& nb = names.Name(b.m_Id);
        if (na != nb) return na < nb;
        if (a.m_Id != b.m_Id) return a.m_Id < b.m_Id;
        return a.m_Index < b.m_Index;
    });
    return cols;
}

CsvSink::CsvSink(OutBuffer& out, std::vector<CsvColumn> columns) : m_Out(out), m_Columns(std::move(columns)) {
    for (size_t i = 0; i < m_Columns.size(); ++i) m_ColumnOf[AttrKey(m_Columns[i].m_Id, m_Columns[i].m_Index)] = i;
    m_Cells.resize(m_Columns.size());
}

void CsvSink::WriteHeading() {
    std::string& o = m_Out.Text();
    o += "stream,number,time_ms,x,y,class,title";
    for (const CsvColumn& c : m_Columns) {
        o += ',';
        AppendCsvField(o, c.m_Heading);
    }
    o += "\r\n";
    m_Out.Commit();
}

void CsvSink::OnMessage(const DecodedMessage& msg) {
    for (std::string& c : m_Cells) c.clear();
    if (msg.m_Writes) {
        for (const AttributeWrite& w : *msg.m_Writes) {
            auto it = m_ColumnOf.find(AttrKey(w.m_Id, w.m_Index));
            if (it == m_ColumnOf.end()) continue;
            std::string& cell = m_Cells[it->second];
            cell.clear();
            if (!w.m_Cleared) AppendValue(cell, w.m_Value, false);
        }
    }
    std::string& o = m_Out.Text();
    AppendNumber(o, msg.m_StreamId);
    o += ',';
    AppendNumber(o, msg.m_Number);
    o += ',';
    AppendNumber(o, msg.m_TimeMs);
    o += ',';
    if (msg.m_X != ZYN_NO_POSITION) AppendNumber(o, msg.m_X);
    o += ',';
    if (msg.m_Y != ZYN_NO_POSITION) AppendNumber(o, msg.m_Y);
    o += ',';
    AppendNumber(o, msg.m_Expanded ? msg.m_Expanded->m_MsgClass : ZYN_MSGCLASS_OTHER);
    o += ',';
    if (msg.m_Expanded) AppendCsvField(o, OneLine(msg.m_Expanded->m_Title));
    for (const std::string& cell : m_Cells) {
        o += ',';
        AppendCsvField(o, cell);
    }
    o += "\r\n";
    m_Out.Commit();
}

}  // namespace veyra::cli
