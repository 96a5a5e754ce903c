// The host's format groups: named and numbered value-to-text conversions
// shared by the host and its modules.
//
// A group has a code (its number), a name, and a table of value texts. A value
// that has no text in its group is shown as its number. Codes above zero are
// fixed numbers (groups the host defines with a known code keep it); a group
// added with a code of zero or below gets a new code from the dynamic range,
// and that code is written back into the caller's entry.
//
// The manager is a function-local static of the host, so it exists (with the
// host's own groups in it) before any module initialiser asks for it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ZynRetVal.h"
#include "ZynTypes.h"

class IZynDataState;

// Formatter of a group whose values are octet strings: the octets come as
// `count` entries of 8 bytes each, the octet in the low byte of each entry.
// The formatter writes the display text into `text` and returns it.
typedef const std::string& (*ZynFormatGroupFormatter)(const uint64_t* values, int32_t count, std::string& text);

// A group as a module declares it in a load-time table.
// The value list holds pairs of a value and its text joined by "=", the pairs
// separated by "^" ("0=No priority^1=Priority"); a value may be decimal or
// "0x" hexadecimal, a pair without "=" or an empty pair is passed over.
struct CZynFormatGroupStaticEntry {
    int32_t m_Code;               // the group's code; -1 (or 0) asks for a new one
    const char* m_Name;           // the group's name
    int32_t m_Flags;              // passed to the host unchanged
    const char* m_ValueList;      // "value=text^value=text..."
    int32_t m_Style;              // passed to the host unchanged
    ZynFormatGroupFormatter m_Formatter;  // octet-string formatter, or null
    double m_Min;                 // value range, passed to the host unchanged
    double m_Max;
    int32_t m_Param1;             // passed to the host unchanged
    int32_t m_Param2;
    int32_t m_Param3;
    int32_t m_Param4;
};

// A group as the manager holds it.
struct CZynFormatGroupEntry {
    int32_t m_Code = 0;
    std::string m_Name;
    std::map<int64_t, std::string> m_Values;  // value -> display text
    ZynFormatGroupFormatter m_Formatter = nullptr;
    int32_t m_Flags = 0;
    int32_t m_Style = 0;
    double m_Min = 0.0;
    double m_Max = 0.0;
    int32_t m_Params[4] = {0, 0, 0, 0};

    // The text of a value, or null when the group has none for it.
    const std::string* FindText(int64_t value) const;
};

// Flags of fgFormatValue.
enum : int32_t {
    ZYN_FGF_NONE = 0,
    ZYN_FGF_WITH_NUMBER = 1,   // "text (value)" instead of "text" when a text is found
    ZYN_FGF_HEX_NUMBER = 2     // a value shown as a number is shown as 0x%X
};

class CZynFormatGroupManager {
public:
    // First code given to a group added without a code of its own.
    static constexpr int32_t kFirstDynamicCode = 0x100000;

    // Adds a group from a static entry and writes its code into entry.m_Code.
    // A name already registered keeps its group (the entry gets that group's
    // code and its value texts are added where the group has none). Returns
    // the code, or 0 when the entry has no name.
    int32_t fgAddNewFormatGroup(CZynFormatGroupStaticEntry& entry);
    // Adds (or extends) a group by code, name and value texts; the code rule
    // is that of the static entry, and a code above 0 that another name holds
    // already gives that group this name too. Returns the group's code.
    int32_t fgAddNewFormatGroup(int32_t code, const std::string& name,
                                const std::vector<std::pair<int64_t, std::string>>& values);
    int32_t fgAddNewFormatGroup(int32_t code, const std::string& name, const char* valueList);

    // Code of a named group, or 0 when there is none.
    int32_t fgGetFormatGroupCode(const std::string& name) const;
    // The group of a name or of a code, or null. The pointer stays valid for
    // the life of the process (groups are never removed).
    const CZynFormatGroupEntry* fgGetFormatGroupEntry(const std::string& name) const;
    const CZynFormatGroupEntry* fgGetFormatGroupEntry(int32_t code) const;
    const CZynFormatGroupEntry* fgGetFormatGroupEntry(const char* name) const {
        return fgGetFormatGroupEntry(std::string(name ? name : ""));
    }

    // Display text of a value in a group: the group's text for it, else the
    // number ("%lld" for a whole value, "%g" otherwise). The result is 0 when
    // the group exists and has a text for the value, 1 when the number was
    // written (no text, or no such group). `unit` is the callers' unit code;
    // groups here carry no units, so it does not change the text.
    ZysRetc fgFormatValue(std::string& out, int32_t group, double value, int32_t flags = 0, int32_t unit = 0) const;
    ZysRetc fgFormatValue(std::string& out, int32_t group, int64_t value, int32_t flags = 0, int32_t unit = 0) const;
    // A text value is shown as it is; a value not held gives the empty text (result 1).
    ZysRetc fgFormatValue(std::string& out, int32_t group, const ZynRetVal& value, int32_t flags = 0,
                          int32_t unit = 0) const;
    // Any other integer type goes through the 64-bit form.
    template <class T, class = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, int64_t>>>
    ZysRetc fgFormatValue(std::string& out, int32_t group, T value, int32_t flags = 0, int32_t unit = 0) const {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
            if (value > static_cast<T>(INT64_MAX)) {  // beyond every group's values: the number
                out = std::to_string(value);
                return 1;
            }
        }
        return fgFormatValue(out, group, static_cast<int64_t>(value), flags, unit);
    }
    // An octet string in a group: its formatter when it has one, else the
    // octets as two hexadecimal digits each, separated by spaces.
    ZysRetc fgFormatOctets(std::string& out, int32_t group, const uint64_t* values, int32_t count) const;

    // Attribute bindings: the group in which an attribute's values are shown
    // (GetFormattedStr). 0 unbinds; an unbound attribute shows its plain value.
    void fgBindAttribute(ZynAttrId attr, int32_t group);
    int32_t fgGetAttributeGroup(ZynAttrId attr) const;

    size_t fgGetNumGroups() const;

private:
    friend CZynFormatGroupManager* GetFormatGroupManager();
    CZynFormatGroupManager();
    CZynFormatGroupEntry* FindByNameLocked(const std::string& name);
    int32_t AddLocked(int32_t code, const std::string& name);

    mutable std::mutex m_Mutex;
    std::map<int32_t, CZynFormatGroupEntry> m_ByCode;  // node-based: entries never move
    std::map<std::string, int32_t> m_ByName;
    std::map<ZynAttrId, int32_t> m_AttrGroups;
    int32_t m_NextDynamicCode = kFirstDynamicCode;
};

// The host's format-group manager (never null).
CZynFormatGroupManager* GetFormatGroupManager();

namespace ZynFmtUtils {
// Display text of an attribute value at an element index, read from the data
// state with GetValue (time: the current message, or ZYN_TIME_STREAM): the text
// of the value in the attribute's bound group, a text value as it is, a number
// as ZynRetVal::AsString prints it; the empty text when no value is held or
// there is no data state.
std::string GetFormattedStr(const IZynDataState* state, ZynAttrId attr, ZynAttrIndex index = 0,
                            ZynTime time = ZYN_TIME_CURRENT);
// The same into `out`; the result is 0 when a value was held.
ZysRetc GetFormattedStr(std::string& out, const IZynDataState* state, ZynAttrId attr, ZynAttrIndex index = 0,
                        ZynTime time = ZYN_TIME_CURRENT);
// Display text of a value, in a group when group is not 0.
std::string GetFormattedStr(const ZynRetVal& value, int32_t group = 0);
}  // namespace ZynFmtUtils
