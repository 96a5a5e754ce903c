#include "filestream/LoadSession.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <sstream>

#include "CZynDecodeDevice.h"
#include "IZynDataStateListener.h"
#include "IZynSchemaAccessor.h"
#include "zyUtils.h"

namespace veyra {

namespace {

struct HostAttributes {
    ZynAttrId filePos, time, streamStart, deviceType, logfileLabel, commitPass;
    HostAttributes() {
        IZynSchemaAccessor2* s = GetSchemaDefsDynamic();
        filePos = s->GetAttributeId("ATTR_ID_FILE_POS");
        time = s->GetAttributeId("ATTR_ID_TIME");
        streamStart = s->GetAttributeId("ATTR_ID_STREAM_START_ABS_TIME_IN_SECS");
        deviceType = s->GetAttributeId("ATTR_ID_STREAM_DEVICE_TYPE");
        logfileLabel = s->GetAttributeId("ATTR_ID_LOGFILE_LABEL");
        commitPass = s->GetAttributeId("ATTR_ID_FILE_DECODE_COMMIT_PASS");
    }
};

const HostAttributes& HostIds() {
    static const HostAttributes ids;
    return ids;
}

// Decode-again requests followed for one message at the most.
constexpr int kMaxDecodeAgain = 64;

std::string ResultText(ZysRetc r) {
    switch (r) {
        case ZYS_END_OR_LENGTH: return "a record runs past the end of the file";
        case ZYS_CANNOT_OPEN: return "the file cannot be opened or is shorter than its header";
        case ZYS_NO_HEADER: return "the file header is missing or unreadable";
        case ZYS_NO_STREAM: return "no stream found in the file";
        case ZYS_NOT_THIS_FORMAT: return "not of this format, or a bad record";
        case ZYS_STREAM_NOT_CREATED: return "a stream could not be created";
        case ZYS_NO_DATA: return "the file holds no data";
        case ZYS_CANCELLED: return "load cancelled";
        default: return "load failed";
    }
}

// A reader that hands the records over twice marks its first pass with a
// commit-pass value of 0 (a text counts as 0): that pass builds the data
// state, but its results are not kept.
bool InPrePass(const DataState& ds) {
    // Most readers write no commit pass: asked without copying a value out.
    if (!ds.HoldsValue(HostIds().commitPass, 0, ZYN_TIME_STREAM)) return false;
    ZynRetVal pass;
    return ds.GetValue(pass, HostIds().commitPass, 0, ZYN_TIME_STREAM) == ZYS_OK &&
           (pass.m_Type == ZYN_VT_STRING || pass.AsInt64() == 0);
}

// The output of a load that only builds the streams' states.
class NullSink final : public IOutputSink {
public:
    void OnMessage(const DecodedMessage&) override {}
};

}  // namespace

struct LoadSession::StreamState : CZynDataStreamPhysical::HostState {
    DataState m_Ds;
    std::unique_ptr<CZynDecodeDevice> m_Device;
    bool m_Started = false;          // device created (or found missing)
    bool m_ListenersAsked = false;   // listeners asked, at the first message of the committed pass
    std::vector<std::unique_ptr<IZynDataStateListener>> m_Listeners;
    uint64_t m_Flags = 0;
};

LoadSession::LoadSession(LoadOptions options, IOutputSink* output)
    : m_Options(std::move(options)), m_Output(output) {
    if (m_Options.m_OnlySubstream >= 0) {
        for (const SubstreamSummary& v : m_Options.m_Substreams)
            if (v.m_Stream.m_Id == m_Options.m_OnlySubstream) m_OnlyView = &v;
        // Only the parent is decoded; a sub-stream not known decodes nothing.
        m_Options.m_OnlyStream = m_OnlyView ? m_OnlyView->m_ParentId : std::numeric_limits<int32_t>::min();
    }
}

bool LoadSession::IsShown(const CZynDataStreamPhysical& stream) const {
    return m_Options.m_OnlyStream < 0 || m_Options.m_OnlyStream == stream.GetId();
}

StreamSummary LoadSession::SummariseShown(CZynDataStreamPhysical& stream) const {
    StreamSummary s = Summarise(stream);
    if (m_OnlyView) {
        s.m_Id = m_OnlyView->m_Stream.m_Id;
        s.m_Name = m_OnlyView->m_Stream.m_Name;
        s.m_Messages = m_OnlyViewMessages;
    }
    return s;
}

bool LoadSession::CountSubstreams(const CZynDataStreamPhysical& stream, const DataState& ds) {
    ZynRetVal written;
    auto wrote = [&](ZynAttrId id) {
        return ds.GetValueWrittenInThisMessage(written, id, 0) && written.IsNumeric();
    };
    for (const auto& [streamId, id] : m_Options.m_Discriminators)
        if (streamId == stream.GetId() && wrote(id)) ++m_SubstreamCounts[{streamId, id, written.AsInt64()}];
    if (!m_OnlyView) return true;
    if (!wrote(m_OnlyView->m_Discriminator) || written.AsInt64() != m_OnlyView->m_Value) return false;
    ++m_OnlyViewMessages;
    return true;
}

LoadSession::~LoadSession() {
    if (m_File) m_File->SetLoadContext(nullptr);
}

LoadSession::StreamState& LoadSession::StateOf(CZynDataStreamPhysical& stream) {
    // Messages come stream after stream of the same stream: the last answer
    // holds while the stream keeps the host state it was found in.
    if (&stream == m_LastStream && stream.m_HostState.get() == m_LastHostState && m_LastState) return *m_LastState;
    auto* st = dynamic_cast<StreamState*>(stream.m_HostState.get());
    if (!st) {
        auto fresh = std::make_unique<StreamState>();
        st = fresh.get();
        st->m_Ds.SetRecordWrites(m_Options.m_RecordWrites);
        st->m_Flags = stream.GetDeviceTypeInfo().StreamTypeFlags;
        st->m_Ds.SetStreamFlagsSink(&st->m_Flags);
        for (const auto& [streamId, id] : m_Options.m_Discriminators)
            if (streamId == stream.GetId()) st->m_Ds.KeepWrittenValues(id);
        stream.m_HostState = std::move(fresh);
        stream.SetDataState(&st->m_Ds);
    }
    m_LastStream = &stream;
    m_LastHostState = stream.m_HostState.get();
    m_LastState = st;
    return *st;
}

void LoadSession::OnStreamAdded(CZynDataStreamPhysical& stream) {
    StateOf(stream);
    if (m_Output && m_Options.m_Decode && IsShown(stream)) m_Output->OnStreamBegin(SummariseShown(stream));
}

ZysRetc LoadSession::OnMessageAdded(CZynDataStreamPhysical& stream, const CZynMessageIndexEntry& entry,
                                    const CZynGenericHsMessage& msg) {
    StreamState& st = StateOf(stream);
    if (!m_Options.m_Decode) {
        st.m_Ds.ClearWrites();
        return ZYS_OK;
    }
    if (!IsShown(stream)) {
        st.m_Ds.ClearWrites();
        return ZYS_OK;
    }
    if (!st.m_Started) {
        st.m_Started = true;
        const HostAttributes& ids = HostIds();
        DataState& ds = st.m_Ds;
        ds.SetInt64Value(ids.streamStart, stream.GetStreamStartTime().GetSeconds(), 0, ZYN_TIME_STREAM, 0);
        ds.SetIntValue(ids.deviceType, stream.GetDeviceTypeInfo().DeviceTypeCode, 0, ZYN_TIME_STREAM, 0);
        ds.SetStringValue(ids.logfileLabel, std::filesystem::path(m_Options.m_Path).filename().string(), 0,
                          ZYN_TIME_STREAM, 0);
        st.m_Device.reset(GetDecodeDeviceFactory().InstantiateDevice(stream.GetDeviceTypeInfo().DeviceTypeCode,
                                                                     stream.GetDeviceTypeInfo().DeviceSubType, 0));
        if (st.m_Device) {
            try {
                st.m_Device->PrepareDataState(&ds, GetSchemaDefsDynamic(), 0, nullptr);
            } catch (...) {
            }
        }
    }
    // Listeners begin with the committed pass: a reader's pre-pass starts
    // none and gives them no data.
    if (m_Options.m_RunListeners && !st.m_ListenersAsked && !InPrePass(st.m_Ds)) {
        st.m_ListenersAsked = true;
        DataState& ds = st.m_Ds;
        const CListenerFactory& lf = GetListenerFactory();
        for (size_t i = 0; i < lf.GetPrototypes().size(); ++i) {
            std::unique_ptr<IZynDataStateListener> l = lf.CreateInstance(i);
            if (!l) continue;
            try {
                const ListenerRequirements* req = l->GetRequirements(&ds);
                if (!req || !req->m_Active) continue;
                for (const auto& [id, info] : req->m_Discriminators) ds.AddDiscriminator(id);
                if (l->OnBegin(&ds)) st.m_Listeners.push_back(std::move(l));
            } catch (...) {
            }
        }
    }
    static NullSink s_Discard;
    if (!DecodeOne(stream, st, entry, msg, m_Output ? *m_Output : s_Discard, false)) return ZYS_OK;
    for (auto& l : st.m_Listeners) {
        try {
            l->OnNewData(&st.m_Ds);
        } catch (...) {
        }
    }
    return ZYS_OK;
}

bool LoadSession::DecodeOne(CZynDataStreamPhysical& stream, StreamState& st, const CZynMessageIndexEntry& entry,
                            const CZynGenericHsMessage& msg, IOutputSink& out, bool readOnly) {
    const HostAttributes& ids = HostIds();
    DataState& ds = st.m_Ds;
    // In a reader's pre-pass no text is asked for and nothing goes to the output.
    const bool prePass = !readOnly && InPrePass(ds);
    CZynDecodeDevice* device = st.m_Device.get();
    const bool reuse = !m_ReusedBusy;
    std::unique_ptr<CZynExpandedMessage> local;
    if (!reuse) local = std::make_unique<CZynExpandedMessage>();
    CZynExpandedMessage& exp = reuse ? m_Reused : *local;
    struct BusyGuard {
        bool* busy;
        explicit BusyGuard(bool* b) : busy(b) { if (busy) *busy = true; }
        ~BusyGuard() { if (busy) *busy = false; }
        BusyGuard(const BusyGuard&) = delete;
        BusyGuard& operator=(const BusyGuard&) = delete;
    } guard(reuse ? &m_ReusedBusy : nullptr);
    for (int slot = 0; slot <= kMaxDecodeAgain; ++slot) {
        ds.BeginMessage(entry.m_MsgNumber, entry.m_RelTimeMs);
        if (!readOnly) {
            ds.SetInt64Value(ids.filePos, entry.m_FilePos, 0, ZYN_TIME_CURRENT, 0);
            ds.SetInt64Value(ids.time, entry.m_RelTimeMs, 0, ZYN_TIME_CURRENT, 0);
        }
        exp.Clear();
        exp.m_WantTitle = m_Options.m_WantTitle && !prePass;
        exp.m_WantDetail = m_Options.m_WantDetail && !prePass;
        exp.m_WantRaw = m_Options.m_WantRaw && !prePass;
        exp.m_WantExpandedDetail = exp.m_WantDetail;
        exp.m_DeferDetail = m_Options.m_DeferDetail && exp.m_WantDetail;
        exp.m_WantSiteLookup = m_Options.m_Cells != nullptr && !prePass;
        ZysRetc r = ZYS_NOT_HANDLED;
        if (device) {
            auto* cells = const_cast<IZydCellRefs_Search*>(m_Options.m_Cells);
            try {
                device->DecodeMessagePreExec(msg, &ds, exp, cells);
                r = device->DecodeMessage(msg, &ds, exp, cells);
                device->DecodeMessagePostExec(msg, &ds, exp, cells);
            } catch (...) {
                zyAppendF(exp.m_Detail, "The decoder failed on this message.\r\n");
                r = ZYS_NOT_THIS_FORMAT;
            }
        }
        DecodedMessage d;
        d.m_StreamId = stream.GetId();
        d.m_Number = entry.m_MsgNumber;
        d.m_Slot = slot;
        d.m_FilePos = entry.m_FilePos;
        d.m_TimeMs = entry.m_RelTimeMs;
        // A message has a position when its quality says so (100 with one, 0 without).
        d.m_X = entry.m_PosQuality > 0 ? entry.m_PosX : ZYN_NO_POSITION;
        d.m_Y = entry.m_PosQuality > 0 ? entry.m_PosY : ZYN_NO_POSITION;
        if (exp.m_PosX != ZYN_NO_POSITION || exp.m_PosY != ZYN_NO_POSITION) {
            d.m_X = exp.m_PosX;
            d.m_Y = exp.m_PosY;
        }
        d.m_Direction = msg.GetMsgDir();
        d.m_Result = r;
        d.m_NoDevice = device == nullptr;
        d.m_DeviceType = stream.GetDeviceTypeInfo().DeviceTypeCode;
        d.m_Expanded = &exp;
        d.m_Writes = &ds.GetWrites();
        d.m_Raw = &msg;
        // A sub-stream's message belongs to it by what its decode wrote, so a
        // re-decode on the read-only state is shown as it is.
        bool shown = !prePass;
        if (shown && !readOnly && (m_OnlyView || !m_Options.m_Discriminators.empty()))
            shown = CountSubstreams(stream, ds);
        if (m_OnlyView) d.m_StreamId = m_OnlyView->m_Stream.m_Id;
        if (shown) out.OnMessage(d);
        ds.ClearWrites();
        if (r != ZYS_DECODE_AGAIN) break;
    }
    return !prePass;
}

ZysRetc LoadSession::OnProgress(int32_t percent) {
    if (m_Options.m_Progress && m_Options.m_Progress(percent)) return ZYS_CANCELLED;
    return ZYS_OK;
}

void LoadSession::OnProgressEnd() {}

StreamSummary LoadSession::Summarise(CZynDataStreamPhysical& stream) const {
    StreamSummary s;
    s.m_Id = stream.GetId();
    s.m_Name = stream.GetName();
    const CZynDeviceTypeInfo& t = stream.GetDeviceTypeInfo();
    s.m_DeviceType = t.DeviceTypeCode;
    s.m_DeviceName = t.DeviceName;
    s.m_MakerName = t.MakerName;
    CZynDeviceTypeInfo reg;
    s.m_HasDevice = GetDecodeDeviceFactory().GetDeviceTypeInfo(t.DeviceTypeCode, reg) != 0;
    s.m_Messages = stream.GetNumMessages();
    s.m_StartTime = stream.GetStreamStartTime();
    return s;
}

void LoadSession::FinishStreams() {
    if (!m_File) return;
    for (size_t i = 0; i < m_File->GetNumDataStreams(); ++i) {
        CZynDataStreamPhysical* stream = m_File->GetDataStreamAt(i);
        StreamState& st = StateOf(*stream);
        if (st.m_Device) {
            // What the device writes when the stream ends (a last scan, say)
            // is a message of its own, after the stream's last one.
            const std::optional<CZynMessageIndexEntry> last =
                stream->GetNumMessages() > 0 ? stream->GetIndexEntry(stream->GetNumMessages() - 1) : std::nullopt;
            const int32_t number = last ? last->m_MsgNumber + 1 : 0;
            const int64_t timeMs = last ? last->m_RelTimeMs : 0;
            st.m_Ds.ClearWrites();
            st.m_Ds.BeginMessage(number, timeMs);
            try {
                st.m_Device->DoDecodeComplete(&st.m_Ds);
            } catch (...) {
            }
            // A sub-stream shows only the messages of its value: not this one.
            if (!st.m_Ds.GetWrites().empty() && m_Output && m_Options.m_Decode && IsShown(*stream) && !m_OnlyView) {
                CZynExpandedMessage exp;
                exp.m_Title = "End of stream";
                DecodedMessage d;
                d.m_StreamId = stream->GetId();
                d.m_Number = number;
                d.m_FilePos = last ? last->m_FilePos : 0;
                d.m_TimeMs = timeMs;
                d.m_Expanded = &exp;
                d.m_Writes = &st.m_Ds.GetWrites();
                m_Output->OnMessage(d);
            }
            st.m_Ds.ClearWrites();
        }
        for (auto& l : st.m_Listeners) {
            try {
                l->OnAfterLastMessage(&st.m_Ds);
                l->OnEnd(&st.m_Ds);
            } catch (...) {
            }
        }
        st.m_Listeners.clear();
        if (m_Output && m_Options.m_Decode && IsShown(*stream)) m_Output->OnStreamEnd(SummariseShown(*stream));
    }
}

const CDataFileFactory::Registration* LoadSession::ChooseReader(const std::string& path, const std::string& forced,
                                                               std::string& error) {
    const CDataFileFactory& f = GetDataFileFactory();
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    std::vector<const CDataFileFactory::Registration*> candidates =
        forced.empty() ? f.FindByExtension(ext) : f.FindByName(forced);
    if (candidates.empty()) {
        std::ostringstream os;
        if (!forced.empty()) {
            os << "no file type named \"" << forced << "\"";
        } else {
            os << "no reader for the extension \"" << (ext.empty() ? "" : "." + ext) << "\"; extensions known:";
            // Each extension once (in the order first registered): several
            // readers may share one, and extensions match whatever their case.
            std::vector<std::string> shown;
            for (const auto& r : f.GetRegistrations())
                for (const auto& e : r.m_Extensions) {
                    const std::string key = zytoupper(e);
                    if (std::find(shown.begin(), shown.end(), key) != shown.end()) continue;
                    shown.push_back(key);
                    os << " ." << e;
                }
            if (shown.empty()) os << " none";
        }
        error = os.str();
        return nullptr;
    }
    std::ostringstream tried;
    for (const CDataFileFactory::Registration* reg : candidates) {
        CDataFile* raw = reg->m_Create ? reg->m_Create() : nullptr;
        if (!raw) continue;
        CZynRefPtr<CDataFile> probe(raw);
        ZysRetc r;
        try {
            r = probe->DataFileInit(path.c_str(), "");
        } catch (...) {
            r = ZYS_NOT_THIS_FORMAT;
        }
        if (r == ZYS_OK) return reg;
        if (r == ZYS_CANNOT_OPEN) {
            error = "the file cannot be opened";
            return nullptr;
        }
        tried << (tried.tellp() > 0 ? "; " : "") << "\"" << reg->m_Name << "\" (" << r << ")";
    }
    error = "no reader accepts the file (extension \"." + ext + "\"; tried " + tried.str() + ")";
    return nullptr;
}

LoadResult LoadSession::Run() {
    LoadResult res;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(m_Options.m_Path, ec)) {
        res.m_Code = ZYS_CANNOT_OPEN;
        res.m_Error = std::filesystem::exists(m_Options.m_Path, ec) ? "not a regular file" : "no such file";
        return res;
    }
    const CDataFileFactory::Registration* reg = ChooseReader(m_Options.m_Path, m_Options.m_ForcedType, res.m_Error);
    if (!reg) {
        res.m_Code = res.m_Error == "the file cannot be opened" ? ZYS_CANNOT_OPEN : ZYS_NOT_THIS_FORMAT;
        return res;
    }
    res.m_ReaderName = reg->m_Name;
    CDataFile* raw = reg->m_Create();
    if (!raw) {
        res.m_Code = ZYS_STREAM_NOT_CREATED;
        res.m_Error = "the reader could not be created";
        return res;
    }
    m_File = CZynRefPtr<CDataFile>(raw);
    m_File->SetLoadContext(this);
    ZysRetc r;
    try {
        r = m_File->Init(m_Options.m_Path.c_str(), "");
        if (r == ZYS_OK) {
            for (size_t i = 0; i < m_File->GetNumDataStreams(); ++i) StateOf(*m_File->GetDataStreamAt(i)).m_Ds.ResetConsulted();
            r = m_File->CreateScannerSubstreams();
            if (!m_Options.m_Decode)
                for (size_t i = 0; i < m_File->GetNumDataStreams(); ++i)
                    if (StateOf(*m_File->GetDataStreamAt(i)).m_Ds.WasConsulted()) res.m_SubstreamsNeedDecode = true;
        }
    } catch (...) {
        r = ZYS_NOT_THIS_FORMAT;
    }
    m_File->TerminateProgressBar();
    FinishStreams();
    res.m_Code = (r == ZYS_NO_MORE_MESSAGES) ? ZYS_OK : r;
    res.m_FileStart = m_File->GetFileStartTime();
    for (size_t i = 0; i < m_File->GetNumDataStreams(); ++i) {
        res.m_Streams.push_back(Summarise(*m_File->GetDataStreamAt(i)));
        res.m_Messages += res.m_Streams.back().m_Messages;
    }
    for (size_t i = 0; i < m_File->GetNumSubstreams(); ++i) {
        CZynDataStreamPhysical* sub = m_File->GetSubstreamAt(i);
        CZynDataStreamPhysical* parent = m_File->GetDataStream(sub->m_ParentId);
        if (!parent) continue;
        SubstreamSummary v;
        v.m_Stream = Summarise(*parent);
        v.m_Stream.m_Id = sub->GetId();
        v.m_Stream.m_Name = sub->GetName();
        v.m_Stream.m_Messages = 0;
        v.m_ParentId = sub->m_ParentId;
        v.m_Discriminator = sub->m_SubstreamDiscriminator;
        v.m_Value = sub->m_SubstreamValue;
        const std::pair<int32_t, ZynAttrId> disc(v.m_ParentId, v.m_Discriminator);
        if (std::find(m_Options.m_Discriminators.begin(), m_Options.m_Discriminators.end(), disc) !=
            m_Options.m_Discriminators.end()) {
            auto it = m_SubstreamCounts.find({v.m_ParentId, v.m_Discriminator, v.m_Value});
            v.m_Stream.m_Messages = it == m_SubstreamCounts.end() ? 0 : it->second;
            v.m_Counted = true;
        }
        if (std::find(res.m_Discriminators.begin(), res.m_Discriminators.end(), disc) == res.m_Discriminators.end())
            res.m_Discriminators.push_back(disc);
        res.m_Substreams.push_back(std::move(v));
    }
    for (const auto& request : m_File->GetSplitRequests())
        if (std::find(res.m_Discriminators.begin(), res.m_Discriminators.end(), request) == res.m_Discriminators.end())
            res.m_Discriminators.push_back(request);
    if (res.m_Code != ZYS_OK) {
        std::ostringstream os;
        os << ResultText(res.m_Code) << " (code " << res.m_Code << ") after " << res.m_Messages
           << " messages, near offset " << m_File->GetFile().Tell();
        res.m_Error = os.str();
    }
    return res;
}

ZysRetc LoadSession::ReDecode(int32_t streamId, size_t n, IOutputSink& output) {
    if (!m_File) return ZYS_NO_STREAM;
    CZynDataStreamPhysical* stream = m_File->GetDataStream(streamId);
    CZynDataStreamPhysical* sub = stream ? nullptr : m_File->GetSubstream(streamId);
    if (sub) stream = m_File->GetDataStream(sub->m_ParentId);
    if (!stream) return ZYS_NO_STREAM;
    const std::optional<CZynMessageIndexEntry> e = stream->GetIndexEntry(n);
    if (!e) return ZYS_NO_DATA;
    const CZynMessageIndexEntry entry = *e;
    CZynGenericHsMessage msg;
    CZynMilliSecAbsTime abs = CZynMilliSecAbsTime::FromMs(stream->GetStreamStartTime().GetMs() + entry.m_RelTimeMs);
    ZysRetc r;
    try {
        r = m_File->ReadMessage(msg, entry.m_FilePos, entry.m_MsgNumber, abs, entry.m_RelTimeMs, entry.m_PosX,
                                entry.m_PosY, false);
    } catch (...) {
        r = ZYS_NOT_THIS_FORMAT;
    }
    if (r != ZYS_OK) return r;
    msg.m_MsgNumber = entry.m_MsgNumber;
    msg.m_RelTimeMs = entry.m_RelTimeMs;
    StreamState& st = StateOf(*stream);
    st.m_Ds.SetReadOnly(true);
    // The device that decoded the stream, as the load left it (its settings
    // and the tables earlier records filled); a stream the load never decoded
    // gets a new one for this message only.
    std::unique_ptr<CZynDecodeDevice> fresh;
    if (!st.m_Started) {
        fresh.reset(GetDecodeDeviceFactory().InstantiateDevice(stream->GetDeviceTypeInfo().DeviceTypeCode,
                                                               stream->GetDeviceTypeInfo().DeviceSubType, 0));
        if (fresh) {
            try {
                fresh->PrepareDataState(&st.m_Ds, GetSchemaDefsDynamic(), 0, nullptr);
            } catch (...) {
            }
        }
        st.m_Device = std::move(fresh);
    }
    const SubstreamSummary* savedView = m_OnlyView;
    SubstreamSummary shownAs;
    if (sub) {
        shownAs.m_Stream.m_Id = sub->GetId();
        m_OnlyView = &shownAs;
    }
    DecodeOne(*stream, st, entry, msg, output, true);
    m_OnlyView = savedView;
    st.m_Ds.SetReadOnly(false);
    if (!st.m_Started) st.m_Device.reset();
    return ZYS_OK;
}

}  // namespace veyra
