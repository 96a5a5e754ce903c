// Decode device of ZK CellTest SAM logs (device type 24, "ZKSAM"): AMPS and
// IS-136 drive-test records, one comma-separated text line per message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CZynDecodeHsMultiTech.h"

class CZynDecodeHsMultiTechZKCellTest : public CZynDecodeHsMultiTech {
public:
    static constexpr int16_t kDeviceType = 24;

    // Record kinds of ClassifyRecord.
    enum : int16_t {
        kSystemMode = 2, kMarker = 3, kGpsData = 4, kSelectChannel = 5, kCtrlCoverageA = 6, kCtrlCoverageB = 7,
        kVoiceCoverageA = 8, kVoiceCoverageB = 9, kInterferenceA = 10, kInterferenceB = 11, kVoiceChannelInfo = 12,
        kCallEnded = 14, kOther = 15, kId = 16, kNb = 17, kMr = 18, kPc = 19, kPs = 20, kIpa = 21, kSca = 27,
        kScb = 28, kSpa = 29, kHo = 35, kHc = 36, kMc = 37, kAl = 38
    };

    explicit CZynDecodeHsMultiTechZKCellTest(const CZynDeviceTypeInfo& info);
    ~CZynDecodeHsMultiTechZKCellTest() override;

    // Always 0: every line is shown, an unknown one with its kind number.
    ZysRetc DecodeMessage(const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                          IZydCellRefs_Search* cells) override;
    // The base's classes, then the 14 classes of the SAM records.
    void GetSupportedMsgClassInfo(CZynMsgClassInfoArray& classes) override;

    // The record kind of a line from its code.
    static int16_t ClassifyRecord(std::string_view line);
    // Field n (0: the record code). The separators are the commas and the
    // line's last character; a field that reaches the last character keeps
    // it. Empty when the line has no such field, "n/a" when it is empty.
    static std::string GetCommaField(std::string_view line, int n);
    // The number of commas of the line minus k (k = 3: the data fields).
    static int CountFieldsAfter(std::string_view line, int k);

private:
    struct Record;
    void DecodeSystemMode(Record& r);
    void DecodeMarker(Record& r);
    void DecodeGpsData(Record& r);
    void DecodeSelectChannelData(Record& r);
    void DecodeControlChannelCoverage(Record& r, bool systemB);
    void DecodeVoiceChannelCoverage(Record& r, bool systemB);
    void DecodeInterference(Record& r, bool systemB);
    void DecodeVoiceChannelInfo(Record& r);
    void DecodeCallEnded(Record& r);
};
