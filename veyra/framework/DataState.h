// The host's data state: one per stream.
#pragma once

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "IZynDataState.h"

namespace veyra {

// One write (or clear) a message made, as handed to the output.
struct AttributeWrite {
    ZynAttrId m_Id = 0;
    ZynAttrIndex m_Index = 0;
    bool m_StreamLevel = false;  // written at time 0
    bool m_Cleared = false;
    ZynRetVal m_Value;

    AttributeWrite() = default;
    // The write of value, built in place: the text is copied only when the
    // value has one (most values are numbers).
    struct NoText {};
    AttributeWrite(ZynAttrId id, ZynAttrIndex index, bool streamLevel, bool cleared, const ZynRetVal& value)
        : AttributeWrite(NoText{}, id, index, streamLevel, value) {
        m_Cleared = cleared;
        if (!value.m_Text.empty()) m_Value.m_Text = value.m_Text;
    }
    // The write of a value that has no text.
    AttributeWrite(NoText, ZynAttrId id, ZynAttrIndex index, bool streamLevel, const ZynRetVal& value)
        : m_Id(id),
          m_Index(index),
          m_StreamLevel(streamLevel),
          m_Cleared(false),
          m_Value{value.m_Status, value.m_Type, value.m_Value, std::string(), value.m_Stamp} {}
};

class DataState : public IZynDataState {
public:
    DataState();

    // Starts a message (or a decode-again slot): its number and relative time.
    // Writes of the message before are from now on "the previous message's".
    void BeginMessage(int32_t msgNumber, int64_t relTimeMs);
    void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    // What was written since the last ClearWrites, in order (so writes a
    // reader makes before a message is added go out with that message).
    const std::vector<AttributeWrite>& GetWrites() const { return m_Writes; }
    void ClearWrites() { m_Writes.clear(); }
    // Keep the list of writes at all (off for a load whose output needs no values).
    void SetRecordWrites(bool on) {
        m_RecordWrites = on;
        m_PlainWrites = m_RecordWrites && !m_KeepsWrites;
    }
    void SetStreamFlagsSink(uint64_t* flags) { m_StreamFlags = flags; }
    void AddStreamFlags(uint64_t flags) { if (m_StreamFlags) *m_StreamFlags |= flags; }

    ZysRetc SetStringValue(ZynAttrId id, const std::string& value, ZynAttrIndex index, ZynTime time, int32_t flags) override;
    ZysRetc SetBoolValue(ZynAttrId id, bool value, ZynAttrIndex index, ZynTime time, int32_t flags) override;
    ZysRetc SetIntValue(ZynAttrId id, int32_t value, ZynAttrIndex index, ZynTime time, int32_t flags) override;
    ZysRetc SetCharValue(ZynAttrId id, int8_t value, ZynAttrIndex index, ZynTime time, int32_t flags) override;
    ZysRetc SetByteValue(ZynAttrId id, uint8_t value, ZynAttrIndex index, ZynTime time, int32_t flags) override;
    ZysRetc SetShortValue(ZynAttrId id, int16_t value, ZynAttrIndex index, ZynTime time, int32_t flags) override;
    ZysRetc SetUShortValue(ZynAttrId id, uint16_t value, ZynAttrIndex index, ZynTime time, int32_t flags) override;
    ZysRetc SetLongValue(ZynAttrId id, int32_t value, ZynAttrIndex index, ZynTime time, int32_t flags) override;
    ZysRetc SetULongValue(ZynAttrId id, uint32_t value, ZynAttrIndex index, ZynTime time, int32_t flags) override;
    ZysRetc SetUIntValue(ZynAttrId id, uint32_t value, ZynAttrIndex index, ZynTime time, int32_t flags) override;
    ZysRetc SetInt64Value(ZynAttrId id, int64_t value, ZynAttrIndex index, ZynTime time, int32_t flags) override;
    ZysRetc SetUInt64Value(ZynAttrId id, uint64_t value, ZynAttrIndex index, ZynTime time, int32_t flags) override;
    ZysRetc SetDoubleValue(ZynAttrId id, double value, ZynAttrIndex index, ZynTime time, int32_t flags) override;
    ZysRetc SetValue(ZynAttrId id, const ZynRetVal& value, ZynAttrIndex index, ZynTime time) override;
    ZysRetc ClearValue(ZynAttrId id, ZynAttrIndex index, ZynTime time, int32_t flags) override;

    ZysRetc GetValue(ZynRetVal& out, ZynAttrId id, ZynAttrIndex index, ZynTime time) const override;
    ZysRetc GetLastValue(ZynRetVal& out, ZynAttrId id, ZynAttrIndex index, ZynTime time) const override;
    ZysRetc GetIndexedValue(ZynRetVal& out, ZynAttrId id, ZynAttrIndex index, ZynTime time) const override;
    // Whether GetValue would answer a value, without copying it out (counts
    // as asking for it).
    bool HoldsValue(ZynAttrId id, ZynAttrIndex index, ZynTime time) const {
        m_Consulted = true;
        const Slot* s = Find(id, index, time);
        return s && s->Latest().IsHeld();
    }
    // An index from which on the attribute holds nothing (at this time's
    // store): no value was ever written at it or past it. Asks no value.
    int64_t IndexBound(ZynAttrId id, ZynTime time) const {
        return (time == ZYN_TIME_STREAM ? m_Stream : m_Values).IndexBound(id);
    }

    bool IsReadOnly() const override { return m_ReadOnly; }
    int64_t GetCurrentTime() const override { return m_CurrentTime; }
    int32_t GetCurrentMessageNumber() const override { return m_CurrentMsg; }

    ZynAttrId GetDiscriminatorId(const std::string& attributeName) const override;
    ZysRetc GetValueByDiscriminator(ZynRetVal& out, ZynAttrId discriminatorId, int64_t key, ZynAttrId attrId,
                                    ZynAttrIndex index, ZynTime time) const override;
    IZynSchemaAccessor2* GetSchema() const override;

    // Makes an attribute a discriminator: from now on, every write is also
    // kept under the discriminator's value at the time of the write.
    void AddDiscriminator(ZynAttrId id);

    // Whether a value was asked for (any Get..., GetDiscriminatorId) since
    // the last ResetConsulted: a host that did not decode learns whether a
    // reader looked at decoded values.
    bool WasConsulted() const { return m_Consulted; }
    void ResetConsulted() { m_Consulted = false; }

    // Keeps every integer value the attribute is written with (at any index,
    // time 0x7fffffff) from now on, though only the latest stays held.
    void KeepWrittenValues(ZynAttrId id);
    // The values kept for the attribute, ascending; empty when none are kept.
    std::vector<int64_t> GetKeptValues(ZynAttrId id) const;

    // The value the current message (or decode-again slot) wrote at time
    // 0x7fffffff; false when it wrote none there or cleared it.
    bool GetValueWrittenInThisMessage(ZynRetVal& out, ZynAttrId id, ZynAttrIndex index) const;

    size_t GetNumValues() const { return m_Values.size() + m_Stream.size(); }
    // Every value the attribute holds now, at any index (message store, then
    // stream-level store), in no particular order.
    std::vector<ZynRetVal> GetHeldValues(ZynAttrId id) const;

private:
    struct Key {
        ZynAttrId id;
        ZynAttrIndex index;
        bool operator==(const Key& o) const { return id == o.id && index == o.index; }
    };
    // Two values: the latest (m_Status non-zero when absent) and the one as it
    // stood before the message that last wrote it. The first write of a
    // message turns the older into the latest and fills it whole, so the
    // value before the message stays where it is and nothing is copied.
    struct Slot {
        // A value padded to 64 bytes: the latest is found by a shift.
        struct Held {
            ZynRetVal m_Value;
            char m_Pad[64 - sizeof(ZynRetVal) % 64 == 64 ? 1 : 64 - sizeof(ZynRetVal) % 64];
        };
        Held m_Values[2];
        int64_t m_WrittenIn = -1;  // sequence number of the message that last wrote it
        uint32_t m_Latest = 0;     // which of m_Values is the latest
        ZynRetVal& Value(uint32_t which) { return m_Values[which].m_Value; }
        ZynRetVal& Latest() { return m_Values[m_Latest].m_Value; }
        const ZynRetVal& Latest() const { return m_Values[m_Latest].m_Value; }
        const ZynRetVal& Previous() const { return m_Values[m_Latest ^ 1].m_Value; }
    };
    // Open-addressing table from (identifier, index) to a slot: the probed
    // buckets hold only the packed key and the slot's number (16 bytes, four
    // to a cache line), the slots lie apart in the order they were made.
    // Linear probing, power-of-two size, at most half full, Fibonacci hashing
    // (the high bits of key x 2^64/phi, so keys that differ only in the
    // identifier or only in the index spread alike). Nothing is ever erased.
    // References stay valid until the next insertion.
    // A decoder writes its fields in the same order message after message, so
    // a write first tries the slot made next after the one written last: most
    // writes find theirs there, without hashing or probing.
    class Map {
    public:
        Map() { Grow(); }
        Slot& operator[](const Key& k) {
            Slot* s = Lookup(k);
            return s ? *s : Insert(Pack(k));
        }
        // The key's slot, or null when it has none.
        Slot* Lookup(const Key& k) {
            const uint64_t packed = Pack(k);
            if (m_Next < m_Count && m_Slots[m_Next].m_Key == packed) return &m_Slots[m_Next++].m_Slot;
            for (size_t i = Hash(packed);; i = (i + 1) & m_Mask) {
                const Bucket& b = m_Buckets[i];
                if (b.m_Slot == kEmpty) return nullptr;
                if (b.m_Key == packed) {
                    m_Next = static_cast<size_t>(b.m_Slot) + 1;
                    return &m_Slots[b.m_Slot].m_Slot;
                }
            }
        }
        const Slot* Find(const Key& k) const {
            const uint64_t packed = Pack(k);
            for (size_t i = Hash(packed);; i = (i + 1) & m_Mask) {
                const Bucket& b = m_Buckets[i];
                if (b.m_Slot == kEmpty) return nullptr;
                if (b.m_Key == packed) return &m_Slots[b.m_Slot].m_Slot;
            }
        }
        size_t size() const { return m_Slots.size(); }
        // One past the highest index the identifier has a slot at (0: none).
        int64_t IndexBound(ZynAttrId id) const {
            auto it = m_IndexBound.find(id);
            return it == m_IndexBound.end() ? 0 : it->second;
        }
        // Calls fn(key, slot) for every entry, in the order they were made.
        template <class Fn>
        void ForEach(Fn&& fn) const {
            for (const Entry& e : m_Slots) fn(Unpack(e.m_Key), e.m_Slot);
        }

    private:
        static constexpr uint32_t kEmpty = UINT32_MAX;
        struct Bucket {
            uint64_t m_Key = 0;
            uint32_t m_Slot = kEmpty;
        };
        struct Entry {
            uint64_t m_Key;  // packed
            Slot m_Slot;
        };
        static uint64_t Pack(const Key& k) {
            return (static_cast<uint64_t>(static_cast<uint32_t>(k.id)) << 32) | static_cast<uint32_t>(k.index);
        }
        static Key Unpack(uint64_t packed) {
            return Key{static_cast<ZynAttrId>(static_cast<uint32_t>(packed >> 32)),
                       static_cast<ZynAttrIndex>(static_cast<uint32_t>(packed))};
        }
        size_t Hash(uint64_t packed) const { return static_cast<size_t>((packed * 0x9E3779B97F4A7C15ULL) >> m_Shift); }
        // A key not in the table yet: a new slot for it.
        [[gnu::noinline]] Slot& Insert(uint64_t packed) {
            if ((m_Slots.size() + 1) * 2 > m_Buckets.size()) Grow();
            const Key k = Unpack(packed);
            size_t i = Hash(packed);
            while (m_Buckets[i].m_Slot != kEmpty) i = (i + 1) & m_Mask;
            m_Buckets[i] = Bucket{packed, static_cast<uint32_t>(m_Slots.size())};
            m_Slots.push_back(Entry{packed, Slot()});
            m_Count = m_Slots.size();
            m_Next = m_Count;
            int64_t& bound = m_IndexBound[k.id];
            if (k.index >= bound) bound = static_cast<int64_t>(k.index) + 1;
            return m_Slots.back().m_Slot;
        }
        void Grow() {
            const size_t size = m_Buckets.empty() ? 16 : m_Buckets.size() * 2;
            m_Shift = 64 - std::countr_zero(size);
            m_Buckets.assign(size, Bucket());
            m_Mask = size - 1;
            for (size_t n = 0; n < m_Slots.size(); ++n) {
                const uint64_t packed = m_Slots[n].m_Key;
                size_t i = Hash(packed);
                while (m_Buckets[i].m_Slot != kEmpty) i = (i + 1) & m_Mask;
                m_Buckets[i] = Bucket{packed, static_cast<uint32_t>(n)};
            }
        }
        std::vector<Bucket> m_Buckets;
        std::vector<Entry> m_Slots;
        std::unordered_map<ZynAttrId, int64_t> m_IndexBound;  // kept as slots are made
        size_t m_Mask = 0;  // m_Buckets.size() - 1
        size_t m_Next = 0;   // the slot tried first
        size_t m_Count = 0;  // m_Slots.size()
        int m_Shift = 64;
    };

    template <class Fill>
    ZysRetc Store(ZynAttrId id, ZynAttrIndex index, ZynTime time, Fill fill);
    template <class Fill>
    ZysRetc StoreAny(ZynAttrId id, ZynAttrIndex index, ZynTime time, Fill fill);
    // The kept values and the discriminators' stores of a write at time
    // 0x7fffffff (only when there are any).
    void KeepWrite(ZynAttrId id, ZynAttrIndex index, bool cleared, const ZynRetVal& value);
    const Slot* Find(ZynAttrId id, ZynAttrIndex index, ZynTime time) const {
        return (time == ZYN_TIME_STREAM ? m_Stream : m_Values).Find(Key{id, index});
    }

    Map m_Values;
    Map m_Stream;
    std::unordered_map<ZynAttrId, std::unordered_map<int64_t, Map>> m_ByDiscriminator;
    std::vector<std::pair<ZynAttrId, std::set<int64_t>>> m_KeptValues;
    std::vector<AttributeWrite> m_Writes;
    int64_t m_Sequence = 0;  // counts BeginMessage calls (a decode-again slot is a new message)
    int32_t m_CurrentMsg = -1;
    int64_t m_CurrentTime = 0;
    bool m_ReadOnly = false;
    mutable bool m_Consulted = false;
    bool m_RecordWrites = true;
    bool m_KeepsWrites = false;  // kept values or discriminators: KeepWrite has work
    bool m_PlainWrites = true;   // writes recorded, nothing kept beside them
    uint64_t* m_StreamFlags = nullptr;
};

}  // namespace veyra
