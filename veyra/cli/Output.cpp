/*
 * Turns decoded messages into readable text, JSON lines or CSV rows and sends them to a file
 * descriptor in large blocks. A message reaches FormattingSink, which looks up the attribute names
 * of its writes in AttrNames and lets a formatter append to the OutBuffer text; Commit then
 * decides whether the buffer goes out. The formatters are const and keep their scratch strings per
 * thread. CSV needs two passes: CsvColumnSink must see the messages first, because its columns are
 * what CsvFormatter is built from. Module texts with mixed line ends go through ForEachLine, so
 * text, JSON and CSV split lines in the same way.
 */
#include "cli/Output.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "IZynSchemaAccessor.h"

namespace veyra::cli {

// ---- buffered writer ----

OutBuffer::OutBuffer(int fd, size_t capacity) : m_Fd(fd), m_Capacity(capacity) {
    // Commit flushes only after an append has reached the capacity, so the buffer overshoots by up
    // to one message. The extra 64 kB takes that overshoot without a reallocation.
    m_Buf.reserve(capacity + 65536);
    // Into a pipe the output goes in blocks as large as the pipe takes: with
    // the usual 64 kB the writer and the reader take turns far more often.
    struct stat st {};
    // The result is ignored: when the kernel refuses the size, the pipe keeps its old one and the
    // output is the same, only in smaller portions.
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) (void)::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kPipeSize));
}

// A failure in this last write can no longer be asked for. A caller that has to know calls Flush
// itself and then reads Failed before the buffer goes away.
OutBuffer::~OutBuffer() { Flush(); }

// write may take only part of the block, so the loop goes on from where it stopped. Once m_Failed
// is set, later calls write nothing, so no output follows a gap.
void OutBuffer::WriteAll(const char* p, size_t left) {
    while (left > 0 && !m_Failed) {
        const ssize_t n = ::write(m_Fd, p, left);
        if (n < 0) {
            // A signal came before any byte was written, so the same range is tried again.
            if (errno == EINTR) continue;
            m_Failed = true;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

// The buffer is emptied even when the write failed, so a dead output doesn't make it grow for the
// rest of the run.
void OutBuffer::Flush() {
    WriteAll(m_Buf.data(), m_Buf.size());
    m_Buf.clear();
}

void OutBuffer::WriteBlock(const std::string& text) {
    // With the limit at 65536, a text of 65535 bytes is copied into the buffer and one of 65536
    // goes straight to the descriptor.
    if (text.size() < kDirectBlock) {
        m_Buf += text;
        Commit();
        return;
    }
    // What is buffered came earlier and has to leave first, or the output would change order.
    Flush();
    WriteAll(text.data(), text.size());
}

// ---- attribute names ----

const AttrNames::Entry& AttrNames::Lookup(ZynAttrId id) {
    // The slow path of Get: the first request for an identifier, and each request for one that is
    // negative or not below kFlatLimit, since those have no flat slot.
    auto it = m_Cache.find(id);
    if (it != m_Cache.end()) return it->second;
    Entry e;
    // Without a schema the entry keeps its defaults, not an array and no name. The result is
    // cached either way, so a schema that turns up later isn't asked about this identifier again.
    if (IZynSchemaAccessor2* schema = GetSchemaDefsDynamic()) {
        e.m_Name = schema->GetAttributeName(id);
        if (const CZynSchemaEntry* entry = schema->GetSchemaEntry(id)) e.m_IsArray = entry->IsAnArray();
    }
    // Gives an attribute without a name a heading that still tells it apart, such as ATTR#42 for
    // identifier 42.
    if (e.m_Name.empty()) e.m_Name = "ATTR#" + std::to_string(id);
    const Entry& kept = m_Cache.emplace(id, std::move(e)).first->second;
    // The entries stay where the map put them, so the flat table can point at them.
    if (id >= 0 && static_cast<size_t>(id) < kFlatLimit) {
        // Growing leaves null slots for the identifiers in between. Get takes a null slot as not
        // looked up yet and comes back here.
        if (static_cast<size_t>(id) >= m_Flat.size()) m_Flat.resize(static_cast<size_t>(id) + 1, nullptr);
        m_Flat[static_cast<size_t>(id)] = &kept;
    }
    return kept;
}

const std::string& AttrNames::Name(ZynAttrId id) { return Get(id).m_Name; }

bool AttrNames::IsArray(ZynAttrId id) { return Get(id).m_IsArray; }

// A plain attribute at index 0 gives NAME and at index 2 NAME[2]; an array attribute gives NAME[0]
// even for its first element.
std::string AttrNames::Label(ZynAttrId id, ZynAttrIndex index) {
    const Entry& e = Get(id);
    if (index == 0 && !e.m_IsArray) return e.m_Name;
    return e.m_Name + "[" + std::to_string(index) + "]";
}

// ---- text helpers ----

namespace {

// to_chars ignores the locale, so the decimal sign is a point everywhere, and it gives the
// shortest digits that read back to the same value. 64 bytes are enough for the integers and
// doubles written here, so the error code isn't looked at.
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
                // Other control bytes become two hex digits, so 0x1b is written as \x1b. Bytes
                // from 0x80 up pass unchanged, which keeps UTF-8 text readable.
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
    // A text of blanks and line ends alone gives no call at all. Blank lines in the middle do
    // count: "a\r\n\r\nb\n \n" gives "a", an empty line and "b".
    if (last == std::string_view::npos) return;
    const char* const base = all.data();
    const size_t size = all.size();
    // The next '\r' and the next '\n' at or after start (size when none),
    // each looked for again only once start has passed it.
    auto next = [base, size](char c, size_t from) {
        // Returning size for no hit lets the caller take the minimum of both positions without a
        // special case.
        const void* hit = from < size ? std::memchr(base + from, c, size - from) : nullptr;
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - base) : size;
    };
    size_t nextCr = next('\r', 0);
    size_t nextLf = next('\n', 0);
    size_t start = 0;
    while (start <= last) {
        // A position of size is never below start, so a text without '\r' is searched for it only
        // once. This keeps the whole scan linear.
        if (nextCr < start) nextCr = next('\r', start);
        if (nextLf < start) nextLf = next('\n', start);
        const size_t i = std::min(nextCr, nextLf);
        fn(std::string_view(base + start, i - start));
        // The last line had no line end, so there is nothing behind it to step over.
        if (i >= size) break;
        // The pair "\r\n" is stepped over as one line end; counting it as two would give an extra
        // empty line after each line.
        start = i + ((base[i] == '\r' && i + 1 < size && base[i + 1] == '\n') ? 2 : 1);
    }
}

// Appends the lines of a text joined by blanks, empty lines left out.
// Returns whether anything was appended; before the first line goes lead
// when it is not 0.
bool AppendOneLine(std::string& out, const std::string& text, char lead) {
    // Tells the first appended line from later ones, so "A\n\nB" gives "A B" and lead is written
    // only when some text follows it.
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

// Returns a view into the same characters, so it is valid only as long as they are. A line of
// blanks gives an empty view.
std::string_view TrimRight(std::string_view s) {
    const size_t end = s.find_last_not_of(" \t");
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

}  // namespace

void AppendValue(std::string& out, const ZynRetVal& v, bool quote) {
    switch (v.m_Type) {
        case ZYN_VT_DOUBLE: AppendNumber(out, v.m_Value.d); break;
        // Formatted as a float, so 0.1f reads 0.1 and not the longer digits of its double value.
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
        // The one type that quote affects. Unquoted text goes out with its line ends and commas,
        // so a caller that needs a closed field has to quote it itself.
        case ZYN_VT_STRING:
            if (quote)
                AppendEscaped(out, v.m_Text);
            else
                out += v.m_Text;
            break;
        default: out += v.AsString(); break;
    }
}

// 3723004 ms gives 01:02:03.004. Hours are not wrapped into days, so 100 hours start with 100.
void AppendClock(std::string& out, int64_t ms) {
    if (ms < 0) {
        out += '-';
        // The smallest int64 has no positive counterpart and negating it would overflow, so the
        // largest value stands in, one millisecond short.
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
        // A blank line becomes a bare "\n", so no line of the output ends in blanks left by the
        // indent.
        if (!line.empty()) {
            out.append(indent, indentLen);
            out += line;
        }
        out += '\n';
    });
}

// Line ends are written between lines, not after them, so "a\r\nb\r\n" gives "a\nb". Blanks at the
// end of a kept line stay. The result is never longer than the input, so the reserve is enough.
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

// ---- JSON strings and numbers ----

namespace {

// What a byte needs in a JSON string: 0 copied as it is, 1 an escape, 2 the
// lead of a multi-byte UTF-8 sequence (or an invalid byte).
struct JsonByteClasses {
    // Indexed by the unsigned byte value. Filled at compile time, so AppendJsonString can classify
    // a byte with one read.
    uint8_t m_Class[256];
    constexpr JsonByteClasses() : m_Class() {
        for (int c = 0; c < 256; ++c) m_Class[c] = c < 0x20 || c == '"' || c == '\\' ? 1 : c >= 0x80 ? 2 : 0;
    }
};
constexpr JsonByteClasses kJsonBytes;

// Length of the valid UTF-8 sequence at p (lead byte >= 0x80), 0 when it is
// not one: no overlong forms, no surrogates, nothing above U+10FFFF.
size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = p[0];
    const size_t left = static_cast<size_t>(end - p);
    // Checks the length before it reads, so a sequence cut off at the end of the text counts as
    // invalid and nothing past end is touched.
    auto cont = [&](size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
    // C0 and C1 could only begin overlong forms of ASCII characters. They match no range here and
    // give 0, as does a continuation byte without a lead.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && p[1] < 0xA0) return 0;  // overlong
        if (c == 0xED && p[1] >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (c == 0xF0 && p[1] < 0x90) return 0;  // overlong
        if (c == 0xF4 && p[1] >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    // Marks where this string begins, so the branch for invalid UTF-8 can take back its own output
    // and leave what was in out before.
    const size_t start = out.size();
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        const unsigned char* run = p;
        while (p < end && kJsonBytes.m_Class[*p] == 0) ++p;
        // Plain bytes are copied as a whole run; only a byte that needs care leaves this path.
        out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
        if (p == end) break;
        const unsigned char c = *p;
        if (kJsonBytes.m_Class[c] == 2) {
            const size_t n = Utf8SequenceLength(p, end);
            if (n == 0) {
                // Invalid UTF-8 is rare: the JSON library replaces it the way
                // every other JSON writer of this program does.
                out.resize(start);
                // The whole text is written again, valid parts included, and dump adds the quotes
                // itself, hence the return without a closing quote.
                out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                return;
            }
            out.append(reinterpret_cast<const char*>(p), n);
            p += n;
            continue;
        }
        // Only bytes of class 1 get here: the quote, the backslash and those below 0x20.
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default: {
                const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                out.append(esc, sizeof esc);
            }
        }
        ++p;
    }
    out += '"';
}

void AppendJsonDouble(std::string& out, double v) {
    // JSON has no form for NaN or infinity, and the library's to_chars below takes finite values
    // only.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    // The JSON library's own shortest round-trip form, so numbers read the
    // same whichever writer wrote them.
    char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

// ---- formatting through the calling thread ----

void FormattingSink::OnStreamBegin(const StreamSummary& s) {
    m_Formatter.StreamBegin(m_Out.Text(), s);
    m_Out.Commit();
}

void FormattingSink::OnMessage(const DecodedMessage& msg) {
    // Reused from message to message to save allocations. The pointers stay good because AttrNames
    // never moves its entries. A message without writes leaves the list empty, so a formatter may
    // read names only when m_Writes is set.
    m_EntryOf.clear();
    if (msg.m_Writes)
        for (const AttributeWrite& w : *msg.m_Writes) m_EntryOf.push_back(&m_Names.Get(w.m_Id));
    m_Formatter.Message(m_Out.Text(), msg, m_EntryOf.data());
    // Checked after a complete message, so a flush from here doesn't cut a message in two.
    m_Out.Commit();
}

void FormattingSink::OnStreamEnd(const StreamSummary& s) {
    m_Formatter.StreamEnd(m_Out.Text(), s);
    m_Out.Commit();
}

// ---- text ----

void TextFormatter::StreamBegin(std::string& o, const StreamSummary& s) const {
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
    // The name is left out when it would only repeat the device name.
    if (!s.m_Name.empty() && s.m_Name != s.m_DeviceName) {
        o += ", name ";
        o += s.m_Name;
    }
    if (!s.m_HasDevice) o += ", no decode device";
    o += '\n';
}

void TextFormatter::StreamEnd(std::string& o, const StreamSummary& s) const {
    o += "stream ";
    AppendNumber(o, s.m_Id);
    o += " ends: ";
    AppendNumber(o, s.m_Messages);
    o += s.m_Messages == 1 ? " message\n" : " messages\n";
}

void TextFormatter::Message(std::string& o, const DecodedMessage& msg, const AttrNames::Entry* const* names) const {
    o += "[stream ";
    AppendNumber(o, msg.m_StreamId);
    o += " #";
    AppendNumber(o, msg.m_Number);
    // Slot 0 isn't shown: message 12 reads #12, and its slot 1 reads #12.1.
    if (msg.m_Slot > 0) {
        o += '.';
        AppendNumber(o, msg.m_Slot);
    }
    o += ' ';
    AppendClock(o, msg.m_TimeMs);
    // The position is shown only when both coordinates are there, unlike JSON and CSV, which treat
    // x and y separately.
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
    // The missing device is reported in place of the result code, not in addition to it.
    if (msg.m_NoDevice) {
        o += "  no decode device for device type ";
        AppendNumber(o, static_cast<int>(msg.m_DeviceType));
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
            // Labels and values are joined to one line each, so an element can't break the layout
            // of one entry per line.
            for (const auto& [label, value] : exp->m_Elems) {
                o += "  ";
                AppendOneLine(o, label, 0);
                o += ": ";
                AppendOneLine(o, value, 0);
                o += '\n';
            }
        }
        if (msg.m_Writes) {
            const std::vector<AttributeWrite>& writes = *msg.m_Writes;
            for (size_t i = 0; i < writes.size(); ++i) {
                const AttributeWrite& w = writes[i];
                const AttrNames::Entry& name = *names[i];
                o += "  ";
                o += name.m_Name;
                // The same rule as AttrNames::Label, written straight into the output to save a
                // temporary string per write.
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
}

// ---- JSON lines ----

namespace {

void AppendJsonValue(std::string& o, const ZynRetVal& v) {
    switch (v.m_Type) {
        case ZYN_VT_DOUBLE: AppendJsonDouble(o, v.m_Value.d); break;
        // Widened to double first, so 0.1f is written as 0.10000000149011612 here while the text
        // output shows 0.1.
        case ZYN_VT_FLOAT: AppendJsonDouble(o, static_cast<double>(v.m_Value.f)); break;
        case ZYN_VT_BOOL: o += v.m_Value.u8 != 0 ? "true" : "false"; break;
        case ZYN_VT_STRING: AppendJsonString(o, v.m_Text); break;
        // Integers are written with all their digits, also above 2^53, where a reader that keeps
        // numbers as doubles would round them.
        case ZYN_VT_INT64:
        case ZYN_VT_UINT64:
        case ZYN_VT_UINT32:
        case ZYN_VT_INT32:
        case ZYN_VT_UINT16:
        case ZYN_VT_INT16:
        case ZYN_VT_UINT8:
        case ZYN_VT_INT8: AppendValue(o, v, false); break;
        // Other types go out as a JSON string, since their text need not be a valid JSON number.
        default: AppendJsonString(o, v.AsString()); break;
    }
}

void AppendJsonCoordinate(std::string& o, double v) {
    if (v == ZYN_NO_POSITION)
        o += "null";
    else
        AppendJsonDouble(o, v);
}

// A text of the message, shaped by fn into a scratch text of this thread, as a JSON string.
template <class Fn>
void AppendShapedJson(std::string& o, Fn&& fn) {
    // One scratch per thread lets const formatters run side by side and reuse the memory. fn must
    // not call AppendShapedJson itself, as that would clear the text it is building.
    thread_local std::string t_Scratch;
    t_Scratch.clear();
    fn(t_Scratch);
    AppendJsonString(o, t_Scratch);
}

// Gives the same text as NormaliseText, but builds it in the scratch string and not in a new one.
void AppendNormalisedJson(std::string& o, const std::string& text) {
    AppendShapedJson(o, [&](std::string& s) {
        bool first = true;
        ForEachLine(text, [&](std::string_view line) {
            if (!first) s += '\n';
            s += line;
            first = false;
        });
    });
}

}  // namespace

// slot, raw, no_device, elements and stream_level appear only when they apply; the other keys are
// in each object, with empty or null values where there is nothing. Line ends inside texts are
// escaped, so an object stays on one line.
void JsonlFormatter::Message(std::string& o, const DecodedMessage& msg, const AttrNames::Entry* const* names) const {
    const CZynExpandedMessage* exp = msg.m_Expanded;
    o += "{\"stream\":";
    AppendNumber(o, msg.m_StreamId);
    o += ",\"number\":";
    AppendNumber(o, msg.m_Number);
    if (msg.m_Slot > 0) {
        o += ",\"slot\":";
        AppendNumber(o, msg.m_Slot);
    }
    o += ",\"time_ms\":";
    AppendNumber(o, msg.m_TimeMs);
    o += ",\"x\":";
    AppendJsonCoordinate(o, msg.m_X);
    o += ",\"y\":";
    AppendJsonCoordinate(o, msg.m_Y);
    o += ",\"class\":";
    AppendNumber(o, exp ? exp->m_MsgClass : ZYN_MSGCLASS_OTHER);
    o += ",\"title\":";
    if (exp)
        AppendShapedJson(o, [&](std::string& s) { AppendOneLine(s, exp->m_Title, 0); });
    else
        o += "\"\"";
    o += ",\"detail\":";
    if (exp)
        AppendNormalisedJson(o, exp->m_Detail);
    else
        o += "\"\"";
    if (m_Raw) {
        o += ",\"raw\":";
        if (exp)
            AppendNormalisedJson(o, exp->m_Raw);
        else
            o += "\"\"";
    }
    o += ",\"result\":";
    AppendNumber(o, msg.m_Result);
    if (msg.m_NoDevice) o += ",\"no_device\":true";
    if (exp && !exp->m_Elems.empty()) {
        o += ",\"elements\":[";
        bool first = true;
        for (const auto& [label, value] : exp->m_Elems) {
            o += first ? "{\"name\":" : ",{\"name\":";
            AppendJsonString(o, label);
            o += ",\"value\":";
            AppendJsonString(o, value);
            o += '}';
            first = false;
        }
        o += ']';
    }
    o += ",\"attributes\":[";
    if (msg.m_Writes) {
        const std::vector<AttributeWrite>& writes = *msg.m_Writes;
        for (size_t i = 0; i < writes.size(); ++i) {
            const AttributeWrite& w = writes[i];
            o += i == 0 ? "{\"name\":" : ",{\"name\":";
            AppendJsonString(o, names[i]->m_Name);
            o += ",\"index\":";
            AppendNumber(o, w.m_Index);
            o += ",\"value\":";
            // A cleared attribute keeps its entry with a null value, so a reader can tell it from
            // one that wasn't written.
            if (w.m_Cleared)
                o += "null";
            else
                AppendJsonValue(o, w.m_Value);
            if (w.m_StreamLevel) o += ",\"stream_level\":true";
            o += '}';
        }
    }
    o += "]}\n";
}

// ---- CSV ----

void AppendCsvField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        // A quote inside the field is doubled: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void CsvColumnSink::OnMessage(const DecodedMessage& msg) {
    if (!msg.m_Writes) return;
    // Repeated writes of the same attribute and index fall together in the set, so each pair gives
    // one column.
    for (const AttributeWrite& w : *msg.m_Writes) m_Seen.insert(AttrKey(w.m_Id, w.m_Index));
}

std::vector<CsvColumn> CsvColumnSink::Columns(AttrNames& names) const {
    std::vector<CsvColumn> cols;
    cols.reserve(m_Seen.size());
    for (uint64_t key : m_Seen) {
        CsvColumn c;
        // Undoes AttrKey: identifier 5 with index 2 is the key 0x500000002. Going through uint32_t
        // brings a negative identifier back with its sign.
        c.m_Id = static_cast<ZynAttrId>(static_cast<uint32_t>(key >> 32));
        c.m_Index = static_cast<ZynAttrIndex>(static_cast<uint32_t>(key));
        c.m_Heading = names.Label(c.m_Id, c.m_Index);
        cols.push_back(std::move(c));
    }
    // The set has no fixed order. Two identifiers may share a name, so the identifier decides
    // before the index; this keeps their columns apart and the order the same in each run.
    std::sort(cols.begin(), cols.end(), [&names](const CsvColumn& a, const CsvColumn& b) {
        const std::string& na = names.Name(a.m_Id);
        const std::string& nb = names.Name(b.m_Id);
        if (na != nb) return na < nb;
        if (a.m_Id != b.m_Id) return a.m_Id < b.m_Id;
        return a.m_Index < b.m_Index;
    });
    return cols;
}

CsvFormatter::CsvFormatter(std::vector<CsvColumn> columns) : m_Columns(std::move(columns)) {
    // Reads m_Columns, because the parameter has been moved from by now. The position stored here
    // is the cell's place in the row.
    for (size_t i = 0; i < m_Columns.size(); ++i) m_ColumnOf[AttrKey(m_Columns[i].m_Id, m_Columns[i].m_Index)] = i;
}

void CsvFormatter::AppendHeading(std::string& o) const {
    // These seven names must match the order in which Message writes its fixed cells.
    o += "stream,number,time_ms,x,y,class,title";
    for (const CsvColumn& c : m_Columns) {
        o += ',';
        AppendCsvField(o, c.m_Heading);
    }
    o += "\r\n";
}

void CsvFormatter::Message(std::string& o, const DecodedMessage& msg, const AttrNames::Entry* const*) const {
    // The cells this message fills: (column, write), the last write of a
    // column counting, in column order.
    thread_local std::vector<std::pair<size_t, const AttributeWrite*>> t_Cells;
    // Drops the pointers left from the previous message before anything reads them.
    t_Cells.clear();
    if (msg.m_Writes) {
        for (const AttributeWrite& w : *msg.m_Writes) {
            // A write without a column is left out, so the row keeps the width of the heading.
            auto it = m_ColumnOf.find(AttrKey(w.m_Id, w.m_Index));
            if (it != m_ColumnOf.end()) t_Cells.emplace_back(it->second, &w);
        }
        // Has to be stable: writes to the same column stay in the order they were made, so the
        // last one of a group is the latest.
        std::stable_sort(t_Cells.begin(), t_Cells.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    AppendNumber(o, msg.m_StreamId);
    o += ',';
    AppendNumber(o, msg.m_Number);
    o += ',';
    AppendNumber(o, msg.m_TimeMs);
    o += ',';
    // A missing coordinate leaves an empty cell; the comma is written in any case.
    if (msg.m_X != ZYN_NO_POSITION) AppendNumber(o, msg.m_X);
    o += ',';
    if (msg.m_Y != ZYN_NO_POSITION) AppendNumber(o, msg.m_Y);
    o += ',';
    AppendNumber(o, msg.m_Expanded ? msg.m_Expanded->m_MsgClass : ZYN_MSGCLASS_OTHER);
    o += ',';
    thread_local std::string t_Cell;
    if (msg.m_Expanded) {
        t_Cell.clear();
        AppendOneLine(t_Cell, msg.m_Expanded->m_Title, 0);
        AppendCsvField(o, t_Cell);
    }
    size_t next = 0;  // column of the next cell to write
    for (size_t k = 0; k < t_Cells.size(); ++k) {
        const size_t col = t_Cells[k].first;
        if (k + 1 < t_Cells.size() && t_Cells[k + 1].first == col) continue;  // a later write wins
        // The commas end the previous cell and pass the empty columns. With next 0 and col 2 there
        // are three: one after the title and one each for columns 0 and 1.
        o.append(col - next + 1, ',');
        next = col + 1;
        const AttributeWrite& w = *t_Cells[k].second;
        // The commas are written and next has moved on, so skipping here leaves the cell empty
        // without shifting the rest.
        if (w.m_Cleared) continue;
        if (w.m_Value.m_Type == ZYN_VT_STRING) {
            AppendCsvField(o, w.m_Value.m_Text);
        } else {
            // The text of other types may hold a comma or a quote too, so it goes through the same
            // quoting.
            t_Cell.clear();
            AppendValue(t_Cell, w.m_Value, false);
            AppendCsvField(o, t_Cell);
        }
    }
    // One comma for each column after the last filled one: with five columns and next at 3, two.
    // next can't exceed the number of columns, as the positions come from m_ColumnOf.
    o.append(m_Columns.size() - next, ',');
    o += "\r\n";
}

}  // namespace veyra::cli
