// Builds whole Rohde & Schwarz measurement files for tests: the opening File
// Header with its device table, the records after it, a final File Header
// whose field 27 lists the record offsets, and deliberate corruptions.
//
// Records are laid out by RohdeSchwarzRecordBuilder; this class only strings
// them together and remembers where each one starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builders/RohdeSchwarzBuilder.h"

class RohdeSchwarzFileBuilder {
public:
    using RB = RohdeSchwarzRecordBuilder;
    using Bytes = RB::Bytes;
    using Field = RB::Field;
    using FB = RB::FieldBytes;
    static constexpr uint16_t kFileHeader = 1300;

    // Device kinds as the device table names them.
    struct Dev {
        std::string m_Name;
        int32_t m_Kind = 0;
    };

    // The opening File Header: fields 1 (time 0), 2 (device table) and 3
    // (file information with the start time); headerCode is the u16 just
    // before the trailer. twoMaskWords writes a second (empty) mask word, as
    // headers with first byte 0x0F have.
    explicit RohdeSchwarzFileBuilder(const std::vector<Dev>& devices, int32_t startSeconds = 1577880000,
                                     uint16_t headerCode = 0, bool twoMaskWords = false) {
        std::vector<RB::Device> table;
        for (size_t i = 0; i < devices.size(); ++i) {
            RB::Device d;
            d.m_Index = static_cast<int32_t>(i);
            d.m_Type = devices[i].m_Kind;
            d.m_Name = devices[i].m_Name;
            table.push_back(d);
        }
        Bytes info = RB::FileInfo(startSeconds, "test file");
        RB::PutU16(info, info.size() - 2, headerCode);
        std::vector<Field> fields{{1, RB::Time(0)}, {2, RB::DeviceTable(table)}, {3, info}};
        if (twoMaskWords) fields.emplace_back(20, Bytes{});  // forces a second word; removed below
        Bytes rec = RB::Build(kFileHeader, 0, fields);
        if (twoMaskWords) {
            // Keep the second word but clear its field bit, so the header
            // still holds fields 1 to 3 only; field 20 had no bytes.
            rec[12] = 0;
            rec[13] = 0;
        }
        Append(rec);
    }

    // Appends a record; gives its file offset.
    uint64_t Add(uint16_t kind, uint16_t device, std::vector<Field> fields) {
        return Append(RB::Build(kind, device, std::move(fields)));
    }
    // Appends bytes as they are (counted as a record when asRecord).
    uint64_t AddRaw(const Bytes& bytes, bool asRecord = true) {
        const uint64_t at = m_File.size();
        m_File.insert(m_File.end(), bytes.begin(), bytes.end());
        if (asRecord) m_Offsets.push_back(at);
        return at;
    }

    // Common records.
    uint64_t Position(uint16_t device, uint32_t timeMs, double lat, double lon) {
        return Add(1000, device, {{1, RB::Time(timeMs)}, {2, FB().F64(lat).F64(lon).F64(0).F64(0)}});
    }
    // A position record that holds only its time (first mask word 2).
    uint64_t TimeOnly(uint16_t kind, uint16_t device, uint32_t timeMs) {
        return Add(kind, device, {{1, RB::Time(timeMs)}});
    }
    // A text string (kind 102) with an embedded info text (kind 100, field 3).
    uint64_t Text(uint16_t device, uint32_t timeMs, const std::string& text) {
        auto msg = RB::Embedded(100, device, {{3, FB().U16(static_cast<uint16_t>(text.size() + 1)).Text(text)}});
        return Add(102, device, {{1, RB::Time(timeMs)}, {4, msg}});
    }
    // A record of any kind with a time and some payload bytes in field 2.
    uint64_t Timed(uint16_t kind, uint16_t device, uint32_t timeMs, size_t payload = 8) {
        return Add(kind, device, {{1, RB::Time(timeMs)}, {2, FB().U32(static_cast<uint32_t>(payload)).Zeros(payload)}});
    }

    // A UMTS_MOB container (kind 8500, fields 1 and 56) holding records: the
    // 32-byte head counts them, each is padded to a multiple of 8.
    struct Inner {
        uint16_t m_Kind;
        uint16_t m_Device;
        std::vector<Field> m_Fields;
    };
    uint64_t UmtsContainer(uint16_t device, uint32_t timeMs, const std::vector<Inner>& inner,
                           uint32_t countOverride = 0xFFFFFFFFu) {
        return Append(UmtsContainerRecord(device, timeMs, inner, countOverride));
    }
    static Bytes UmtsContainerRecord(uint16_t device, uint32_t timeMs, const std::vector<Inner>& inner,
                                     uint32_t countOverride = 0xFFFFFFFFu) {
        // Fields 1 and 56 take four mask words (10 to 18): field 1 lies at
        // 20 and field 56 at 24. Embedded records are laid out at their
        // absolute position, which the 32-byte head makes a multiple of 8.
        const size_t field56 = 24;
        FB body;
        body.U32(0).U32(countOverride == 0xFFFFFFFFu ? static_cast<uint32_t>(inner.size()) : countOverride).Zeros(24);
        for (const Inner& r : inner) {
            const size_t at = field56 + body.Size();
            body.Raw(RB::Build(r.m_Kind, r.m_Device, r.m_Fields, at));
            while (body.Size() % 8) body.U8(0);
        }
        body.PutU32(0, static_cast<uint32_t>(body.Size()));
        return RB::Build(8500, device, {{1, RB::Time(timeMs)}, {56, body}});
    }

    // The final File Header: fields 1, 11 and 27 (the offsets of every record
    // so far, the opening header included, or the ones given).
    Bytes Finish(bool withIndex = true) const { return FinishWith(Offsets32(), withIndex); }
    // The same with the offsets given.
    Bytes FinishWith(const std::vector<uint32_t>& index, bool withIndex = true) const {
        Bytes out = m_File;
        std::vector<Field> fields{{1, RB::Time(m_LastTime)}, {11, Bytes{}}};
        if (withIndex) fields.emplace_back(27, RB::OffsetIndex(index));
        const Bytes tail = RB::Build(kFileHeader, 0, fields);
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    }
    // The bytes without a final header.
    const Bytes& Body() const { return m_File; }
    Bytes& MutableBody() { return m_File; }
    std::string Text() const { return Str(Finish()); }
    static std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

    const std::vector<uint64_t>& Offsets() const { return m_Offsets; }
    std::vector<uint32_t> Offsets32() const {
        std::vector<uint32_t> o;
        for (uint64_t v : m_Offsets) o.push_back(static_cast<uint32_t>(v));
        return o;
    }
    // The time written into the final header's field 1.
    void SetLastTime(uint32_t t) { m_LastTime = t; }

    // Corruptions of the record that starts at a file offset.
    void BadMagicAt(uint64_t offset) { RB::BadMagic(m_File, static_cast<size_t>(offset)); }
    void SetLengthAt(uint64_t offset, uint32_t length) { RB::SetLength(m_File, length, static_cast<size_t>(offset)); }

private:
    uint64_t Append(const Bytes& b) { return AddRaw(b, true); }

    Bytes m_File;
    std::vector<uint64_t> m_Offsets;
    uint32_t m_LastTime = 0;
};
