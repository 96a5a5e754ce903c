// The Rohde & Schwarz multi-technology decode device: frequency sweeps.
//
// SWEEP_RESULT (kind 8007) carries one level code per frequency bin of the
// range its SWEEP_SETTINGS (kind 8006, embedded in field 8) fixed;
// TSMW_SPEC_RESULTS (kind 8015) one float level per bin of the range of its
// TSMW_SPEC_CONFIG (kind 8014). A device takes the first range of its own
// channel; in full load mode the levels are written as frequency-named level
// attributes with a level-sorted list, in any other mode a sweep's levels
// fold into the device's best-channel table.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <string>
#include <vector>

#include "rohdeschwarz/CZynDecodeHsGSMAeg902.h"
#include "rohdeschwarz/RohdeSchwarzContainer.h"
#include "rohdeschwarz/RohdeSchwarzWalk.h"
#include "zyUtils.h"

using namespace RohdeSchwarzRecord;

namespace {

constexpr uint16_t kKindSweepSettings = 8006;
constexpr uint16_t kKindTsmwConfig = 8014;
// In field 2 of the settings, a range entry can become the device's range only with this type;
// entries of other types still reach the detail text.
constexpr uint16_t kRangeTypeSweep = 17;
constexpr int32_t kFullLoad = 3;
// Stream numbers below this belong to the device alone and take a range of any channel. From here
// up, the last two digits give the channel, so stream 203 is channel 3.
constexpr int16_t kFirstScannerStream = 100;
constexpr uint32_t kShownTsmwLevels = 100;
// Bytes skipped at the front of field 8 of a sweep result before its embedded records begin.
constexpr size_t kContainerHead = 32;

// A frequency in Hz kept in whole hertz: negative, not-a-number and values
// beyond 64 bits give 0.
uint64_t WholeHertz(double hz) {
    // The negated comparison is what catches not-a-number, since every comparison with it is
    // false. The upper bound sits just under 2^64 (about 1.845e19), because casting a double that
    // does not fit the target type is undefined behaviour.
    if (!(hz >= 0.0) || hz >= 1.8e19) return 0;
    return static_cast<uint64_t>(hz);
}

// The channel of a sweep settings record: the top five bits of its device word.
int32_t SettingsChannel(const FieldView& rec) {
    uint8_t b = 0;
    rec.U8(3, b);
    // Dropping the low three bits leaves a channel from 0 to 31; a byte of 0xA8 gives 21.
    return b >> 3;
}

// One bin that passed the minimum level. Its frequency is worked out when the row is collected, so
// level and frequency stay together however the rows are sorted.
struct SortRow {
    uint32_t m_Bin;
    float m_Level;
    double m_Frequency;  // MHz
};

// The scaling block of a sweep, with the same layout in field 2 of a result and field 11 of the
// settings. Only the result's copy is used to turn codes into levels; the settings' copy is just
// printed.
struct SweepHeader {
    uint16_t m_ReturnId = 0;
    float m_MinValue = 0.0f;    // dBm
    float m_Resolution = 0.0f;  // dB
    uint32_t m_Saturation = 0;
    uint32_t m_Requestor[4] = {};

    void Read(const ElementView& e) {
        m_ReturnId = e.U16(2);
        m_MinValue = e.F32(4);
        m_Resolution = e.F32(8);
        m_Saturation = e.U32(12);
        for (int i = 0; i < 4; ++i) m_Requestor[i] = e.U32(16 + 4 * static_cast<size_t>(i));
    }
};

// Field sizes of a sweep result: base + per x the count at its offset.
const FieldSizeRule kSweepResultFieldSizeRules[] = {
    {1, 0, 0, 0, 4},
    {2, 0, 0, 0, 48},
    {3, 4, 4, 1, 0},
    {4, 4, 0, 1, 4},
    {5, 4, 0, 2, 4},
    {8, 4, 0, 1, 0},
};

// The sizes here must agree with the way the levels are read: field 4 holds a 4-byte count and one
// byte per code, field 5 a 4-byte count and two bytes per code. 100 codes in field 5 therefore
// take 4 + 2 * 100 = 204 bytes.
bool SweepResultFieldSize(int field, const FieldView& f, uint64_t& size) {
    return SizeByRules(kSweepResultFieldSizeRules, field, f, size);
}

// Field sizes of a sweep's settings.
const FieldSizeRule kSweepSettingsFieldSizeRules[] = {
    {1, 4, 0, 1, 0},
    {2, 4, 0, 88, 4},
    {4, 0, 0, 0, 16},
    {7, 0, 0, 0, 16},
    {8, 0, 0, 0, 24},
    {11, 0, 0, 0, 48},
    {13, 2, 0, 1, 2},
};

// Field 2 is a 4-byte count followed by 88-byte range entries, the same stride the settings
// decoder steps by, so three ranges take 4 + 3 * 88 = 268 bytes. A change to one needs the same
// change in the other.
bool SweepSettingsFieldSize(int field, const FieldView& f, uint64_t& size) {
    return SizeByRules(kSweepSettingsFieldSizeRules, field, f, size);
}

// Field sizes of a TSMW spectrum result.
const FieldSizeRule kTsmwResultFieldSizeRules[] = {
    {1, 0, 0, 0, 4},
    {2, 4, 4, 1, 0},
    {6, 4, 4, 1, 0},
    {3, 4, 0, 4, 4},
    {4, 0, 0, 0, 1},
    {5, 0, 0, 0, 16},
    {8, 0, 0, 0, 16},
    {7, 4, 0, 1, 0},
    {9, 4, 0, 24, 8},
};

// Field 3 is a 4-byte count and 4-byte floats; field 9 has an 8-byte head and 24-byte entries,
// matching the offsets used in the spectrum decoder.
bool TsmwResultFieldSize(int field, const FieldView& f, uint64_t& size) {
    return SizeByRules(kTsmwResultFieldSizeRules, field, f, size);
}

// Field sizes of a TSMW spectrum configuration (10, 11 and unknown numbers: 0).
const FieldSizeRule kTsmwConfigFieldSizeRules[] = {
    {1, 0, 0, 0, 4},
    {13, 0, 0, 0, 4},
    {2, 0, 0, 0, 48},
    {3, 4, 0, 100, 16},
    {4, 0, 0, 0, 16},
    {7, 0, 0, 0, 16},
    {9, 0, 0, 0, 16},
    {15, 0, 0, 0, 16},
    {16, 0, 0, 0, 16},
    {5, 4, 4, 24, 16},
    {6, 4, 4, 8, 16},
    {8, 0, 0, 0, 24},
    {12, 2, 0, 1, 0},
    {14, 0, 0, 0, 36},
};

bool TsmwConfigFieldSize(int field, const FieldView& f, uint64_t& size) {
    return SizeByRules(kTsmwConfigFieldSizeRules, field, f, size);
}

// A name of at most size bytes from offset 2 of its field, up to its NUL.
std::string SizedName(const FieldView& v, size_t size) {
    std::string name;
    v.Text(2, name, size);
    return name;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared by sweeps and spectra

double CZynDecodeHsGSMAeg902::BinFrequencyMHz(uint32_t i, uint32_t n) const {
    // The subtraction is done in signed 64 bits, so a stop below the start gives a negative span
    // and not a huge unsigned one.
    const int64_t span = static_cast<int64_t>(m_RangeStopFreq) - static_cast<int64_t>(m_RangeStartFreq);
    // Whole-hertz division drops the remainder, and no bins gives a step of 0. For 935 to 960 MHz
    // in 1000 bins the step is 25000 Hz, so bin 10 lies at 935.25 MHz and the last bin one step
    // below the stop.
    const int64_t step = n ? span / static_cast<int64_t>(n) : 0;
    return (static_cast<double>(m_RangeStartFreq) + static_cast<double>(i) * static_cast<double>(step)) * 1e-6;
}

// Both sweeps and spectra end here. The vector counted must be at least as long as levels, since
// it is indexed by the same bin number; a false entry keeps that bin out of both the level
// attributes and the sorted list.
void CZynDecodeHsGSMAeg902::WriteBinLevels(IZynDataState* w, const std::vector<float>& levels,
                                           const std::vector<bool>& counted, bool nameBins, bool levelsNeedNames) {
    const uint32_t n = static_cast<uint32_t>(levels.size());
    if (!w || n == 0) return;
    // m_FreqAxisState is -1 until a range is accepted, 0 once it is accepted but its bins are
    // unnamed, and 1 after the names are written. The names thus go out once per accepted range,
    // with the bin count of the result that triggers them.
    if (nameBins && m_FreqAxisState == 0) {
        for (uint32_t i = 0; i < n; ++i)
            w->SetStringValue(ATTR_ID_SCAN_LOG_FREQ_STR, zyFormat("~_%.4fMHz", BinFrequencyMHz(i, n)),
                              static_cast<ZynAttrIndex>(i), ZYN_TIME_STREAM);
        m_FreqAxisState = 1;
        w->SetUIntValue(ATTR_ID_SCAN_LOG_NUM_FREQUENCIES, n, 0, ZYN_TIME_STREAM);
    }
    // With state -1 the block above is skipped and a caller that needs names stops here, so its
    // levels are dropped until a range has been accepted.
    if (levelsNeedNames && m_FreqAxisState != 1) return;
    const double minLevel = m_prefs.ScannerMinLevel;
    std::vector<SortRow> rows;
    for (uint32_t i = 0; i < n; ++i) {
        // Written as a negated >= so that a not-a-number level is dropped too. That also keeps
        // such values out of the sort, whose comparison would not give a consistent order with
        // them.
        if (!counted[i] || !(levels[i] >= minLevel)) continue;
        // Levels keep their bin number as index, so a skipped bin leaves a gap and the other
        // levels still line up with their frequency names. The sorted lists below are indexed by
        // rank instead.
        w->SetDoubleValue(ATTR_ID_SCAN_LOG_SIGLEVEL, levels[i], static_cast<ZynAttrIndex>(i));
        rows.push_back({i, levels[i], BinFrequencyMHz(i, n)});
    }
    // Strongest first; the stable sort leaves bins of equal level in bin order.
    std::stable_sort(rows.begin(), rows.end(), [](const SortRow& a, const SortRow& b) { return a.m_Level > b.m_Level; });
    for (size_t j = 0; j < rows.size(); ++j) {
        w->SetDoubleValue(ATTR_ID_SCAN_SORT_SIGLEVEL_BY_SIGLEV, rows[j].m_Level, static_cast<ZynAttrIndex>(j));
        w->SetDoubleValue(ATTR_ID_SCAN_SORT_FREQ_BY_SIGLEV, rows[j].m_Frequency, static_cast<ZynAttrIndex>(j));
    }
}

// Callers check that the state is still -1 before calling. Setting it to 0 here is what closes
// that check, so the first accepted range stays in force against later ones, whether they come
// from a sweep or a spectrum.
void CZynDecodeHsGSMAeg902::AcceptSweepRange(uint64_t start, uint64_t stop, bool prime) {
    m_RangeStartFreq = start;
    m_RangeStopFreq = stop;
    m_FreqAxisState = 0;
    // The best-channel table is primed at most once, and only for sweeps and when its attributes
    // are registered. An unprimed table makes the sweep decoder skip the folding.
    if (!prime || m_BestChannels.m_Primed || g_RsBestChannelAttrId <= 0) return;
    m_BestChannels.m_Primed = true;
    // Starting one below the minimum lets the first level above the minimum win: with a minimum of
    // -120 each row starts at -121.
    for (ZydRsBestChannelRow& row : m_BestChannels.m_Rows) row.m_BestLevel = m_prefs.ScannerMinLevel - 1.0;
}

// ---------------------------------------------------------------------------
// SWEEP_SETTINGS

ZysRetc CZynDecodeHsGSMAeg902::DecodeSweepSettings(const CZynGenericHsMessage& msg, int& offset, IZynDataState* ds,
                                                   CZynExpandedMessage& exp, IZydCellRefs_Search*) {
    const RecordSpan rec(msg, offset);
    if (!rec.IsOpen()) return NoRecordHead(exp, offset);
    const bool writable = ds && !ds->IsReadOnly();
    const bool detail = exp.m_WantDetail;
    if (exp.m_WantTitle) exp.m_Title += "Sweep Settings";
    const int32_t channel = SettingsChannel(FieldView(rec.Data(), rec.Start(), rec.End()));
    // The device takes the first range of its own channel: any range on a
    // stream of its own, on a scanner-channel stream only its channel's. A
    // result without a header reaches every channel stream of its scanner
    // under the scanner's first stream number, with the channel in the
    // message's channel value.
    const int32_t stream = msg.m_StreamKey;
    // While a headerless result is being decoded, stream 200 with a sub-index of 5 counts as
    // channel 5; at other times 200 % 100 gives channel 0.
    const int64_t streamChannel =
        m_SweepResultBroadcast && stream % 100 == 0 ? static_cast<int64_t>(msg.m_SubIndex) : stream % 100;
    // Evaluated afresh for each range, not once per record: after one range is taken the state is
    // no longer -1, so the remaining ranges of fields 2 and 4 are refused.
    const auto accepted = [&]() {
        return writable && m_FreqAxisState == -1 && (stream < kFirstScannerStream || streamChannel == channel);
    };

    const auto decodeField = [&](int field, const FieldView& v, size_t) {
        const ElementView e = ElementOf(field, v);
        switch (field) {
        case 2: {
            const uint32_t n = e.U32(0);
            for (uint32_t k = 0; k < n; ++k) {
                // Entries follow the 4-byte count. The second one (k = 1) starts at 92, with its
                // start frequency at 108 and its stop at 112, both in Hz.
                const size_t o = 4 + 88 * static_cast<size_t>(k);
                const uint16_t type = e.U16(o);
                const uint32_t start = e.U32(o + 16), stop = e.U32(o + 20);
                if (type == kRangeTypeSweep && accepted()) AcceptSweepRange(start, stop, true);
                // Each range is listed, accepted or not. The rate is stored in thousandths of a
                // hertz, so 2500 is shown as 2.500 Hz.
                if (detail)
                    exp.AppendDetail("\nFreq. Range: %.3f MHz - %.3f MHz, Return ID: %u, Meas. ID: %u, Meas. Rate: %.3f Hz",
                                     start * 1e-6, stop * 1e-6, e.U16(o + 2), e.U32(o + 24), e.U32(o + 4) * 0.001);
            }
            break;
        }
        case 4: {
            const double start = e.F64(0), stop = e.F64(8);
            // The bounds are doubles in Hz and are cut to whole hertz for the stored range, while
            // the detail text shows them as they were read.
            if (accepted()) AcceptSweepRange(WholeHertz(start), WholeHertz(stop), true);
            if (detail) exp.AppendDetail("\nFreq. Range: %.3f MHz - %.3f MHz", start * 1e-6, stop * 1e-6);
            break;
        }
        case 11:
            if (detail) {
                SweepHeader h;
                h.Read(e);
                exp.AppendDetail("\nReturn ID: %u, Min. value: %.2f dBm, Power resolution: %.2f dB, Power saturation "
                                 "value: %u, Requestor ID: %u%u%u%u",
                                 h.m_ReturnId, h.m_MinValue, h.m_Resolution, h.m_Saturation, h.m_Requestor[0],
                                 h.m_Requestor[1], h.m_Requestor[2], h.m_Requestor[3]);
            }
            break;
        case 13:
            // The name's length is the 16-bit value at offset 0, directly ahead of the text.
            if (detail) exp.AppendDetail("\nSWEEP Name: %s", SizedName(v, e.U16(0)).c_str());
            break;
        default:
            break;
        }
    };
    const auto eight = [](int) -> size_t { return 8; };
    WalkAlignedFields(rec, exp, eight, SweepSettingsFieldSize, eight, decodeField);
    return ZYS_OK;
}

// ---------------------------------------------------------------------------
// SWEEP_RESULT

ZysRetc CZynDecodeHsGSMAeg902::DecodeSweepRecord(const CZynGenericHsMessage& msg, int& offset, IZynDataState* ds,
                                                 CZynExpandedMessage& exp, IZydCellRefs_Search* cells) {
    const RecordSpan rec(msg, offset);
    if (!rec.IsOpen()) return NoRecordHead(exp, offset);
    IZynDataState* w = ds && !ds->IsReadOnly() ? ds : nullptr;
    const bool detail = exp.m_WantDetail;
    bool haveHeader = false, heldSettings = false;
    SweepHeader header;
    std::vector<int> listed;
    rec.ReadMask(listed);
    // Must be settled before the walk, because the settings embedded in field 8 are decoded during
    // it and read this flag to work out their channel. A result whose mask does not list field 2
    // is the headerless kind.
    m_SweepResultBroadcast = std::find(listed.begin(), listed.end(), 2) == listed.end();

    const auto levels = [&](int field, const ElementView& e) {
        const uint32_t n = e.U32(0);
        // Also guards the division by n further down.
        if (n == 0) return;
        std::vector<float> level(n);
        std::vector<bool> counted(n, true);
        for (uint32_t i = 0; i < n; ++i) {
            // Field 4 carries one-byte codes and field 5 two-byte codes, both after the 4-byte
            // count.
            const uint32_t code = field == 4 ? e.U8(4 + static_cast<size_t>(i)) : e.U16(4 + 2 * static_cast<size_t>(i));
            // With a resolution of 0.5 dB and a minimum of -150 dBm, code 100 becomes 100 * 0.5 -
            // 150 = -100 dBm.
            level[i] = static_cast<float>(code) * header.m_Resolution + header.m_MinValue;
            // In field 5 a code of 0 marks a bin that gets no level attribute; in field 4 it is an
            // ordinary level equal to the minimum value. The detail text prints both.
            if (field == 5 && code == 0) counted[i] = false;
        }
        if (w && m_ScannerLoadMode == kFullLoad) {
            // Names are required here, so levels that arrive before a range has been accepted are
            // not written.
            WriteBinLevels(w, level, counted, true, true);
        } else if (w && m_BestChannels.m_Primed) {
            const double minLevel = m_prefs.ScannerMinLevel;
            const int64_t span = static_cast<int64_t>(m_RangeStopFreq) - static_cast<int64_t>(m_RangeStartFreq);
            // The same whole-hertz step as in BinFrequencyMHz, so the exclusion below is measured
            // in real bin spacing.
            const double stepMHz = static_cast<double>(span / static_cast<int64_t>(n)) * 1e-6;
            for (uint32_t i = 0; i < n; ++i) {
                // The level must lie strictly above the minimum, whereas WriteBinLevels also keeps
                // one equal to it.
                if (!(level[i] > minLevel)) continue;
                const double f = BinFrequencyMHz(i, n);
                for (ZydRsBestChannelRow& row : m_BestChannels.m_Rows) {
                    // Both band edges are inclusive, and the loop goes on after a match, so one
                    // bin can count towards several overlapping rows.
                    if (f < row.m_LowFrequency || f > row.m_HighFrequency) continue;
                    // Leaves out the bins within one step of the excluded centre. With 0.025 MHz
                    // steps and a centre of 947.4 MHz, a bin at 947.4 is skipped. A centre of 0
                    // means nothing is excluded.
                    if (row.m_ExcludedCentre != 0.0 && std::fabs(f - row.m_ExcludedCentre) <= stepMHz) continue;
                    ++row.m_CountAboveThreshold;
                    // The strict comparison keeps the lowest-numbered bin when several share the
                    // best level.
                    if (level[i] > row.m_BestLevel) {
                        row.m_BestLevel = level[i];
                        row.m_BestFrequency = f;
                    }
                }
            }
            // Rows without a bin above the minimum write nothing. The others are written and then
            // reset, so the best level and the count describe one set of levels and do not build
            // up over successive results.
            for (ZydRsBestChannelRow& row : m_BestChannels.m_Rows) {
                if (row.m_CountAboveThreshold <= 0) continue;
                w->SetDoubleValue(row.m_BestLevelAttr, row.m_BestLevel);
                w->SetDoubleValue(row.m_BestChannelAttr, row.m_BestFrequency);
                w->SetIntValue(row.m_CountAttr, row.m_CountAboveThreshold);
                row.m_BestLevel = minLevel - 1.0;
                row.m_CountAboveThreshold = 0;
            }
        }
        if (!detail) return;
        exp.AppendDetail("\nResults (%u):\n", n);
        for (uint32_t i = 0; i < n; ++i)
            exp.AppendDetail(field == 5 && i % 20 == 0 ? "\n%.2f " : "%.2f ", static_cast<double>(level[i]));
    };

    const auto decodeField = [&](int field, const FieldView& v, size_t pos) {
        const ElementView e = ElementOf(field, v);
        switch (field) {
        case 1:
            if (detail) exp.AppendDetail("Elapsed Time: %.3f", Seconds(e.U32(0)));
            break;
        case 2:
            // The walk has to reach this field before the levels, since their scaling comes from
            // it.
            header.Read(e);
            haveHeader = true;
            if (detail)
                exp.AppendDetail("\nReturn ID: %u, Min Value: %.2fdBm, Power Resolution: %.2fdB, Power saturation value: "
                                 "%u, Requestor ID: %u%u%u%u",
                                 header.m_ReturnId, header.m_MinValue, header.m_Resolution, header.m_Saturation,
                                 header.m_Requestor[0], header.m_Requestor[1], header.m_Requestor[2],
                                 header.m_Requestor[3]);
            break;
        case 3:
            if (detail) exp.AppendDetail("\nCommandFrame: %u\n", e.U16(8));
            break;
        case 4:
        case 5:
            // Without a header the codes cannot be scaled, so the levels are neither written nor
            // shown.
            if (haveHeader) levels(field, e);
            break;
        case 8:
            WalkEmbeddedRecords(rec.Data(), rec.End(), pos + kContainerHead, pos + v.Size(),
                                [&](uint16_t kind, size_t at, uint32_t) {
                                    if (kind == kKindSweepSettings) {
                                        // A local copy, because the settings decoder takes its
                                        // offset by reference and this walk keeps its own
                                        // position.
                                        int nested = static_cast<int>(at);
                                        DecodeSweepSettings(msg, nested, ds, exp, cells);
                                        // The nested decoder has already added its own title, so
                                        // the result's title is left out at the end.
                                        heldSettings = true;
                                    } else if (detail) {
                                        exp.AppendDetail("\nCommandFrame: %u\n", kind);
                                    }
                                });
            break;
        default:
            break;
        }
    };
    const auto eight = [](int) -> size_t { return 8; };
    WalkFields(rec, exp, 4, SweepResultFieldSize, eight, decodeField);
    // Cleared so that a settings record decoded later on its own finds its channel from the stream
    // number again.
    m_SweepResultBroadcast = false;
    if (exp.m_WantTitle && !heldSettings) exp.m_Title += "Sweep Result";
    return ZYS_OK;
}

// ---------------------------------------------------------------------------
// TSMW_SPEC_CONFIG

ZysRetc CZynDecodeHsGSMAeg902::DecodeTsmwSpectrumConfig(const CZynGenericHsMessage& msg, int& offset,
                                                        IZynDataState* ds, CZynExpandedMessage& exp,
                                                        IZydCellRefs_Search*) {
    const RecordSpan rec(msg, offset);
    if (!rec.IsOpen()) return NoRecordHead(exp, offset);
    const bool writable = ds && !ds->IsReadOnly();
    const bool detail = exp.m_WantDetail;
    // Filled by field 4 and used by field 15. The frequencies have to be read first; otherwise the
    // accepted range would be 0 to 0.
    uint64_t minHz = 0, maxHz = 0;

    const auto decodeField = [&](int field, const FieldView& v, size_t) {
        const ElementView e = ElementOf(field, v);
        switch (field) {
        case 1:
            if (detail) exp.AppendDetail("Elapsed Time: %.3f", Seconds(e.U32(0)));
            break;
        case 4: {
            const double lo = e.F64(0), hi = e.F64(8);
            minHz = WholeHertz(lo);
            maxHz = WholeHertz(hi);
            if (detail) exp.AppendDetail("\nMin: %.2fMHz, Max: %.2fMHz", lo * 1e-6, hi * 1e-6);
            break;
        }
        case 12:
            // Here the length is what remains of the field after its first two bytes, not the
            // stored count. The test for more than 2 keeps the unsigned subtraction from wrapping
            // round to a huge length.
            if (detail) exp.AppendDetail("\nSweep name: %s", SizedName(v, v.Size() > 2 ? v.Size() - 2 : 0).c_str());
            break;
        case 14:
            if (!detail) break;
            exp.AppendDetail("\nMax. Meas. Rate: %.2fHz, Max Meas. Rate TSMW: %.2fHz, FFT size: %u\n",
                             static_cast<double>(e.F32(0)), static_cast<double>(e.F32(4)), e.U32(12));
            // The flag bytes at 29 and 30 choose between a fixed text and the stored number: a
            // non-zero byte 29 hides the bandwidth, and a zero byte 30 hides the threshold.
            if (e.U8(29))
                exp.AppendDetail("AutoBandwidth: On, ");
            else
                exp.AppendDetail("Bandwidth: %uHz, ", e.U32(20));
            if (e.U8(30))
                exp.AppendDetail("Threshold: %.2f dBm, ", static_cast<double>(e.F32(24)));
            else
                exp.AppendDetail("Threshold: off");
            break;
        case 15: {
            const uint32_t ident = e.U32(0);
            // A scanner stream takes the range only when the request ident equals the message's
            // sub-index; a stream below 100 takes it whatever the ident. The false passed on
            // leaves the best-channel table unprimed.
            if (writable && m_FreqAxisState == -1 &&
                (msg.m_StreamKey < kFirstScannerStream || ident == msg.m_SubIndex))
                AcceptSweepRange(minHz, maxHz, false);
            if (detail) exp.AppendDetail("\nRequest Ident: %u", ident);
            break;
        }
        default:
            break;
        }
    };
    // The fields holding a single 32-bit value, 1 and 15, align to 4 bytes and the rest to 8. A
    // wrong alignment here would shift the start of the fields that follow.
    const auto align = [](int field) -> size_t { return field == 1 || field == 15 ? 4 : 8; };
    WalkAlignedFields(rec, exp, align, TsmwConfigFieldSize, align, decodeField);
    return ZYS_OK;
}

// ---------------------------------------------------------------------------
// TSMW_SPEC_RESULTS

ZysRetc CZynDecodeHsGSMAeg902::DecodeTsmwSpectrumRecord(const CZynGenericHsMessage& msg, int& offset,
                                                        IZynDataState* ds, CZynExpandedMessage& exp,
                                                        IZydCellRefs_Search* cells) {
    const RecordSpan rec(msg, offset);
    if (!rec.IsOpen()) return NoRecordHead(exp, offset);
    IZynDataState* w = ds && !ds->IsReadOnly() ? ds : nullptr;
    const bool detail = exp.m_WantDetail;
    // The title the TSMW spectrum results record is shown with.
    if (exp.m_WantTitle) exp.m_Title = "TSMW SPEC Results";

    // Shared by fields 2 and 7. It hands on ds itself, and the configuration decoder makes its own
    // read-only check before taking a range.
    const auto config = [&](size_t at) {
        int nested = static_cast<int>(at);
        DecodeTsmwSpectrumConfig(msg, nested, ds, exp, cells);
    };

    const auto decodeField = [&](int field, const FieldView& v, size_t pos) {
        const ElementView e = ElementOf(field, v);
        switch (field) {
        case 1:
            if (detail) exp.AppendDetail("Elapsed Time: %.3f", Seconds(e.U32(0)));
            break;
        case 2:
            // The field begins with a record head of its own, so its kind is checked before it is
            // decoded as a configuration.
            if (e.U16(kOffKind) == kKindTsmwConfig) config(pos);
            break;
        case 3: {
            const uint32_t n = e.U32(0);
            std::vector<float> level(n);
            for (uint32_t i = 0; i < n; ++i) level[i] = e.F32(4 + 4 * static_cast<size_t>(i));
            // Both bounds must be non-zero, so a bound that WholeHertz turned into 0 stops the
            // writing. The load mode is not consulted here, and levels do not depend on names
            // having been written.
            if (w && n > 0 && m_RangeStartFreq != 0 && m_RangeStopFreq != 0)
                WriteBinLevels(w, level, std::vector<bool>(n, true), true, false);
            if (!detail) break;
            exp.AppendDetail("\nFloat results (%u samples): ", n);
            // Only the first 100 levels are printed, though the heading gives the full count.
            for (uint32_t i = 0; i < std::min(n, kShownTsmwLevels); ++i)
                exp.AppendDetail("%.2f, ", static_cast<double>(level[i]));
            break;
        }
        case 5:
            if (detail)
                exp.AppendDetail("\nMarker: Freq. %.2fkHz, results: %.2f, %.2f", e.F64(0), static_cast<double>(e.F32(8)),
                                 static_cast<double>(e.F32(12)));
            break;
        case 7:
            // Replaces the title set at the start, because a result with this field is shown as a
            // configuration.
            if (exp.m_WantTitle) exp.m_Title = "TSMW SPEC Config";
            WalkContainerBlock(msg, static_cast<int>(rec.Start()), pos + v.Size(), pos, exp, [&](uint16_t kind, int at) {
                if (kind == kKindTsmwConfig) config(static_cast<size_t>(at));
            });
            break;
        case 8:
            if (detail) exp.AppendDetail("\nRequest Ident: %u", e.U32(0));
            break;
        case 9: {
            const uint32_t n = e.U32(0);
            // The first entry's type byte sits at offset 8, right after the head; a zero there
            // means an empty list, so not even the heading is printed.
            if (!detail || n == 0 || e.U8(8) == 0) break;
            exp.AppendDetail("\nMeas Rate Container:\nType\tCount\tStart\tEnd\tRate");
            for (uint32_t k = 0; k < n; ++k) {
                const size_t o = 8 + 24 * static_cast<size_t>(k);
                // A zero type ends the list early, even when the count promises more entries.
                // Entry k starts at 8 + 24 * k, so the second is at 32.
                if (e.U8(o) == 0) break;
                exp.AppendDetail("\n%u\t%u\t%u\t%u\t%u", e.U8(o), e.U32(o + 8), e.U32(o + 12), e.U32(o + 16),
                                 e.U32(o + 20));
            }
            break;
        }
        default:
            break;
        }
    };
    // Fields 1 and 4 align to 4 bytes here, unlike the configuration record, where the pair is 1
    // and 15.
    const auto align = [](int field) -> size_t { return field == 1 || field == 4 ? 4 : 8; };
    WalkAlignedFields(rec, exp, align, TsmwResultFieldSize, align, decodeField);
    return ZYS_OK;
}
