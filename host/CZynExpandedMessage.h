// The decoded form of one message: title, detail, raw text, class, elements.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZynTypes.h"

// Named elements (label, value) of a message, in order. Emptying the list
// keeps the texts' storage, so the next message's elements fill it again
// without allocating; otherwise it is used as a vector of pairs.
class CZynElemList {
public:
    using value_type = std::pair<std::string, std::string>;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    void clear() { m_Size = 0; }
    void reserve(size_t n) {
        if (n > m_Items.size()) m_Items.reserve(n);
    }
    template <class Label, class Value>
    value_type& emplace_back(Label&& label, Value&& value) {
        if (m_Size == m_Items.size()) m_Items.emplace_back();
        value_type& e = m_Items[m_Size++];
        e.first = std::forward<Label>(label);
        e.second = std::forward<Value>(value);
        return e;
    }
    void push_back(const value_type& e) { emplace_back(e.first, e.second); }
    // Sets the number of elements; new ones are empty.
    void resize(size_t n) {
        if (n > m_Items.size()) m_Items.resize(n);
        for (size_t i = m_Size; i < n; ++i) {
            m_Items[i].first.clear();
            m_Items[i].second.clear();
        }
        m_Size = n;
    }
    value_type& operator[](size_t i) { return m_Items[i]; }
    const value_type& operator[](size_t i) const { return m_Items[i]; }
    value_type& back() { return m_Items[m_Size - 1]; }
    const value_type& back() const { return m_Items[m_Size - 1]; }
    iterator begin() { return m_Items.data(); }
    iterator end() { return m_Items.data() + m_Size; }
    const_iterator begin() const { return m_Items.data(); }
    const_iterator end() const { return m_Items.data() + m_Size; }
    operator std::vector<value_type>() const { return std::vector<value_type>(begin(), end()); }
    bool operator==(const std::vector<value_type>& o) const {
        return m_Size == o.size() && std::equal(begin(), end(), o.begin());
    }

private:
    std::vector<value_type> m_Items;  // the first m_Size are the elements
    size_t m_Size = 0;
};

// A shown field of the text interpreter whose text is made later: a line of
// its own, "Label: value" (the value alone for an empty label), the value a
// number or a text (see CZynExpandedMessage::m_DeferDetail). 24 bytes: many
// of them go from thread to thread.
struct CZynDeferredField {
    enum Kind : uint8_t {
        kInteger,
        kReal,
        kDecimal,  // a real number read as a plain decimal, kept as its digits
        kText
    };
    struct TextSpan {
        uint32_t m_Offset;  // of its characters in the deferred texts
        uint32_t m_Size;
    };
    const char* m_Label;  // static storage (a layout table's)
    union {
        int64_t m_Integer;    // kInteger
        double m_Real;        // kReal
        uint64_t m_Mantissa;  // kDecimal: (-1 if m_Negative) x m_Mantissa / 10^m_Fraction
        TextSpan m_Text;      // kText
    };
    int16_t m_Fraction;
    Kind m_Kind;
    bool m_Negative;
};
static_assert(sizeof(CZynDeferredField) == 24);

// Deferred fields appended at one place of the detail: fields
// [m_First, m_First + m_Count) of the message's deferred fields, their text
// going at m_At of m_Detail; their text values' offsets count from m_TextBase
// of the deferred texts.
struct CZynDeferredRun {
    size_t m_At;
    uint32_t m_First;
    uint32_t m_Count;
    uint32_t m_TextBase;
};

class CZynExpandedMessage {
public:
    // Which texts the host wants built this time.
    bool m_WantTitle = true;
    bool m_WantDetail = true;
    bool m_WantRaw = true;
    // The host wants detail beyond the ordinary (set beside the detail flag).
    bool m_WantExpandedDetail = false;
    // The host wants serving-site names looked up through the cell search.
    bool m_WantSiteLookup = false;
    // The host shows the message on another thread and makes the text of
    // deferred fields there: the text interpreter may then append its shown
    // fields as items (m_DeferredRuns) in place of their text. m_Detail is
    // then only the literal part of the detail: code that reads the detail
    // (not only appends to it) while it decodes calls ResolveDetail first.
    bool m_DeferDetail = false;

    std::string m_Title;
    std::string m_Detail;
    std::string m_Raw;
    int32_t m_MsgClass = ZYN_MSGCLASS_OTHER;

    // Text that begins each detail line at the current nesting level and the
    // line end used while it is not empty.
    std::string m_Indent;
    std::string m_IndentedLineEnd = "\r\n";

    // Named elements (label, value) shown beside the detail.
    CZynElemList m_Elems;

    // Deferred fields of the detail, in the order of their places.
    std::vector<CZynDeferredRun> m_DeferredRuns;
    std::vector<CZynDeferredField> m_DeferredFields;
    std::string m_DeferredTexts;

    // Position of the message, when a decoder sets one.
    double m_PosX = ZYN_NO_POSITION;
    double m_PosY = ZYN_NO_POSITION;
    int32_t m_PosQuality = 0;

    void AddElem(const std::string& name, const std::string& value) { m_Elems.emplace_back(name, value); }
    void SetLocation(double x, double y, int32_t quality) { m_PosX = x; m_PosY = y; m_PosQuality = quality; }

    // The line end a decoder uses now: "\r\n" at top level, else m_IndentedLineEnd.
    const char* LineEnd() const { return m_Indent.empty() ? ConstCRLFStr : m_IndentedLineEnd.c_str(); }

    // True when the detail, deferred fields included, is empty.
    bool DetailEmpty() const { return m_Detail.empty() && m_DeferredRuns.empty(); }
    // True when the detail ends with "\n" (a deferred field's text never does).
    bool DetailEndsLine() const {
        if (!m_DeferredRuns.empty() && m_DeferredRuns.back().m_At == m_Detail.size()) return false;
        return !m_Detail.empty() && m_Detail.back() == '\n';
    }
    // Makes the text of the deferred fields in place: m_Detail is the whole detail after it.
    void ResolveDetail();
    // Appends to out the detail made of a literal part and the deferred runs
    // of its fields (texts: their deferred texts), as ResolveDetail makes it.
    static void RenderDetail(std::string& out, std::string_view literal, std::span<const CZynDeferredRun> runs,
                             const CZynDeferredField* fields, std::string_view texts);

    // printf-style appends.
    void AppendTitle(const char* fmt, ...) ZYN_PRINTF(2, 3);
    void AppendDetail(const char* fmt, ...) ZYN_PRINTF(2, 3);
    void AppendRaw(const char* fmt, ...) ZYN_PRINTF(2, 3);

    // Resets texts, elements, position and class; keeps the wanted flags
    // (and m_DeferDetail).
    void Clear();
};

// printf-style append to any text; the compiler checks the format.
void zyAppendF(std::string& out, const char* fmt, ...) ZYN_PRINTF(2, 3);
void zyAppendV(std::string& out, const char* fmt, va_list args) ZYN_PRINTF(2, 0);
std::string zyFormat(const char* fmt, ...) ZYN_PRINTF(1, 2);
