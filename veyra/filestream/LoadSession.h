// A load of one log file: choose the reader, run its load, decode each
// message as it reaches its stream, and hand the decoded form to an output.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CDataFile.h"
#include "CZynExpandedMessage.h"
#include "IZydCellRefs_Search.h"
#include "framework/DataState.h"

namespace veyra {

struct StreamSummary {
    int32_t m_Id = 0;
    std::string m_Name;
    int16_t m_DeviceType = 0;
    std::string m_DeviceName;
    std::string m_MakerName;
    bool m_HasDevice = false;        // a decode device is registered for the type
    size_t m_Messages = 0;
    CZynMilliSecAbsTime m_StartTime;
};

// A sub-stream: a view of a stream whose messages are those whose decode
// wrote one value of a discriminator attribute (at index 0).
struct SubstreamSummary {
    StreamSummary m_Stream;          // its own id and name; the parent's device; its messages once counted
    int32_t m_ParentId = -1;
    ZynAttrId m_Discriminator = 0;
    int64_t m_Value = 0;
    bool m_Counted = false;          // m_Stream.m_Messages is known (the load kept the discriminator's values)
};

// One decoded message, as the output receives it.
struct DecodedMessage {
    int32_t m_StreamId = 0;
    int32_t m_Number = 0;            // message number within the stream
    int32_t m_Slot = 0;              // 0, or the repeat count of a decode-again
    int64_t m_FilePos = 0;
    int64_t m_TimeMs = 0;
    double m_X = ZYN_NO_POSITION;
    double m_Y = ZYN_NO_POSITION;
    int32_t m_Direction = ZYN_DIR_UNKNOWN;
    ZysRetc m_Result = 0;            // the decode device's result
    bool m_NoDevice = false;         // no decode device for the stream's type
    int16_t m_DeviceType = 0;        // the stream's device type code
    const CZynExpandedMessage* m_Expanded = nullptr;
    const std::vector<AttributeWrite>* m_Writes = nullptr;
    const CZynGenericHsMessage* m_Raw = nullptr;
};

class IOutputSink {
public:
    virtual ~IOutputSink() = default;
    virtual void OnStreamBegin(const StreamSummary&) {}
    virtual void OnMessage(const DecodedMessage& msg) = 0;
    virtual void OnStreamEnd(const StreamSummary&) {}
};

struct LoadOptions {
    std::string m_Path;
    std::string m_ForcedType;         // file-type name, empty: choose by extension and probe
    bool m_Decode = true;             // false: index only; true without an output: decode, show nothing
    bool m_RunListeners = true;       // false: no data-state listener takes part
    bool m_WantTitle = true;
    bool m_WantDetail = true;
    bool m_WantRaw = false;
    bool m_RecordWrites = true;
    // The output makes the text of deferred detail fields itself
    // (CZynExpandedMessage::m_DeferDetail): decoders may leave it to it.
    bool m_DeferDetail = false;
    int32_t m_OnlyStream = -1;        // decode only that stream id (-1: all)
    // Sub-streams are made by the reader after a load, from what the load
    // decoded, and a message belongs to one when its decode wrote the
    // sub-stream's value of the discriminator (at index 0). (stream id,
    // attribute) pairs found by an earlier load of the same file: this load
    // keeps every value the attribute is written with in that stream (so a
    // reader's SplitStream sees them all) and counts the messages of each.
    std::vector<std::pair<int32_t, ZynAttrId>> m_Discriminators;
    // Sub-streams found by an earlier load: with m_OnlySubstream, only that
    // sub-stream's parent is decoded and only its messages are output, under its id.
    std::vector<SubstreamSummary> m_Substreams;
    int32_t m_OnlySubstream = -1;
    const IZydCellRefs_Search* m_Cells = nullptr;
    // Progress in percent; answer true to cancel.
    std::function<bool(int32_t)> m_Progress;
};

struct LoadResult {
    ZysRetc m_Code = 0;               // the reader's load result
    std::string m_Error;              // one line when the load failed or was partial
    std::string m_ReaderName;         // file-type name of the chosen reader
    CZynMilliSecAbsTime m_FileStart;
    std::vector<StreamSummary> m_Streams;
    std::vector<SubstreamSummary> m_Substreams;  // in the order the reader made them
    // What an exact list of sub-streams needs kept: the reader's split
    // requests and the discriminators of the sub-streams it made.
    std::vector<std::pair<int32_t, ZynAttrId>> m_Discriminators;
    // A load that did not decode: the reader looked at the streams' values to
    // make its sub-streams, so only a load that decodes shows them.
    bool m_SubstreamsNeedDecode = false;
    size_t m_Messages = 0;
};

class LoadSession : public IZynLoadContext {
public:
    LoadSession(LoadOptions options, IOutputSink* output);
    ~LoadSession() override;

    // Chooses the reader and loads the file. A file no reader accepts, a file
    // that cannot be opened or a failed load give a non-zero m_Code and m_Error.
    LoadResult Run();

    // After Run: re-reads message n (from 0, in store order) of a stream (or
    // of a sub-stream's parent, shown under the sub-stream's id) with the
    // reader's ReadMessage and decodes it on the stream's read-only data
    // state, with the decode device that decoded the stream during the load,
    // as the load left it. A stream the load did not decode gets a new device.
    ZysRetc ReDecode(int32_t streamId, size_t n, IOutputSink& output);
    // The texts asked for from now on (a re-decode after a load that built no texts).
    void SetTextWants(bool title, bool detail, bool raw) {
        m_Options.m_WantTitle = title;
        m_Options.m_WantDetail = detail;
        m_Options.m_WantRaw = raw;
    }

    // Chooses the reader for a file: every file type whose extensions hold the
    // file's extension, in registration order, the first whose probe accepts
    // (forced: only that file type). Null with an error line when none accepts.
    static const CDataFileFactory::Registration* ChooseReader(const std::string& path, const std::string& forced,
                                                              std::string& error);

    // IZynLoadContext
    void OnStreamAdded(CZynDataStreamPhysical& stream) override;
    ZysRetc OnMessageAdded(CZynDataStreamPhysical& stream, const CZynMessageIndexEntry& entry,
                           const CZynGenericHsMessage& msg) override;
    ZysRetc OnProgress(int32_t percent) override;
    void OnProgressEnd() override;

    CDataFile* GetDataFile() const { return m_File.get(); }

private:
    struct StreamState;
    StreamState& StateOf(CZynDataStreamPhysical& stream);
    // Decodes one message (and its decode-again slots); false when its result
    // is not kept (a reader's pre-pass).
    bool DecodeOne(CZynDataStreamPhysical& stream, StreamState& st, const CZynMessageIndexEntry& entry,
                   const CZynGenericHsMessage& msg, IOutputSink& out, bool readOnly);
    void FinishStreams();
    StreamSummary Summarise(CZynDataStreamPhysical& stream) const;
    // The summary the output is given for a stream: the sub-stream's when only it is shown.
    StreamSummary SummariseShown(CZynDataStreamPhysical& stream) const;
    bool IsShown(const CZynDataStreamPhysical& stream) const;
    // Counts the sub-stream messages of a decoded slot; false when only a
    // sub-stream is shown and the slot is not one of its messages.
    bool CountSubstreams(const CZynDataStreamPhysical& stream, const DataState& ds);

    LoadOptions m_Options;
    const SubstreamSummary* m_OnlyView = nullptr;  // in m_Options.m_Substreams
    size_t m_OnlyViewMessages = 0;
    // Messages by (stream id, discriminator, value) of m_Options.m_Discriminators.
    std::map<std::tuple<int32_t, ZynAttrId, int64_t>, size_t> m_SubstreamCounts;
    IOutputSink* m_Output;
    CZynRefPtr<CDataFile> m_File;
    // The state StateOf found last, for the stream and host state it found it in.
    const CZynDataStreamPhysical* m_LastStream = nullptr;
    const CZynDataStreamPhysical::HostState* m_LastHostState = nullptr;
    StreamState* m_LastState = nullptr;
    // One expanded message reused from message to message, so its texts keep
    // their capacity (Clear empties them without freeing). A nested decode (a
    // sink that decodes again while it writes) gets one of its own.
    CZynExpandedMessage m_Reused;
    bool m_ReusedBusy = false;
};

}  // namespace veyra
