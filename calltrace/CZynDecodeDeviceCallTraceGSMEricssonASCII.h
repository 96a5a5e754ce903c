// Decode device of Ericsson MTR (156) and CTR (170) traces exported as
// TAB-separated text, one raw message per line (the line kind in m_MsgCode,
// see calltrace/EricssonAsciiTrace.h).
//
// Header lines give the subscriber identity, the trace category and the traced
// cell. The column-heading line says which attribute each column feeds: the
// device keeps that as the column map, ATTR_ID_GSM_ERIMTR_COL_MAP in the
// stream-level store (index = column), so a data row decoded again later finds
// it. A heading the column table does not know gets an attribute of its own,
// "EricssonMTR_" + heading, defined at run time. A data row is split into its
// columns and written into attributes; its record type then selects the event
// (switch-event table), measurement or frequency-hopping text.
//
// A column-map value is 64 bits: the low 32 the attribute identifier (or a
// negative column code), the high 32 the element index of an array attribute.
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "CZynDecodeHsGSM.h"
#include "ZynTypes.h"

class CZynDecodeDeviceCallTraceGSMEricssonASCII : public CZynDecodeDeviceCallTraceGSM {
public:
    // Column codes of the column table (values above 0 are attribute identifiers).
    enum : int32_t {
        kColDynamic = 0,           // the column gets a dynamic attribute of its own
        kColServingCell = -1,
        kColTargetCell = -2,
        kColServingChannelType = -3,
        kColTargetChannelType = -4,
        kColNumNeighbours = -5,
        kColNeighbourCell = -7,    // element index from the heading
        kColNeighbourDynamic = -8, // gets a dynamic array attribute
        kColTime = -9,
        kColRecordType = -10,
        kColEventCode = -11,
        kColCandidateCell = -12,   // element index from the heading
        kColMeasValidity = -13,
        kColBsPower = -14,
        kColMsPower = -15,
        kColCellAllocation = -16   // element index from the heading
    };
    static constexpr int kNumColumns = 154;
    static constexpr int kMaxCandidates = 7;   // HoCell1 .. HoCell7
    static constexpr int kMaxNeighbours = 6;   // NCell1 .. NCell6
    static constexpr int kMaxCellAllocation = 16;  // ARFCN1 .. ARFCN16

    struct Column {
        const char* m_Heading;
        int32_t m_Value;  // attribute identifier or column code
    };

    explicit CZynDecodeDeviceCallTraceGSMEricssonASCII(const CZynDeviceTypeInfo& info);

    ZysRetc DecodeMessage(const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                          IZydCellRefs_Search* cells) override;
    void GetSupportedMsgClassInfo(CZynMsgClassInfoArray& classes) override;
    ZysRetc GetMsgBrowseGroupDefn(CZynMsgBrowseGroupDefn& defn) override;
    ZysRetc PrepareDataStateCallTrace(IZynDataState* ds, const IZynSchemaAccessor* schema,
                                      unsigned long flags) override;

    bool IsCellTrace() const { return m_bCellTrace; }

    // The column table (bound while the module loads) and its look-up by heading.
    static const Column* GetColumnTable();
    static const Column* FindColumn(std::string_view heading);
    // Column-map values.
    static int64_t PackColumn(int32_t value, int32_t element) {
        return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(element)) << 32 |
                                    static_cast<uint32_t>(value));
    }
    static int32_t ColumnValue(int64_t packed) { return static_cast<int32_t>(static_cast<uint32_t>(packed)); }
    static int32_t ColumnElement(int64_t packed) { return static_cast<int32_t>(static_cast<uint64_t>(packed) >> 32); }

    // A cell identity "prefix=MCC-MNC-LAC-CI": true when five tokens exist
    // ('=' and '-' separate); the four numbers after the first token go to out
    // (an absent one reads as 0).
    static bool ParseCellId(std::string_view text, int32_t out[4]);
    // "SDCCH/8" 8, "SDCCH/4" 4, "TCH/Lm" 2, "TCH/Bm" 1, else 0.
    static int32_t GetChannelTypeCode(std::string_view text);

private:
    ZysRetc DecodeHeaderLine(std::string_view line);
    ZysRetc ParseColumnHeadings(std::string_view line);
    void DecodeDataRow(std::string_view line);
    void DecodeField(int32_t code, int32_t element, std::string_view field, int32_t& msgClass, int32_t& eventCode);
    // The column-map value of a column (read once from the data state, then kept
    // until the next heading line); false when the column has none.
    bool GetColumn(size_t column, int64_t& packed) {
        if (m_pDS && m_MapOf == m_pDS && column < m_MapKnown.size() && m_MapKnown[column]) {
            packed = m_Map[column];
            return m_MapKnown[column] == 1;
        }
        return ReadColumn(column, packed);
    }
    bool ReadColumn(size_t column, int64_t& packed);
    ZynAttrId DefineDynamicAttribute(const std::string& name, bool array) const;

    void MergeSubChannelIntoChannelType(ZynAttrId channelType, ZynAttrId subChannel);
    void CopyAttributeValue(ZynAttrId source, ZynAttrId destination);
    void DecodeEventRow(int32_t eventCode);
    bool ReleaseTestPasses() const;
    void DecodeCellRows(int kind);
    void DecodeCauseElement(ZynAttrId cause, const char* label);
    void DecodeCandidateList();
    void DecodeMeasurementRow();
    void DecodeFrequencyHoppingRow();

    bool Held(ZynAttrId id, ZynAttrIndex index = 0) const;
    int64_t IntValue(ZynAttrId id, ZynAttrIndex index = 0) const;
public:
    // The text of one element while it is put together: in a buffer of its
    // own (a text that outgrows it moves to a string), then handed to NewElem.
    class TextOut {
    public:
        void Clear() {
            m_Size = 0;
            m_Long = false;
        }
        // Inline, so that a constant text is copied as a constant length.
        [[gnu::always_inline]] void Append(std::string_view v) {
            if (!m_Long && v.size() <= kSize - m_Size) {
                std::memcpy(m_Buf + m_Size, v.data(), v.size());
                m_Size += v.size();
            } else {
                Long().append(v.data(), v.size());
            }
        }
        void Append(char c) {
            if (!m_Long && m_Size < kSize)
                m_Buf[m_Size++] = c;
            else
                Long() += c;
        }
        void AppendInt(int64_t v) {
            if (!m_Long && kSize - m_Size >= 20) {  // the longest 64-bit number fits
                char* p = m_Buf + m_Size;
                if (static_cast<uint64_t>(v) < 10000) {
                    // Most values are small: their digits written directly.
                    uint32_t u = static_cast<uint32_t>(v);
                    const size_t n = u < 10 ? 1 : u < 100 ? 2 : u < 1000 ? 3 : 4;
                    for (size_t i = n; i-- > 0; u /= 10) p[i] = static_cast<char>('0' + u % 10);
                    m_Size += n;
                    return;
                }
                m_Size = static_cast<size_t>(std::to_chars(p, m_Buf + kSize, v).ptr - m_Buf);
                return;
            }
            char digits[24];
            const auto r = std::to_chars(digits, digits + sizeof digits, v);
            Append(std::string_view(digits, static_cast<size_t>(r.ptr - digits)));
        }
        std::string_view View() const { return m_Long ? std::string_view(m_Text) : std::string_view(m_Buf, m_Size); }

    private:
        static constexpr size_t kSize = 192;
        std::string& Long() {
            if (!m_Long) {
                m_Text.assign(m_Buf, m_Size);
                m_Long = true;
            }
            return m_Text;
        }
        char m_Buf[kSize];
        size_t m_Size = 0;
        bool m_Long = false;
        std::string m_Text;
    };

private:
    // Appends the display text of a value (nothing when none is held); with
    // upToNul only its text before a NUL, as printf's "%s" shows it.
    void AppendText(TextOut& out, ZynAttrId id, ZynAttrIndex index = 0, bool upToNul = false) const;
    // "\tCGI: " and the four values MCC-MNC-LAC-CI.
    void AppendCgi(TextOut& out, const ZynAttrId cgi[4], ZynAttrIndex index, bool upToNul) const;
    // An element text in m_Out: first and the value of a (then second and the value of b).
    std::string_view OneValue(std::string_view first, ZynAttrId a, bool upToNul = false);
    std::string_view TwoValues(std::string_view first, ZynAttrId a, std::string_view second, ZynAttrId b,
                               bool upToNul = false);
    // The format group an attribute's values are shown in, asked of the host once per device.
    int32_t GroupOf(ZynAttrId id) const {
        if (id >= 0 && static_cast<size_t>(id) < m_GroupByFlatId.size() && m_GroupByFlatId[id] != kGroupUnknown)
            return m_GroupByFlatId[id];
        return LookUpGroup(id);
    }
    int32_t LookUpGroup(ZynAttrId id) const;
    static constexpr int32_t kGroupUnknown = INT32_MIN;
    // A new element of the expanded message; gives its text to append to. The
    // element's texts are assigned into the storage the list keeps.
    std::string& NewElem(std::string_view label, std::string_view text);

    // The data state as the device writes and reads it. While the state is
    // read-only (a message decoded again), the message's own writes are kept
    // here, so that its texts show its values and not the stream's last ones.
    // While it is writable, the plain values the message wrote are noted as
    // well: the texts read them back from the note (the value the state then
    // holds), not through the state.
    class RowValues {
    public:
        void Begin(IZynDataState* ds) {
            m_DS = ds;
            m_ReadOnly = ds && ds->IsReadOnly();
            m_Kept.clear();
            if (++m_Generation == 0) {  // wrapped: no slot may look current
                for (Written& w : m_Written) w.m_Generation = 0;
                m_Generation = 1;
            }
            m_NumWritten = 0;
        }
        void SetIntValue(ZynAttrId id, int32_t v, ZynAttrIndex i = 0) {
            if (m_ReadOnly) return Keep(id, i, ZynRetVal::FromInt32(v));
            Note(id, i, ZYN_VT_INT32, static_cast<uint32_t>(v), v);
            m_DS->SetIntValue(id, v, i);
        }
        void SetLongValue(ZynAttrId id, int32_t v, ZynAttrIndex i = 0) {
            if (m_ReadOnly) return Keep(id, i, ZynRetVal::FromInt32(v));
            Note(id, i, ZYN_VT_INT32, static_cast<uint32_t>(v), v);
            m_DS->SetLongValue(id, v, i);
        }
        void SetShortValue(ZynAttrId id, int16_t v, ZynAttrIndex i = 0) {
            if (m_ReadOnly) return Keep(id, i, ZynRetVal::FromInt16(v));
            Note(id, i, ZYN_VT_INT16, static_cast<uint16_t>(v), v);
            m_DS->SetShortValue(id, v, i);
        }
        void SetByteValue(ZynAttrId id, uint8_t v, ZynAttrIndex i = 0) {
            if (m_ReadOnly) return Keep(id, i, ZynRetVal::FromUInt8(v));
            Note(id, i, ZYN_VT_UINT8, v, v);
            m_DS->SetByteValue(id, v, i);
        }
        void SetBoolValue(ZynAttrId id, bool v, ZynAttrIndex i = 0) {
            if (m_ReadOnly) return Keep(id, i, ZynRetVal::FromBool(v));
            Note(id, i, ZYN_VT_BOOL, v ? 1 : 0, v ? 1 : 0);
            m_DS->SetBoolValue(id, v, i);
        }
        void SetDoubleValue(ZynAttrId id, double v, ZynAttrIndex i = 0) {
            if (m_ReadOnly) return Keep(id, i, ZynRetVal::FromDouble(v));
            Note(id, i, ZYN_VT_DOUBLE, std::bit_cast<uint64_t>(v), 0);
            m_DS->SetDoubleValue(id, v, i);
        }
        void SetStringValue(ZynAttrId id, const std::string& v, ZynAttrIndex i = 0) {
            if (m_ReadOnly) return Keep(id, i, ZynRetVal::FromString(v));
            Note(id, i, kFromState, 0, 0);  // a text is read from the state
            m_DS->SetStringValue(id, v, i);
        }
        void ClearValue(ZynAttrId id, ZynAttrIndex i = 0) {
            if (m_ReadOnly) return Keep(id, i, ZynRetVal());
            Note(id, i, kCleared, 0, 0);
            m_DS->ClearValue(id, i);
        }
        ZysRetc GetValue(ZynRetVal& out, ZynAttrId id, ZynAttrIndex i = 0) const {
            if (m_ReadOnly) {
                auto it = m_Kept.find(Key(id, i));
                if (it != m_Kept.end()) {
                    out = it->second;
                    return out.IsHeld() ? ZYS_OK : ZYS_VALUE_NOT_HELD;
                }
            } else if (const Written* w = Find(Key(id, i)); w && w->m_Type != kFromState) {
                if (w->m_Type == kCleared) {
                    out.Reset();
                    return ZYS_VALUE_NOT_HELD;
                }
                // As the state gives a plain value it holds.
                out.m_Status = 0;
                out.m_Type = w->m_Type;
                out.m_Value.u64 = w->m_Bits;
                out.m_Text.clear();
                return ZYS_OK;
            }
            return m_DS->GetValue(out, id, i);
        }
        ZysRetc GetLastValue(ZynRetVal& out, ZynAttrId id, ZynAttrIndex i = 0) const {
            return m_DS->GetLastValue(out, id, i);
        }

        static constexpr int16_t kFromState = -1;  // noted: read the state
        static constexpr int16_t kCleared = -2;    // noted: cleared
        struct Written {
            uint64_t m_Key = 0;
            uint64_t m_Bits = 0;  // the value as the state's union holds it
            int64_t m_Int = 0;    // a whole number's value as ZynRetVal::AsInt64 gives it
            uint32_t m_Generation = 0;  // current: written in this message
            int16_t m_Type = 0;   // ZYN_VT_INT32 .. ZYN_VT_BOOL, ZYN_VT_DOUBLE or kCleared
        };
        // The plain value (or clear) the message wrote; null when the state must
        // be asked (nothing noted, a text, or the state is read-only).
        const Written* Noted(ZynAttrId id, ZynAttrIndex i) const {
            if (m_ReadOnly) return nullptr;
            const Written* w = Find(Key(id, i));
            return w && w->m_Type != kFromState ? w : nullptr;
        }

    private:
        static constexpr size_t kSlots = 256;  // power of two; at most half are used
        static uint64_t Key(ZynAttrId id, ZynAttrIndex i) {
            return static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32 | static_cast<uint32_t>(i);
        }
        static size_t Slot(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> 56); }
        const Written* Find(uint64_t key) const {
            for (size_t s = Slot(key);; s = (s + 1) & (kSlots - 1)) {
                const Written& w = m_Written[s];
                if (w.m_Generation != m_Generation) return nullptr;
                if (w.m_Key == key) return &w;
            }
        }
        void Note(ZynAttrId id, ZynAttrIndex i, int16_t type, uint64_t bits, int64_t asInt) {
            const uint64_t key = Key(id, i);
            for (size_t s = Slot(key);; s = (s + 1) & (kSlots - 1)) {
                Written& w = m_Written[s];
                if (w.m_Generation != m_Generation) {
                    // A value not noted is read from the state, which holds it too.
                    if (m_NumWritten >= kSlots / 2) return;
                    ++m_NumWritten;
                    w.m_Generation = m_Generation;
                    w.m_Key = key;
                } else if (w.m_Key != key) {
                    continue;
                }
                w.m_Type = type;
                w.m_Bits = bits;
                w.m_Int = asInt;
                return;
            }
        }
        void Keep(ZynAttrId id, ZynAttrIndex i, ZynRetVal v) { m_Kept[Key(id, i)] = std::move(v); }
        IZynDataState* m_DS = nullptr;
        bool m_ReadOnly = false;
        std::unordered_map<uint64_t, ZynRetVal> m_Kept;
        Written m_Written[kSlots];
        uint32_t m_Generation = 0;
        size_t m_NumWritten = 0;
    };
    RowValues m_Values;

    bool m_bCellTrace = false;
    mutable std::vector<int32_t> m_GroupByFlatId;  // GroupOf: by identifier below 65536
    mutable std::unordered_map<ZynAttrId, int32_t> m_Groups;  // and above

    // Call under way.
    IZynDataState* m_pDS = nullptr;
    CZynExpandedMessage* m_pExp = nullptr;

    // The column map as read from the data state (m_MapKnown[i]: column i was read).
    const IZynDataState* m_MapOf = nullptr;
    std::vector<int64_t> m_Map;
    std::vector<uint8_t> m_MapKnown;

    // Kept from row to row, so that their storage is reused.
    mutable ZynRetVal m_Read;  // the value a text or test reads
    std::string m_Field;       // a field written as a text value
    TextOut m_Out;             // an element's text
};
