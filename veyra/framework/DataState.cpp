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
}

// Writes a value in place: fill sets the type and value of the slot's value
// (all of them: the slot's text and union are what an earlier value left), or
// the value is cleared. No value is built and copied on the way.
template <class Fill>
ZysRetc DataState::Store(ZynAttrId id, ZynAttrIndex index, ZynTime time, bool cleared, Fill&& fill) {
    if (m_ReadOnly) return ZYS_OK;
    const bool streamLevel = (time == ZYN_TIME_STREAM);
    Map& map = streamLevel ? m_Stream : m_Values;
    Slot& slot = map[Key{id, index}];
    if (slot.m_WrittenIn != m_Sequence) {
        // The value as it stood before this message becomes the previous one;
        // the texts change places, so no text is copied or freed.
        ZynRetVal& previous = slot.m_Previous;
        const ZynRetVal& current = slot.m_Value;
        previous.m_Status = current.m_Status;
        previous.m_Type = current.m_Type;
        previous.m_Value = current.m_Value;
        previous.m_Stamp = current.m_Stamp;
        if (!previous.m_Text.empty() || !current.m_Text.empty()) previous.m_Text.swap(slot.m_Value.m_Text);
        slot.m_WrittenIn = m_Sequence;
    }
    ZynRetVal& value = slot.m_Value;
    if (cleared) {
        ResetInPlace(value);
    } else {
        value.m_Status = 0;
        fill(value);
    }
    value.m_Stamp = m_CurrentMsg;

    if (!streamLevel && !cleared && !m_KeptValues.empty() && value.IsNumeric()) {
        for (auto& [keptId, values] : m_KeptValues)
            if (keptId == id) values.insert(value.AsInt64());
    }
    if (!streamLevel && !m_ByDiscriminator.empty()) {
        // Every write, the discriminator's own included, is kept under the
        // discriminator's value as it stands after the write.
        for (auto& [discId, byKey] : m_ByDiscriminator) {
            const Slot* disc = m_Values.Find(Key{discId, 0});
            if (!disc || !disc->m_Value.IsHeld()) continue;
            // The slot reference stays valid: these writes go into other tables.
            byKey[disc->m_Value.AsInt64()][Key{id, index}].m_Value = value;
        }
    }
    if (m_RecordWrites) {
        // The new write's value is filled field by field: its text is
        // empty, and only a text value copies one.
        AttributeWrite& w = m_Writes.emplace_back();
        w.m_Id = id;
        w.m_Index = index;
        w.m_StreamLevel = streamLevel;
        w.m_Cleared = cleared;
        ZynRetVal& written = w.m_Value;
        written.m_Status = value.m_Status;
        written.m_Type = value.m_Type;
        written.m_Value = value.m_Value;
        written.m_Stamp = value.m_Stamp;
        if (!value.m_Text.empty()) written.m_Text = value.m_Text;
    }
    return ZYS_OK;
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
        out.m_Text = value.m_Text;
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
    return Answer(out, s ? &s->m_Value : nullptr);
}

ZysRetc DataState::GetLastValue(ZynRetVal& out, ZynAttrId id, ZynAttrIndex index, ZynTime time) const {
    m_Consulted = true;
    const Slot* s = Find(id, index, time);
    if (!s) return Answer(out, nullptr);
    return Answer(out, s->m_WrittenIn == m_Sequence ? &s->m_Previous : &s->m_Value);
}

ZysRetc DataState::GetIndexedValue(ZynRetVal& out, ZynAttrId id, ZynAttrIndex index, ZynTime time) const {
    return GetValue(out, id, index, time);
}

void DataState::KeepWrittenValues(ZynAttrId id) {
    for (const auto& kept : m_KeptValues)
        if (kept.first == id) return;
    m_KeptValues.emplace_back(id, std::set<int64_t>());
}

std::vector<int64_t> DataState::GetKeptValues(ZynAttrId id) const {
    for (const auto& [keptId, values] : m_KeptValues)
        if (keptId == id) return std::vector<int64_t>(values.begin(), values.end());
    return {};
}

bool DataState::GetValueWrittenInThisMessage(ZynRetVal& out, ZynAttrId id, ZynAttrIndex index) const {
    const Slot* s = m_Values.Find(Key{id, index});
    if (!s || s->m_WrittenIn != m_Sequence || !s->m_Value.IsHeld()) return false;
    out = s->m_Value;
    return true;
}

std::vector<ZynRetVal> DataState::GetHeldValues(ZynAttrId id) const {
    std::vector<ZynRetVal> out;
    for (const Map* map : {&m_Values, &m_Stream})
        map->ForEach([&](const Key& key, const Slot& slot) {
            if (key.id == id && slot.m_Value.IsHeld()) out.push_back(slot.m_Value);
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
    return Answer(out, v ? &v->m_Value : nullptr);
}

IZynSchemaAccessor2* DataState::GetSchema() const { return GetSchemaDefsDynamic(); }

}  // namespace veyra
