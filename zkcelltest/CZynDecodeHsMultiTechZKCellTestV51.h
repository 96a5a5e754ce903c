// Decode device of ZK CellTest DXC V5.1 logs (device types 305, 306, 319,
// 320, 324 and 325): one comma-separated text line per message, decoded
// through the record table: the record code before the first comma selects
// a display name, a message class and a segment table, which the text frame
// interpreter reads (zkcelltest/ZkCellTestLayouts.h). Five codes are handled
// by name: the data-testing status record "DTS" and the 1xEV-DO and CDMA
// records "HE", "ME", "PE" and "QP".
//
// The DXC V5.5 device derives from this one and adds its rows to the record
// list (AddRecordRows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "CZynDecodeHsMultiTech.h"
#include "CZynFrameSegmentText.h"

class CZynDecodeHsMultiTechZKCellTestV51 : public CZynDecodeHsMultiTech {
public:
    // One row of a record table.
    struct Msg {
        const char* Code;  // compared exactly with the text before the first comma
        const char* Name;  // appended to the title
        const CZynFrameSegmentTextStruct* Segments;
        int32_t SegmentCount;
        int16_t ClassId;
    };

    // Device and technology codes of the device type (DecodeIs95OverheadMessage
    // decodes its message as a CDMA handset's).
    struct TypeCodes {
        int16_t DeviceType = 0;
        int16_t Technology = 0;
    };

    explicit CZynDecodeHsMultiTechZKCellTestV51(const CZynDeviceTypeInfo& info);
    ~CZynDecodeHsMultiTechZKCellTestV51() override;

    // Always 0; a line without a comma or with an unknown code stays undecoded (class 167).
    ZysRetc DecodeMessage(const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                          IZydCellRefs_Search* cells) override;
    // Writes the stream flags (CDMA: 0x4000000 added), prepares the base and
    // reads the LTE scanner carriers from the host settings.
    ZysRetc PrepareDataState(IZynDataState* ds, const IZynSchemaAccessor* schema, unsigned long flags,
                             IZydCellRefs_File* cellFile) override;
    void GetSupportedMsgClassInfo(CZynMsgClassInfoArray& classes) override;
    // The base's groups, the user-marker group, and for the iDEN type the iDEN base's groups. 0.
    ZysRetc GetMsgBrowseGroupDefn(CZynMsgBrowseGroupDefn& defn) override;

    // LTE scanner carrier index of a channel: 0 (carrier A) or 1 (carrier B);
    // -1 for a channel of 0 or below or one that is no carrier.
    int LookupEarfcnIndex(IZynDataState* ds, int earfcn) const;

    // The first row of the record list whose code is `code`, or null.
    const Msg* FindRecord(std::string_view code) const;

    // Records handled by name (1xEV-DO and CDMA diagnostic records).
    ZysRetc DecodeEvdoHandoffRecord(const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                                    IZydCellRefs_Search* cells);
    ZysRetc DecodeEvdoProtocolRecord(const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                                     IZydCellRefs_Search* cells);
    ZysRetc DecodeEvdoPhoneRecord(const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                                  IZydCellRefs_Search* cells);
    ZysRetc DecodeCdmaDiagRecord(const CZynGenericHsMessage& msg, IZynDataState* ds, CZynExpandedMessage& exp,
                                 IZydCellRefs_Search* cells);

    // Sets the device's type and technology codes; gives the codes before.
    TypeCodes SetTypeCodes(TypeCodes codes);

    // LTE scanner carriers A and B (EARFCNs; 0 when not set).
    int32_t m_CarrierEarfcn[2] = {0, 0};
    // State of the GSM record callbacks.
    bool m_bMeasReportSeen = false;
    bool m_bServingReported = false;

protected:
    // Adds record rows at the head of the list, each in front of the rows
    // before it (the list then runs from the last row added to the first).
    void AddRecordRows(const Msg* rows, size_t count);
    // Runs the interpreter over `count` rows of `segments` from bitPos; an
    // exception raised inside is dropped. False when one was raised.
    static bool RunSegments(CZynFrameTextMsg& frame, const CZynGenericHsMessage& msg,
                            const CZynFrameSegmentTextStruct* segments, int32_t count, int32_t& bitPos);
    // The segment object of the record interpreters, kept from record to
    // record so that its tables keep their room (one interpreter at a time).
    CZynFrameSegmentText m_FrameSegment;

private:
    // The data-testing status record with its technology tail.
    void DecodeDataTestingStatus(CZynFrameTextMsg& frame, const CZynGenericHsMessage& msg, int32_t bitPos,
                                 CZynExpandedMessage& exp);

    struct Entry {
        uint32_t packed;  // the code packed (0: compare the text)
        const Msg* row;
    };
    std::vector<Entry> m_Records;  // the record list, head first
    // The first row of each packed code, open addressing by the code's hash
    // (a power of two of slots, at most half of them used; packed 0: empty).
    std::vector<Entry> m_ByCode;
    void IndexRecords();
};

// The DXC V5.1 record table: 40 rows.
constexpr size_t kZkCellTestV51RecordCount = 40;
extern const CZynDecodeHsMultiTechZKCellTestV51::Msg g_ZkCellTestV51Records[kZkCellTestV51RecordCount];
