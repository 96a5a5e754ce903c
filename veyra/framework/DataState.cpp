#include "framework/DataState.h"

#include "IZynSchemaAccessor.h"

namespace veyra {

namespace {

// What ZynRetVal::Reset gives, set field by field: no temporary value is
// built and the text keeps its storage.
void ResetInPlace(ZynRetVal& v) {
    v.m_Status = ZYS_VALUE_NOT_HELD;
    v.m_Type = ZYN_VT_INT32;
    v.m_Value.u64 = 0;
    v.m_Text.clear();
    v.m_Stamp = -1;
}

}  // namespace

DataState::DataState() = default;

void DataState::BeginMessage(int32_t msgNumber, int64_t relTimeMs) {
    ++m_Sequence;
    m_CurrentMsg = msgNumber;
    m_CurrentTime = relTimeMs;
}

void DataState::AddDiscriminator(ZynAttrId id) {
    m_ByDiscriminator.try_emplace(id);
    m_KeepsWrites = true;
    m_PlainWrites = false;
}

// Writes a value in place: fill sets the type, value and text of the slot's
// value (all of them: the slot holds what a value before left), or the value
// is cleared. No value is built and copied on the way.
template <class Fill>
[[gnu::noinline, gnu::flatten]] ZysRetc DataState::StoreAny(ZynAttrId id, ZynAttrIndex index, ZynTime time,
                                                            Fill fill) {
    const bool cleared = fill.Clears();
    const bool streamLevel = (time == ZYN_TIME_STREAM);
    Map& map = streamLevel ? m_Stream : m_Values;
    Slot& slot = map[Key{id, index}];
    if (slot.m_WrittenIn != m_Sequence) {
        // The first write of this message: the latest value becomes the
        // previous one where it stands, the older one is written over.
        slot.m_Latest ^= 1;
        slot.m_WrittenIn = m_Sequence;
    }
    ZynRetVal& value = slot.Latest();
    if (cleared) {
        ResetInPlace(value);
    } else {
        value.m_Status = 0;
        fill(value);
    }
    value.m_Stamp = m_CurrentMsg;
    if (m_KeepsWrites && !streamLevel) KeepWrite(id, index, cleared, value);
    if (m_RecordWrites) m_Writes.emplace_back(id, index, streamLevel, cleared, value);
    return ZYS_OK;
}

// The common write, a number with no text into a slot that holds none, at a
// key written before, nothing kept beside it and room in the write list: it
// calls nothing (so it saves no registers); any other write is StoreAny's.
template <class Fill>
[[gnu::flatten]] ZysRetc DataState::Store(ZynAttrId id, ZynAttrIndex index, ZynTime time, Fill fill) {
    if (m_ReadOnly) return ZYS_OK;
    const bool streamLevel = (time == ZYN_TIME_STREAM);
    Slot* slot = (streamLevel ? m_Stream : m_Values).Lookup(Key{id, index});
    if (slot && fill.Plain() && m_PlainWrites && m_Writes.size() != m_Writes.capacity()) {
        const bool first = slot->m_WrittenIn != m_Sequence;
        const uint32_t latest = first ? slot->m_Latest ^ 1 : slot->m_Latest;
        ZynRetVal& value = slot->Value(latest);
        if (value.m_Text.empty()) {
            slot->m_Latest = latest;
            slot->m_WrittenIn = m_Sequence;
            value.m_Status = 0;
            fill.SetNumber(value);
            value.m_Stamp = m_CurrentMsg;
            m_Writes.emplace_back(AttributeWrite::NoText(), id, index, streamLevel, value);
            return ZYS_OK;
        }
    }
    return StoreAny(id, index, time, fill);
}

[[gnu::noinline]] void DataState::KeepWrite(ZynAttrId id, ZynAttrIndex index, bool cleared, const ZynRetVal& value) {
    if (!cleared && value.IsNumeric()) {
        for (auto& [keptId, values] : m_KeptValues)
            if (keptId == id) values.insert(value.AsInt64());
    }
    // Every write, the discriminator's own included, is kept under the
    // discriminator's value as it stands after the write.
    for (auto& [discId, byKey] : m_ByDiscriminator) {
        const Slot* disc = m_Values.Find(Key{discId, 0});
        if (!disc || !disc->Latest().IsHeld()) continue;
        // The value reference stays valid: these writes go into other tables.
        byKey[disc->Latest().AsInt64()][Key{id, index}].Latest() = value;
    }
}

namespace {

// What a write sets. Plain: a number with no text (SetNumber sets its type and
// union); operator() sets type, union and text; Clears: the write clears.
using ZynUnion = decltype(ZynRetVal::m_Value);

// A value of a plain type: the type, the union (zero beyond the member), no text.
struct NumberFill {
    int16_t m_Type;
    ZynUnion m_Value;
    bool Plain() const { return true; }
    bool Clears() const { return false; }
    void SetNumber(ZynRetVal& out) const {
        out.m_Type = m_Type;
        out.m_Value = m_Value;
    }
    void operator()(ZynRetVal& out) const {
        SetNumber(out);
        out.m_Text.clear();
    }
};

template <class T, T ZynUnion::*Member>
NumberFill Number(int16_t type, T value) {
    NumberFill f{type, ZynUnion{}};
    f.m_Value.u64 = 0;
    f.m_Value.*Member = value;
    return f;
}

// A tagged value as it stands; one that is not held clears.
struct RetValFill {
    const ZynRetVal* m_Value;
    bool Plain() const { return m_Value->IsHeld() && m_Value->m_Text.empty(); }
    bool Clears() const { return !m_Value->IsHeld(); }
    void SetNumber(ZynRetVal& out) const {
        out.m_Type = m_Value->m_Type;
        out.m_Value = m_Value->m_Value;
    }
    void operator()(ZynRetVal& out) const {
        SetNumber(out);
        // Most values are numbers: no text to copy, none to empty.
        if (!m_Value->m_Text.empty() || !out.m_Text.empty()) out.m_Text = m_Value->m_Text;
    }
};

struct TextFill {
    const std::string* m_Text;
    bool Plain() const { return false; }
    bool Clears() const { return false; }
    void SetNumber(ZynRetVal&) const {}
    void operator()(ZynRetVal& out) const {
        out.m_Type = ZYN_VT_STRING;
        out.m_Value.u64 = 0;
        out.m_Text = *m_Text;
    }
};

struct ClearFill {
    bool Plain() const { return false; }
    bool Clears() const { return true; }
    void SetNumber(ZynRetVal&) const {}
    void operator()(ZynRetVal&) const {}
};

}  // namespace

#define ZYN_DS_SETTER(Name, Type, ValueType, Member)                                                  \
    ZysRetc DataState::Name(ZynAttrId id, Type value, ZynAttrIndex index, ZynTime time, int32_t) {   \
        return Store(id, index, time, Number<Type, &ZynUnion::Member>(ValueType, value));             \
    }

ZYN_DS_SETTER(SetBoolValue, bool, ZYN_VT_BOOL, b)
ZYN_DS_SETTER(SetIntValue, int32_t, ZYN_VT_INT32, i32)
ZYN_DS_SETTER(SetCharValue, int8_t, ZYN_VT_INT8, i8)
ZYN_DS_SETTER(SetByteValue, uint8_t, ZYN_VT_UINT8, u8)
ZYN_DS_SETTER(SetShortValue, int16_t, ZYN_VT_INT16, i16)
ZYN_DS_SETTER(SetUShortValue, uint16_t, ZYN_VT_UINT16, u16)
ZYN_DS_SETTER(SetLongValue, int32_t, ZYN_VT_INT32, i32)
ZYN_DS_SETTER(SetULongValue, uint32_t, ZYN_VT_UINT32, u32)
ZYN_DS_SETTER(SetUIntValue, uint32_t, ZYN_VT_UINT32, u32)
ZYN_DS_SETTER(SetInt64Value, int64_t, ZYN_VT_INT64, i64)
ZYN_DS_SETTER(SetUInt64Value, uint64_t, ZYN_VT_UINT64, u64)
ZYN_DS_SETTER(SetDoubleValue, double, ZYN_VT_DOUBLE, d)
#undef ZYN_DS_SETTER

ZysRetc DataState::SetStringValue(ZynAttrId id, const std::string& value, ZynAttrIndex index, ZynTime time, int32_t) {
    return Store(id, index, time, TextFill{&value});
}

ZysRetc DataState::SetValue(ZynAttrId id, const ZynRetVal& value, ZynAttrIndex index, ZynTime time) {
    return Store(id, index, time, RetValFill{&value});
}

ZysRetc DataState::ClearValue(ZynAttrId id, ZynAttrIndex index, ZynTime time, int32_t) {
    return Store(id, index, time, ClearFill{});
}

static ZysRetc Answer(ZynRetVal& out, const ZynRetVal* v) {
    if (v && v->IsHeld()) {
        out = *v;
        return ZYS_OK;
    }
    ResetInPlace(out);
    return ZYS_VALUE_NOT_HELD;
}

ZysRetc DataState::GetValue(ZynRetVal& out, ZynAttrId id, ZynAttrIndex index, ZynTime time) const {
    m_Consulted = true;
    const Slot* s = Find(id, index, time);
    return Answer(out, s ? &s->Latest() : nullptr);
}

ZysRetc DataState::GetLastValue(ZynRetVal& out, ZynAttrId id, ZynAttrIndex index, ZynTime time) const {
    m_Consulted = true;
    const Slot* s = Find(id, index, time);
    if (!s) return Answer(out, nullptr);
    return Answer(out, s->m_WrittenIn == m_Sequence ? &s->Previous() : &s->Latest());
}

ZysRetc DataState::GetIndexedValue(ZynRetVal& out, ZynAttrId id, ZynAttrIndex index, ZynTime time) const {
    return GetValue(out, id, index, time);
}

void DataState::KeepWrittenValues(ZynAttrId id) {
    for (const auto& kept : m_KeptValues)
        if (kept.first == id) return;
    m_KeptValues.emplace_back(id, std::set<int64_t>());
    m_KeepsWrites = true;
    m_PlainWrites = false;
}

std::vector<int64_t> DataState::GetKeptValues(ZynAttrId id) const {
    for (const auto& [keptId, values] : m_KeptValues)
        if (keptId == id) return std::vector<int64_t>(values.begin(), values.end());
    return {};
}

bool DataState::GetValueWrittenInThisMessage(ZynRetVal& out, ZynAttrId id, ZynAttrIndex index) const {
    const Slot* s = m_Values.Find(Key{id, index});
    if (!s || s->m_WrittenIn != m_Sequence || !s->Latest().IsHeld()) return false;
    out = s->Latest();
    return true;
}

std::vector<ZynRetVal> DataState::GetHeldValues(ZynAttrId id) const {
    std::vector<ZynRetVal> out;
    for (const Map* map : {&m_Values, &m_Stream})
        map->ForEach([&](const Key& key, const Slot& slot) {
            if (key.id == id && slot.Latest().IsHeld()) out.push_back(slot.Latest());
        });
    return out;
}

// A full or a short attribute name: the schema answers both.
ZynAttrId DataState::GetDiscriminatorId(const std::string& attributeName) const {
    m_Consulted = true;
    return GetSchemaDefsDynamic()->GetAttributeId(attributeName.c_str());
}

ZysRetc DataState::GetValueByDiscriminator(ZynRetVal& out, ZynAttrId discriminatorId, int64_t key, ZynAttrId attrId,
                                           ZynAttrIndex index, ZynTime) const {
    m_Consulted = true;
    auto d = m_ByDiscriminator.find(discriminatorId);
    if (d == m_ByDiscriminator.end()) return Answer(out, nullptr);
    auto k = d->second.find(key);
    if (k == d->second.end()) return Answer(out, nullptr);
    const Slot* v = k->second.Find(Key{attrId, index});
    return Answer(out, v ? &v->Latest() : nullptr);
}

IZynSchemaAccessor2* DataState::GetSchema() const { return GetSchemaDefsDynamic(); }

}  // namespace veyra
