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
}

// Writes a value in place: fill sets the type, value and text of the slot's
// value (all of them: the slot holds what a value before left), or the value
// is cleared. No value is built and copied on the way.
template <class Fill>
[[gnu::flatten]] ZysRetc DataState::Store(ZynAttrId id, ZynAttrIndex index, ZynTime time, bool cleared, Fill&& fill) {
    if (m_ReadOnly) return ZYS_OK;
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

// Fills a value of a plain type: the type, the union (zero beyond the
// member) and no text.
#define ZYN_DS_FILL(Member)                                 \
    [&](ZynRetVal& out) {                                   \
        out.m_Type = kType;                                 \
        out.m_Value.u64 = 0;                                \
        out.m_Value.Member = value;                         \
        out.m_Text.clear();                                 \
    }

}  // namespace

#define ZYN_DS_SETTER(Name, Type, ValueType, Member)                                                  \
    ZysRetc DataState::Name(ZynAttrId id, Type value, ZynAttrIndex index, ZynTime time, int32_t) {   \
        constexpr int16_t kType = ValueType;                                                          \
        return Store(id, index, time, false, ZYN_DS_FILL(Member));                                    \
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
#undef ZYN_DS_FILL

ZysRetc DataState::SetStringValue(ZynAttrId id, const std::string& value, ZynAttrIndex index, ZynTime time, int32_t) {
    return Store(id, index, time, false, [&](ZynRetVal& out) {
        out.m_Type = ZYN_VT_STRING;
        out.m_Value.u64 = 0;
        out.m_Text = value;
    });
}

ZysRetc DataState::SetValue(ZynAttrId id, const ZynRetVal& value, ZynAttrIndex index, ZynTime time) {
    return Store(id, index, time, !value.IsHeld(), [&](ZynRetVal& out) {
        out.m_Type = value.m_Type;
        out.m_Value = value.m_Value;
        // Most values are numbers: no text to copy, none to empty.
        if (!value.m_Text.empty() || !out.m_Text.empty()) out.m_Text = value.m_Text;
    });
}

ZysRetc DataState::ClearValue(ZynAttrId id, ZynAttrIndex index, ZynTime time, int32_t) {
    return Store(id, index, time, true, [](ZynRetVal&) {});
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
