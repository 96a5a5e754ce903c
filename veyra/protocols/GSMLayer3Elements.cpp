// Element expanders of the GSM layer-3 library: mobile identity, channel
// description, frequency lists, mobile allocation, frequency channel
// sequence; the neighbour-cell table and the MS classmark.
#include <algorithm>
#include <cstring>

#include "CZynDecodeHsGSM.h"
#include "CZynGSMLayer3Msg.h"
#include "GSMLayer3Internal.h"
#include "framework/DataState.h"

extern "C" {
#include <osmocom/gsm/gsm48.h>
#include <osmocom/gsm/gsm48_ie.h>
#include <osmocom/gsm/protocol/gsm_04_08.h>
}

using namespace veyra::gsm;

namespace veyra::gsm {

// Decodes the three octets of a channel description, writes one text line, stores the fields and
// returns the handset mode. The caller must have checked that three octets are readable. The flag
// target picks the target or the serving attributes; desc2 changes only the wording for type 0.
// ExpandChannelDesc passes a null ds when nothing is to be stored.
int ChannelDescCore(const uint8_t* p, bool desc2, bool target, IZynDataState* ds, Text& t, const char* prefix,
                    const char* label) {
    const L3Attrs& a = Attrs();
    // The upper five bits hold the channel type and the lower three the timeslot: 0x4B gives type
    // 9 and timeslot 3.
    const int type = p[0] >> 3;
    const int tn = p[0] & 7;
    const int tsc = p[1] >> 5;
    // This bit decides how the remaining ten bits are read: as MAIO and HSN when set, as an ARFCN
    // when clear.
    const bool hopping = (p[1] & 0x10) != 0;
    const char* typeText = (desc2 && type == 0) ? "TCH/F + FACCH/F and SACCH/M" : ChannelTypeText(type);
    int sub = 0;
    // The sub-channel number sits in the low bits of the type, and the range tells how many: one
    // bit for types 2 and 3, two for 4 to 7, three for 8 to 15. Type 6 gives sub-channel 2 and
    // type 13 gives 5; other types keep 0.
    if (type >= 2 && type <= 3) sub = type & 1;
    else if (type >= 4 && type <= 7) sub = type & 3;
    else if (type >= 8 && type <= 15) sub = type & 7;
    if (hopping) {
        // The MAIO straddles two octets: four bits from the second, two from the third. With 0x15
        // and 0x8A it is (5 << 2) | 2 = 22, and the HSN is 10.
        const int maio = ((p[1] & 0x0F) << 2) | (p[2] >> 6);
        const int hsn = p[2] & 0x3F;
        t.Line("%s%s: %s, Timeslot %d, TSC %d, Hopping, MAIO %d, HSN %d", prefix, label, typeText, tn, tsc, maio,
               hsn);
        PutU8(ds, target ? a.TargetIsHopping : a.ServIsHopping, 1);
        PutU8(ds, target ? a.TargetMaio : a.ServMaio, static_cast<uint8_t>(maio));
        PutU8(ds, target ? a.TargetHsn : a.ServHsn, static_cast<uint8_t>(hsn));
    } else {
        // The ARFCN has its two high bits in the second octet: 0x62 and 0x05 give TSC 3 and ARFCN
        // 2 * 256 + 5 = 517. MAIO and HSN are not touched in this branch, so a reader needs the
        // hopping flag to know which fields apply.
        const int arfcn = ((p[1] & 0x03) << 8) | p[2];
        t.Line("%s%s: %s, Timeslot %d, TSC %d, ARFCN %d", prefix, label, typeText, tn, tsc, arfcn);
        PutU8(ds, target ? a.TargetIsHopping : a.ServIsHopping, 0);
        PutU16(ds, target ? a.TargetTch : a.ServTch, static_cast<uint16_t>(arfcn));
    }
    // The two channel type attributes are written with different integer widths, so this pair
    // cannot be folded into one call as the others are.
    if (target)
        PutInt(ds, a.TargetChannelType, type);
    else
        PutU8(ds, a.ServChannelType, static_cast<uint8_t>(type));
    PutU8(ds, target ? a.TargetTimeslot : a.ServTimeslot, static_cast<uint8_t>(tn));
    PutU8(ds, target ? a.TargetTsc : a.ServTsc, static_cast<uint8_t>(tsc));
    PutU8(ds, target ? a.TargetSubCh : a.ServSubCh, static_cast<uint8_t>(sub));
    // Types 0 to 3 are the traffic channels; all higher types, including ones without a
    // sub-channel rule above, count as signalling.
    return type <= 3 ? GSM_HSMODE_DEDICATED_TRAFFIC : GSM_HSMODE_DEDICATED_SIGNALLING;
}

}  // namespace veyra::gsm

// ---- mobile identity ----

std::string CZynGSMLayer3Msg::ExpandMobileIdIEI(const uint8_t* bytes, int& pos, CZynExpandedMessage& exp, int form,
                                                int available) {
    // On each path where bytes and pos are usable, pos ends up past the octets consumed, also for
    // truncated input, so the caller can go on from it. A truncated or empty identity returns an
    // empty string.
    Text t(exp, TextOn(exp));
    if (!bytes || pos < 0) {
        t.Line("Mobile Identity (truncated)");
        return {};
    }
    // Form 2 has two octets before the value, form 1 has one, form 0 has none. The length is the
    // last of these header octets, hence p[hdr - 1] below; in form 0 the value takes all the
    // octets at hand.
    const size_t hdr = form == 2 ? 2 : (form == 1 ? 1 : 0);
    const uint8_t* p = bytes + pos;
    size_t n;
    // The count in available starts at bytes, not at pos: 12 available with pos 4 leaves 8 octets.
    // A negative count means the caller does not know, and Avail is asked instead.
    if (available >= 0)
        n = available > pos ? static_cast<size_t>(available - pos) : 0;
    else
        n = Avail(*this, p, hdr + 9, -1);  // the longest identity: 9 value octets
    // With form 0 nothing at all is a truncation, whereas a length octet of 0 in the other forms
    // is a valid empty identity, handled further down.
    if (n < hdr || (form == 0 && n == 0)) {
        t.Line("Mobile Identity (truncated)%s%s", n ? ": " : "", HexOf(p, n).c_str());
        pos += static_cast<int>(n);
        return {};
    }
    size_t len = form == 0 ? n : p[hdr - 1];
    // A length that runs past the data uses up all that is left. In form 1, length 8 with 6 octets
    // at hand needs 9, so pos moves by 6 and the octets are shown in hex.
    if (hdr + len > n) {
        t.Line("Mobile Identity (truncated): %s", HexOf(p, n).c_str());
        pos += static_cast<int>(n);
        return {};
    }
    const uint8_t* v = p + hdr;
    pos += static_cast<int>(hdr + len);
    if (len == 0) {
        t.Line("Mobile Identity: (empty)");
        return {};
    }
    std::string id;
    osmo_mobile_identity mi{};
    // The library takes an 8-bit length, so a longer form 0 value must be kept out or the cast
    // would wrap. The last argument refuses hexadecimal digits in the number. A failed decode
    // leaves id empty for the fallback below.
    if (len <= 255 && osmo_mobile_identity_decode(&mi, v, static_cast<uint8_t>(len), false) == 0) {
        switch (mi.type) {
        case GSM_MI_TYPE_IMSI: id = std::string("IMSI ") + mi.imsi; break;
        case GSM_MI_TYPE_IMEI: id = std::string("IMEI ") + mi.imei; break;
        case GSM_MI_TYPE_IMEISV: id = std::string("IMEISV ") + mi.imeisv; break;
        case GSM_MI_TYPE_TMSI: id = zyFormat("TMSI 0x%08X", mi.tmsi); break;
        case GSM_MI_TYPE_NONE: id = "No Identity"; break;
        default: break;
        }
    }
    // Reached when decoding failed or the switch has no case for the type. The type is then read
    // from the low three bits of the first octet and the whole value is shown in hex.
    if (id.empty()) {
        const int type = v[0] & 7;
        if (type == 0)
            id = "No Identity";
        else
            id = zyFormat("Identity type %d: %s", type, HexOf(v, len).c_str());
    }
    t.Line("Mobile Identity: %s", id.c_str());
    return id;
}

// ---- channel description ----

void CZynGSMLayer3Msg::ExpandChannelDesc(const uint8_t* bytes, int apply, CZynExpandedMessage& exp,
                                         const char* prefix, int available) {
    // Text is produced in any case that TextOn allows, but the serving channel attributes are
    // written only when apply is 1. The mode returned by ChannelDescCore is dropped here.
    Text t(exp, TextOn(exp));
    const size_t n = Avail(*this, bytes, 3, available);
    if (!bytes || n < 3) {
        t.Line("%sChannel Description (truncated)%s%s", prefix ? prefix : "", n ? ": " : "", HexOf(bytes, n).c_str());
        return;
    }
    ChannelDescCore(bytes, false, false, apply == 1 ? Writable() : nullptr, t, prefix ? prefix : "",
                    "Channel Description");
}

// ---- frequency channel sequence ----

void CZynGSMLayer3Msg::ExpandFCS(const uint8_t* bytes, int apply, CZynExpandedMessage& exp, int available) {
    Text t(exp, TextOn(exp));
    // Nine octets are needed: one for the lowest ARFCN and eight for the 16 half-octet increments.
    const size_t n = Avail(*this, bytes, 9, available);
    if (!bytes || n < 9) {
        t.Line("Frequency Channel Sequence (truncated)%s%s", n ? ": " : "", HexOf(bytes, n).c_str());
        return;
    }
    // TS 44.018 10.5.2.12: the lowest ARFCN, then 16 increments of 4 bits; an
    // increment 0 adds 15 to the next step without giving a frequency.
    std::vector<int> freqs;
    // The top bit is not part of the number, so the start lies between 0 and 127.
    int cur = bytes[0] & 0x7F;
    freqs.push_back(cur);
    int skip = 0;
    for (int i = 0; i < 16; ++i) {
        // Even steps use the high half of an octet and odd steps the low half: i = 5 reads the low
        // half of bytes[3].
        const int inc = (i & 1) ? (bytes[1 + i / 2] & 0x0F) : (bytes[1 + i / 2] >> 4);
        if (inc == 0) {
            // Skips add up until a non-zero increment arrives. From 10, the increments 3, 0, 2
            // give 13, then 13 + 15 + 2 = 30. Zeros at the end therefore add no frequency.
            skip += 15;
        } else {
            cur += skip + inc;
            skip = 0;
            freqs.push_back(cur);
        }
    }
    t.Line("Frequency Channel Sequence: %s", FreqListText(freqs).c_str());
    IZynDataState* ds = apply == 1 ? Writable() : nullptr;
    if (ds) {
        const L3Attrs& a = Attrs();
        const int k = static_cast<int>(freqs.size() > 16 ? 16 : freqs.size());
        for (int i = 0; i < k; ++i) ds->SetIntValue(a.ServFcs, freqs[static_cast<size_t>(i)], i);
        // Slots after the last frequency are cleared, so a short sequence does not keep the tail
        // of a longer one stored before it.
        for (int i = k; i < 16; ++i) ds->ClearValue(a.ServFcs, i);
    }
}

// ---- bit map 0 and lists ----

int CZynGSMLayer3Msg::DecodeBaBitMap0(const uint8_t* bytes, int& count, std::vector<int>& freqs, int apply,
                                      int available) {
    // The outputs are reset before the length check, so short input leaves an empty list and count
    // 0, while m_CellAllocation and the data state stay as they were.
    freqs.clear();
    count = 0;
    const size_t n = Avail(*this, bytes, 16, available);
    // All 16 octets are required because the map is read from its end: ARFCN 1 is the low bit of
    // bytes[15], ARFCN 9 the low bit of bytes[14], and ARFCN 124 is mask 0x08 in bytes[0].
    if (!bytes || n < 16) return 0;
    // Bit map 0 (TS 44.018 10.5.2.1b.2): ARFCN 1..124, ARFCN 124 in bit 4 of the first octet.
    for (int arfcn = 1; arfcn <= 124; ++arfcn)
        if (bytes[15 - (arfcn - 1) / 8] & (1 << ((arfcn - 1) % 8))) freqs.push_back(arfcn);
    count = static_cast<int>(freqs.size());
    // Kept whatever apply says, because ExpandMobileAllocation counts its bits against this list.
    m_CellAllocation = freqs;
    if (apply == 1) {
        const L3Attrs& a = Attrs();
        WriteList(Writable(), a.CellCaList, a.NumInCellCaList, freqs);
    }
    return count;
}

void CZynGSMLayer3Msg::ExpandMobileAllocation(const uint8_t* bytes, int apply, CZynExpandedMessage& exp,
                                              const char* prefix, int available) {
    // A mobile allocation carries no ARFCNs, only bits that pick entries from the cell allocation.
    // That list must come first, from DecodeBaBitMap0 or ExpandFreqList on this object, or from
    // the data state.
    Text t(exp, TextOn(exp));
    const char* pre = prefix ? prefix : "";
    size_t n = Avail(*this, bytes, 9, available);  // the length octet and up to 8 octets of bits
    // A length of L needs L + 1 octets, as the length octet does not count itself.
    if (!bytes || n < 1 || static_cast<size_t>(bytes[0]) + 1 > n) {
        t.Line("%sMobile Allocation (truncated)%s%s", pre, n ? ": " : "", HexOf(bytes, n).c_str());
        return;
    }
    const size_t len = bytes[0];
    const uint8_t* v = bytes + 1;
    // This is a copy, so filling it from the data state below does not change the member.
    std::vector<int> ca = m_CellAllocation;
    const L3Attrs& a = Attrs();
    if (ca.empty() && m_pDataState) {
        int64_t num = 0;
        ZynRetVal r;
        if (m_pDataState->GetLastValue(r, a.NumInCellCaList) == 0 && r.IsHeld()) num = r.AsInt64();
        // The limit of 64 matches the 64 bits of an eight-octet map; entries beyond it could not
        // be picked.
        for (int64_t i = 0; i < num && i < 64; ++i) {
            ZynRetVal e;
            if (m_pDataState->GetLastValue(e, a.CellCaList, static_cast<ZynAttrIndex>(i)) == 0 && e.IsHeld())
                ca.push_back(e.AsInt());
        }
    }
    // Without a cell allocation the bits cannot be turned into ARFCNs, so the raw octets are shown
    // and the stored mobile allocation is left alone.
    if (ca.empty()) {
        t.Line("%sMobile Allocation: %s (no cell allocation known)", pre, HexOf(v, len).c_str());
        return;
    }
    // MA C i is bit (i-1) counted from the last octet's low bit (10.5.2.21).
    std::vector<int> ma;
    // The order of ca matters, since a bit's position is the index into it. With {5, 20, 33, 47}
    // and the single octet 0x0A, bits 1 and 3 are set and give 20 and 47. In a two-octet map, i =
    // 9 is bit 1 of v[0]. Bits past the end of ca are ignored.
    for (size_t i = 0; i < ca.size() && i < len * 8; ++i) {
        const uint8_t o = v[len - 1 - i / 8];
        if (o & (1 << (i % 8))) ma.push_back(ca[i]);
    }
    t.Line("%sMobile Allocation: %s", pre, ma.empty() ? "(none)" : FreqListText(ma).c_str());
    // An empty result is written too, so that it replaces an earlier allocation.
    if (apply == 1) WriteList(Writable(), a.CellMaList, a.NumInCellMaList, ma);
}

// Decodes a frequency list, prints a heading and the list, and returns the number of frequencies,
// or 0 when truncated. Form 1 starts with a length octet; other forms are a fixed 16 octets. The
// value of listAttr chooses the stored list: 1 cell allocation, 2 BA list, 3 mobile allocation,
// others none.
int CZynGSMLayer3Msg::ExpandFreqList(const uint8_t* bytes, int apply, int form, CZynExpandedMessage& exp,
                                     int listAttr, int firstIndex, const char* prefix, const char* title,
                                     const char* suffix, int showCount, const char* listTitle,
                                     const char* separator, const char* listSuffix, int available) {
    (void)firstIndex;
    Text t(exp, TextOn(exp));
    const char* pre = prefix ? prefix : "";
    const char* ttl = (title && *title) ? title : "Frequency List";
    // Zero means "not known" here, just as a negative count does. In ExpandMobileIdIEI zero means
    // that no octets are left.
    const int avail = available > 0 ? available : -1;
    const uint8_t* v = bytes;
    size_t len = 16;
    size_t n = Avail(*this, bytes, form == 1 ? 17 : 16, avail);
    if (form == 1) {
        if (!bytes || n < 1 || static_cast<size_t>(bytes[0]) + 1 > n) {
            t.Line("%s%s (truncated)%s%s", pre, ttl, n ? ": " : "", HexOf(bytes, n).c_str());
            return 0;
        }
        len = bytes[0];
        v = bytes + 1;
    } else {
        if (!bytes || n == 0) {
            t.Line("%s%s (truncated)", pre, ttl);
            return 0;
        }
        // A fixed-form list shorter than 16 octets is decoded as far as it goes, without a
        // truncation note.
        if (n < len) len = n;
    }
    const std::vector<int> freqs = DecodeFrequencyList(v, len);
    if (showCount)
        t.Line("%s%s%s (%d frequencies)", pre, ttl, suffix ? suffix : "", static_cast<int>(freqs.size()));
    else
        t.Line("%s%s%s", pre, ttl, suffix ? suffix : "");
    const char* lt = (listTitle && *listTitle) ? listTitle : "Frequencies";
    // The separator stands both between the colon and the first frequency and between the
    // frequencies themselves; a blank is used when none is given.
    t.Line("%s:%s%s%s", lt, separator ? separator : " ",
           freqs.empty() ? "(none)" : FreqListText(freqs, separator ? separator : " ").c_str(),
           listSuffix ? listSuffix : "");
    if (apply == 1) {
        const L3Attrs& a = Attrs();
        IZynDataState* ds = Writable();
        if (listAttr == 1) WriteList(ds, a.CellCaList, a.NumInCellCaList, freqs);
        if (listAttr == 2) WriteList(ds, a.CellBaList, a.NumInCellBaList, freqs);
        if (listAttr == 3) WriteList(ds, a.CellMaList, a.NumInCellMaList, freqs);
    }
    // Independent of apply, so a mobile allocation expanded later on this object can be resolved
    // even when nothing was stored. An empty list makes that method fall back to the data state.
    if (listAttr == 1) m_CellAllocation = freqs;
    return static_cast<int>(freqs.size());
}

// ---- neighbour cells ----

void CZynGSMNeighbourInfo::SetNumNeighbours(int count) {
    // The count is held between 0 and kMaxRows, and rows from the count on are reset. Raising the
    // count later therefore exposes blank rows, not old neighbours.
    if (count < 0) count = 0;
    if (count > kMaxRows) count = kMaxRows;
    for (int i = count; i < kMaxRows; ++i) m_Rows[i] = Row{};
    m_Count = count;
}

// Fills one row and raises the count when needed: row 5 in a table of 2 makes the count 6 and
// leaves rows 2 to 4 blank. Values are stored unchecked, with kNotGiven marking an absent one. A
// row outside the table returns false and changes nothing.
bool CZynGSMNeighbourInfo::SetNeighbour(int row, int arfcn, int bsic, int rxLev, int c1, int c2, int value1,
                                        int value2) {
    if (row < 0 || row >= kMaxRows) return false;
    Row& r = m_Rows[row];
    r.m_Arfcn = arfcn;
    r.m_Bsic = bsic;
    r.m_RxLev = rxLev;
    r.m_C1 = c1;
    r.m_C2 = c2;
    r.m_Value1 = value1;
    r.m_Value2 = value2;
    if (row >= m_Count) m_Count = row + 1;
    return true;
}

// Gives null outside the rows in use. The pointer leads into the table itself, so later changes to
// that row show through it.
const CZynGSMNeighbourInfo::Row* CZynGSMNeighbourInfo::GetNeighbour(int row) const {
    if (row < 0 || row >= m_Count) return nullptr;
    return &m_Rows[row];
}

// Asking for kNotGiven never matches, even though rows without a channel may hold that value.
bool CZynGSMNeighbourInfo::FindMatchingBCCH(int arfcn) const {
    for (int i = 0; i < m_Count; ++i)
        if (m_Rows[i].m_Arfcn == arfcn && arfcn != kNotGiven) return true;
    return false;
}

void CZynGSMNeighbourInfo::Clear() { SetNumNeighbours(0); }

void CZynGSMNeighbourInfo::ExpandText(IZynDataState* ds, CZynExpandedMessage& exp, IZydCellRefs_Search* cells) const {
    if (!exp.m_WantDetail) return;
    Text t(exp, true);
    // Counts only the rows printed. SetIntoDataState skips the same rows, so "Neighbour 3" in the
    // text is slot 2 in the data state.
    int shown = 0;
    for (int i = 0; i < m_Count; ++i) {
        const Row& r = m_Rows[i];
        if (r.m_Arfcn == kNotGiven || r.m_Arfcn < 0) continue;
        std::string line = zyFormat("Neighbour %d: ARFCN %d", ++shown, r.m_Arfcn);
        // The BSIC has three states: kNotGiven prints nothing, another negative value prints a
        // dash, and the rest print as at least two digits.
        if (r.m_Bsic != kNotGiven) line += r.m_Bsic >= 0 ? zyFormat(", BSIC %02d", r.m_Bsic) : ", BSIC -";
        if (r.m_RxLev != kNotGiven) line += zyFormat(", RxLev %d dBm", r.m_RxLev);
        if (r.m_C1 != kNotGiven) line += zyFormat(", C1 %d", r.m_C1);
        if (r.m_C2 != kNotGiven) line += zyFormat(", C2 %d", r.m_C2);
        if (r.m_Value1 != kNotGiven) line += zyFormat(", %d", r.m_Value1);
        if (r.m_Value2 != kNotGiven) line += zyFormat(", %d", r.m_Value2);
        if (exp.m_WantSiteLookup && cells) {
            std::string site, cellId;
            // The look-up knows nothing of kNotGiven, so a missing BSIC is passed as -1.
            if (CZynDecodeHsGSM::GetCellSiteName(ds, cells, exp, r.m_Arfcn, r.m_Bsic == kNotGiven ? -1 : r.m_Bsic,
                                                 site, cellId))
                line += " (likely CellID " + cellId + " on " + site + ")";
        }
        t.Line("%s", line.c_str());
    }
    if (shown == 0) t.Line("No neighbour cells");
}

// Clears a neighbour slot only when the data state holds a value there: a
// clear of a slot no message filled changes nothing, and each measurement
// report would otherwise write a cleared value into every one of its slots.
// The host's own data state answers without copying the value out.
static void ClearHeldSlot(IZynDataState* ds, const veyra::DataState* host, ZynAttrId id, ZynAttrIndex index,
                          ZynTime time) {
    bool held;
    if (host) {
        held = host->HoldsValue(id, index, time);
    } else {
        ZynRetVal v;
        // Other data states are asked by reading the slot; only the return code counts and the
        // value is dropped.
        held = ds->GetValue(v, id, index, time) == ZYS_OK;
    }
    if (held) ds->ClearValue(id, index, time);
}

void CZynGSMNeighbourInfo::SetIntoDataState(IZynDataState* ds, ZynTime time) const {
    if (!ds || ds->IsReadOnly()) return;
    // Null for any other implementation of the interface. ClearHeldSlot and the end of the
    // clearing loop both allow for that.
    const veyra::DataState* host = dynamic_cast<const veyra::DataState*>(ds);
    const L3Attrs& a = Attrs();
    // The slot number k advances only for rows with a channel, which keeps the slots free of gaps:
    // rows with ARFCN 20, none and 35 fill slots 0 and 1, and NborNum becomes 2.
    int k = 0;
    for (int i = 0; i < m_Count; ++i) {
        const Row& r = m_Rows[i];
        if (r.m_Arfcn == kNotGiven || r.m_Arfcn < 0) continue;
        ds->SetUShortValue(a.NborBcch, static_cast<uint16_t>(r.m_Arfcn), k, time);
        // Without a usable BSIC the slot has to be emptied, or the value from an earlier report
        // would appear beside the new channel.
        if (r.m_Bsic != kNotGiven && r.m_Bsic >= 0) ds->SetByteValue(a.NborBsic, static_cast<uint8_t>(r.m_Bsic), k, time);
        else ClearHeldSlot(ds, host, a.NborBsic, k, time);
        if (r.m_RxLev != kNotGiven) {
            ds->SetShortValue(a.NborRxLev, static_cast<int16_t>(r.m_RxLev), k, time);
            // This attribute is indexed by the ARFCN itself, not by the slot, hence the limit to
            // the ten-bit ARFCN range.
            if (r.m_Arfcn < 1024) ds->SetShortValue(a.NborRxLevByChan, static_cast<int16_t>(r.m_RxLev), r.m_Arfcn, time);
        } else {
            ClearHeldSlot(ds, host, a.NborRxLev, k, time);
        }
        if (r.m_C1 != kNotGiven) ds->SetShortValue(a.NborIdleC1, static_cast<int16_t>(r.m_C1), k, time);
        if (r.m_C2 != kNotGiven) ds->SetShortValue(a.NborIdleC2, static_cast<int16_t>(r.m_C2), k, time);
        ++k;
    }
    ds->SetIntValue(a.NborNum, k, 0, time);
    // Slots past the rows written; the host's data state tells where slots
    // end, so the never-filled ones are not asked one by one.
    int64_t end = kMaxRows;
    // The three attributes may end at different slots, so the largest bound counts, capped at the
    // table size. With k = 4 and bounds 6, 5 and 6, only slots 4 and 5 are visited.
    if (host)
        end = std::min<int64_t>(end, std::max({host->IndexBound(a.NborBcch, time), host->IndexBound(a.NborBsic, time),
                                               host->IndexBound(a.NborRxLev, time)}));
    for (int64_t i = k; i < end; ++i) {
        const ZynAttrIndex index = static_cast<ZynAttrIndex>(i);
        ClearHeldSlot(ds, host, a.NborBcch, index, time);
        ClearHeldSlot(ds, host, a.NborBsic, index, time);
        ClearHeldSlot(ds, host, a.NborRxLev, index, time);
    }
}

// ---- MS classmark ----

CZynGSMLayer3MsClassMk::CZynGSMLayer3MsClassMk(const uint8_t* bytes, int classmarkType, int length)
    : m_Type(classmarkType) {
    // With no input the value stays empty, which Expand reports as truncated.
    if (!bytes || length <= 0) {
        m_Truncated = true;
        return;
    }
    const size_t n = static_cast<size_t>(length);
    // Classmark 1 is a single octet without a length; the other types start with a length octet.
    if (classmarkType == 1) {
        m_Value.assign(bytes, bytes + 1);
    } else {
        const size_t len = bytes[0];
        // Takes the smaller of the stated length and what is there. Length octet 5 with 3 octets
        // in all keeps 2 and sets m_Truncated; octets beyond the stated length are ignored.
        const size_t have = n - 1 < len ? n - 1 : len;
        m_Value.assign(bytes + 1, bytes + 1 + have);
        m_Truncated = have < len;
    }
    if (m_Value.empty()) return;
    if (classmarkType == 1 || classmarkType == 2) {
        const uint8_t o = m_Value[0];
        // Classmarks 1 and 2 share this first octet. For 0x33 the revision is 1, A5/1 is available
        // and the power class is 3 + 1 = 4.
        m_Revision = (o >> 5) & 3;
        m_A51 = (o & 0x08) == 0;  // bit 4: 0 means A5/1 available
        m_RfPowerClass = (o & 7) + 1;
        // A classmark 2 with fewer than three value octets still has the fields above filled in,
        // but does not count as valid.
        m_Valid = classmarkType == 1 || m_Value.size() >= 3;
    } else {
        // Any non-empty classmark 3 is accepted here; its content is first parsed in Expand.
        m_Valid = true;
    }
}

void CZynGSMLayer3MsClassMk::Expand(IZynDataState* ds, CZynExpandedMessage& exp) const {
    (void)ds;
    // Text is switched on without a look at m_WantDetail, so that choice rests with the caller.
    Text t(exp, true);
    static const char* const kRev[4] = {"Reserved for GSM phase 1", "Used by GSM phase 2 mobile stations",
                                        "Used by mobile stations supporting R99 or later versions of the protocol",
                                        "Reserved for future use"};
    const char* name = m_Type == 1 ? "Mobile Station Classmark 1"
                                   : (m_Type == 2 ? "Mobile Station Classmark 2" : "Mobile Station Classmark 3");
    if (m_Value.empty()) {
        t.Line("%s (truncated)", name);
        return;
    }
    if (m_Type == 1 || m_Type == 2) {
        t.Line("%s: Revision Level: %s, A5/1 %s, RF Power Capability: class %d", name, kRev[m_Revision & 3],
               m_A51 ? "available" : "not available", m_RfPowerClass);
        // The second line group needs all three octets; a shorter classmark 2 shows only its first
        // octet, followed by the truncation line at the end.
        if (m_Type == 2 && m_Value.size() >= 3) {
            const uint8_t o4 = m_Value[1], o5 = m_Value[2];
            t.Line("  PS capability %d, SS Screening Indicator %d, SM capability %d, VBS %d, VGCS %d, FC %d",
                   (o4 >> 6) & 1, (o4 >> 4) & 3, (o4 >> 3) & 1, (o4 >> 2) & 1, (o4 >> 1) & 1, o4 & 1);
            // The A5/3 and A5/2 bits mean available when set, the opposite of the A5/1 bit in the
            // first octet.
            t.Line("  CM3 %d, LCS VA %d, UCS2 %d, SoLSA %d, CMSP %d, A5/3 %s, A5/2 %s", (o5 >> 7) & 1, (o5 >> 5) & 1,
                   (o5 >> 4) & 1, (o5 >> 3) & 1, (o5 >> 2) & 1, (o5 & 2) ? "available" : "not available",
                   (o5 & 1) ? "available" : "not available");
        }
    } else {
        // libosmocore reads the CSN.1 fields; it is given a zero-padded copy.
        uint8_t buf[64] = {0};
        // At most 32 octets are copied into the 64, so at least 32 zero octets follow the data
        // should the parser read beyond its end.
        const size_t n = m_Value.size() > 32 ? 32 : m_Value.size();
        std::memcpy(buf, m_Value.data(), n);
        gsm48_classmark3 cm3{};
        if (gsm48_decode_classmark3(&cm3, buf, n) >= 0) {
            t.Line("%s: A5 bits 0x%02X, Multiband supported %d, Associated Radio Capability %d/%d", name,
                   static_cast<unsigned>(cm3.a5_bits), cm3.mult_band_supp, cm3.assoc_radio_cap_1,
                   cm3.assoc_radio_cap_2);
            // Optional fields are printed only when the parser marked them present; otherwise
            // their zeros would look like reported values.
            if (cm3.r_support.present) t.Line("  R-GSM band Associated Radio Capability %d", cm3.r_support.r_gsm_assoc_radio_cap);
            if (cm3.hscsd_mult_slot_cap.present) t.Line("  HSCSD Multi Slot Class %d", cm3.hscsd_mult_slot_cap.mslot_class);
        } else {
            // When parsing fails the full value is shown in hex, not just the part that was
            // copied.
            t.Hex(name, m_Value.data(), m_Value.size());
        }
    }
    // Comes after the decoded fields, so a cut classmark shows both what could be read and the
    // octets it was read from.
    if (m_Truncated) t.Line("%s (truncated): %s", name, HexOf(m_Value.data(), m_Value.size()).c_str());
}
