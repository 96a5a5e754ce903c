// Output of the veyra command: a buffered writer for stdout and the sinks that
// turn decoded messages into text, JSON lines or CSV rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "filestream/LoadSession.h"

namespace veyra::cli {

// Collects output in a large buffer and writes it to a file descriptor in big
// blocks; never flushes per line.
class OutBuffer {
public:
    explicit OutBuffer(int fd, size_t capacity = size_t(1) << 20);
    ~OutBuffer();
    OutBuffer(const OutBuffer&) = delete;
    OutBuffer& operator=(const OutBuffer&) = delete;

    // Append to Text(), then call Commit: it writes once the buffer is full.
    std::string& Text() { return m_Buf; }
    void Commit() {
        if (m_Buf.size() >= m_Capacity) Flush();
    }
    void Flush();
    // Writes what is buffered, then text itself (a large block is written
    // from where it lies, not copied into the buffer first).
    void WriteBlock(const std::string& text);
    // A write failed (the output is lost from then on).
    bool Failed() const { return m_Failed; }

private:
    static constexpr size_t kPipeSize = size_t(1) << 20;     // asked of a pipe (the usual limit)
    static constexpr size_t kDirectBlock = size_t(1) << 16;  // written without a copy from this size
    int m_Fd;
    size_t m_Capacity;
    void WriteAll(const char* p, size_t size);
    std::string m_Buf;
    bool m_Failed = false;
};

// Attribute names and array flags from the schema, looked up once per identifier.
class AttrNames {
public:
    struct Entry {
        std::string m_Name;
        bool m_IsArray = false;
    };
    // The name and array flag of an attribute; the reference stays valid as
    // long as this object lives.
    const Entry& Get(ZynAttrId id) {
        if (id >= 0 && static_cast<size_t>(id) < m_Flat.size()) {
            if (const Entry* e = m_Flat[static_cast<size_t>(id)]) return *e;
        }
        return Lookup(id);
    }
    const std::string& Name(ZynAttrId id);
    bool IsArray(ZynAttrId id);
    // "NAME" or "NAME[index]": the index is shown when it is not 0 or the attribute is an array.
    std::string Label(ZynAttrId id, ZynAttrIndex index);

private:
    static constexpr size_t kFlatLimit = size_t(1) << 20;  // identifiers below this get a flat slot
    const Entry& Lookup(ZynAttrId id);
    std::unordered_map<ZynAttrId, Entry> m_Cache;
    std::vector<const Entry*> m_Flat;  // by identifier, into m_Cache
};

// Appends a value as text: numbers in their shortest exact form, booleans as
// true/false, texts quoted and escaped when quote is true, else as they are.
void AppendValue(std::string& out, const ZynRetVal& v, bool quote);
// Appends "h:mm:ss.mmm" (hours two digits at least) of a time in ms.
void AppendClock(std::string& out, int64_t ms);
// Appends each line of a module text ("\r\n", "\n" or "\r" line ends) with
// indent in front and "\n" behind; blank lines at the end are dropped.
void AppendIndentedLines(std::string& out, const std::string& text, const char* indent);
// A module text with "\n" line ends and no line end at its end.
std::string NormaliseText(const std::string& text);
// A title on one line: line ends inside become blanks, those at the end go.
std::string OneLine(const std::string& text);
// A JSON string (quoted): the escapes of JSON, control characters as \u00XX,
// and each invalid UTF-8 sequence replaced by U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);
// A JSON number in its shortest form that reads back exactly ("1.0", "1e-05");
// null when not finite.
void AppendJsonDouble(std::string& out, double v);

// Turns decoded messages into output text. The formatting is const and keeps
// no state between calls, so several threads may format messages at once; the
// attribute names of a message's writes are looked up beforehand (names[i]
// belongs to (*msg.m_Writes)[i]).
class IMessageFormatter {
public:
    virtual ~IMessageFormatter() = default;
    virtual void StreamBegin(std::string&, const StreamSummary&) const {}
    virtual void Message(std::string& out, const DecodedMessage& msg, const AttrNames::Entry* const* names) const = 0;
    virtual void StreamEnd(std::string&, const StreamSummary&) const {}
};

// Writes through a formatter into the buffered output, on the calling thread.
class FormattingSink : public IOutputSink {
public:
    FormattingSink(OutBuffer& out, AttrNames& names, const IMessageFormatter& formatter)
        : m_Out(out), m_Names(names), m_Formatter(formatter) {}
    void OnStreamBegin(const StreamSummary& s) override;
    void OnMessage(const DecodedMessage& msg) override;
    void OnStreamEnd(const StreamSummary& s) override;

private:
    OutBuffer& m_Out;
    AttrNames& m_Names;
    const IMessageFormatter& m_Formatter;
    std::vector<const AttrNames::Entry*> m_EntryOf;
};

struct TextOptions {
    bool m_Detail = true;      // detail, elements and attribute writes
    bool m_Raw = false;
};

// Human-readable text: a header line per message and its indented texts.
class TextFormatter : public IMessageFormatter {
public:
    explicit TextFormatter(TextOptions options) : m_Options(options) {}
    void StreamBegin(std::string& out, const StreamSummary& s) const override;
    void Message(std::string& out, const DecodedMessage& msg, const AttrNames::Entry* const* names) const override;
    void StreamEnd(std::string& out, const StreamSummary& s) const override;

private:
    TextOptions m_Options;
};

// One JSON object per message and line.
class JsonlFormatter : public IMessageFormatter {
public:
    explicit JsonlFormatter(bool raw) : m_Raw(raw) {}
    void Message(std::string& out, const DecodedMessage& msg, const AttrNames::Entry* const* names) const override;

private:
    bool m_Raw;
};

// An attribute column of the CSV output.
struct CsvColumn {
    ZynAttrId m_Id = 0;
    ZynAttrIndex m_Index = 0;
    std::string m_Heading;
};

inline uint64_t AttrKey(ZynAttrId id, ZynAttrIndex index) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) | static_cast<uint32_t>(index);
}

// First CSV pass: gathers every (attribute, index) written anywhere.
class CsvColumnSink : public IOutputSink {
public:
    void OnMessage(const DecodedMessage& msg) override;
    // The columns, ordered by heading name and index.
    std::vector<CsvColumn> Columns(AttrNames& names) const;

private:
    std::unordered_set<uint64_t> m_Seen;
};

// Second CSV pass: one row per message, a cell per column.
class CsvFormatter : public IMessageFormatter {
public:
    explicit CsvFormatter(std::vector<CsvColumn> columns);
    // The heading row.
    void AppendHeading(std::string& out) const;
    void Message(std::string& out, const DecodedMessage& msg, const AttrNames::Entry* const* names) const override;

private:
    std::vector<CsvColumn> m_Columns;
    std::unordered_map<uint64_t, size_t> m_ColumnOf;
};

// RFC 4180 field: quoted when it holds a comma, a quote, CR or LF.
void AppendCsvField(std::string& out, std::string_view text);

}  // namespace veyra::cli
