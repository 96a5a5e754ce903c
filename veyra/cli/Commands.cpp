#include "cli/Commands.h"

#include <cinttypes>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "CDataFile.h"
#include "CZynDecodeDevice.h"
#include "CZynExpandedMessage.h"
#include "IZynDataStateListener.h"
#include "IZynSchemaAccessor.h"
#include "cli/Output.h"
#include "cli/ParallelSink.h"
#include "cli/Terminal.h"
#include "filestream/LoadSession.h"

namespace veyra::cli {

namespace {

constexpr size_t kOutBufferSize = size_t(4) << 20;

std::function<bool(int32_t)> ProgressCallback() {
    if (!Progress().Enabled()) return nullptr;
    return [](int32_t percent) {
        Progress().Update(percent);
        return false;
    };
}

// The load's error line: the session ends it with "near offset N", which
// goes into the location part.
void ReportLoadError(const LoadResult& r, const std::string& file) {
    std::string what = r.m_Error;
    std::string where;
    if (what.empty()) what = zyFormat("load failed (code %" PRId32 ")", r.m_Code);
    const std::string marker = " near offset ";
    const size_t pos = what.rfind(marker);
    if (pos != std::string::npos) {
        where = "offset " + what.substr(pos + marker.size());
        what.erase(pos);
        while (!what.empty() && (what.back() == ',' || what.back() == ' ')) what.pop_back();
    }
    ReportError(what, file, where);
}

const StreamSummary* FindStream(const LoadResult& r, int32_t id) {
    for (const StreamSummary& s : r.m_Streams)
        if (s.m_Id == id) return &s;
    return nullptr;
}

const SubstreamSummary* FindSubstream(const LoadResult& r, int32_t id) {
    for (const SubstreamSummary& s : r.m_Substreams)
        if (s.m_Stream.m_Id == id) return &s;
    return nullptr;
}

void ReportNoStream(const LoadResult& r, int32_t id, const std::string& file) {
    std::string known;
    for (const StreamSummary& s : r.m_Streams) {
        if (!known.empty()) known += ' ';
        known += std::to_string(s.m_Id);
    }
    for (const SubstreamSummary& s : r.m_Substreams) known += " " + std::to_string(s.m_Stream.m_Id);
    ReportError(zyFormat("no stream %" PRId32 " in the file (streams: %s)", id, known.empty() ? "none" : known.c_str()),
                file);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

LoadOptions BaseOptions(const DecodeArgs& a) {
    LoadOptions o;
    o.m_Path = a.m_File;
    o.m_ForcedType = a.m_ForcedType;
    o.m_OnlyStream = a.m_Stream;
    o.m_Cells = a.m_Cells;
    o.m_Progress = ProgressCallback();
    return o;
}

// A load that decodes to build the streams' states (decode devices, data
// states, sub-streams) and shows nothing: no texts, no list of attribute
// writes, no listener.
LoadOptions SilentOptions(const std::string& file, const std::string& forcedType) {
    LoadOptions o;
    o.m_Path = file;
    o.m_ForcedType = forcedType;
    o.m_WantTitle = false;
    o.m_WantDetail = false;
    o.m_WantRaw = false;
    o.m_RecordWrites = false;
    o.m_RunListeners = false;
    o.m_Progress = ProgressCallback();
    return o;
}

// The sub-streams of a file and their messages. A reader makes them after a
// load, from the values the load left; a second load, which keeps every value
// of the attributes they are made by, gives them all and counts their messages.
LoadResult FindSubstreams(const std::string& file, const std::string& forcedType) {
    LoadResult r;
    {
        LoadSession session(SilentOptions(file, forcedType), nullptr);
        r = session.Run();
        Progress().Erase();
    }
    if (r.m_Code != ZYS_OK || r.m_Discriminators.empty()) return r;
    LoadOptions o = SilentOptions(file, forcedType);
    o.m_Discriminators = r.m_Discriminators;
    LoadSession session(o, nullptr);
    r = session.Run();
    Progress().Erase();
    return r;
}

// The message numbers a load shows.
class NumberSink : public IOutputSink {
public:
    void OnMessage(const DecodedMessage& msg) override { m_Numbers.insert(msg.m_Number); }
    std::set<int32_t> m_Numbers;
};

// Re-decodes one stored message of a stream (or of a sub-stream) with the
// stream's decode device as the load of the file left it.
int DecodeSingleMessage(const DecodeArgs& a, OutBuffer& out, AttrNames& names) {
    LoadOptions o = SilentOptions(a.m_File, a.m_ForcedType);
    o.m_OnlyStream = a.m_Stream;
    o.m_Cells = a.m_Cells;
    auto session = std::make_unique<LoadSession>(o, nullptr);
    LoadResult r = session->Run();
    Progress().Erase();
    if (r.m_ReaderName.empty()) {  // no reader: nothing was loaded
        ReportLoadError(r, a.m_File);
        return kExitFailure;
    }
    CZynDataStreamPhysical* stream = session->GetDataFile() ? session->GetDataFile()->GetDataStream(a.m_Stream) : nullptr;
    std::set<int32_t> members;  // of a sub-stream: its message numbers
    bool isSubstream = false;
    if (!stream) {
        const LoadResult found = FindSubstreams(a.m_File, a.m_ForcedType);
        if (const SubstreamSummary* sub = FindSubstream(found, a.m_Stream)) {
            isSubstream = true;
            LoadOptions v = SilentOptions(a.m_File, a.m_ForcedType);
            v.m_Cells = a.m_Cells;
            v.m_Substreams = found.m_Substreams;
            v.m_OnlySubstream = a.m_Stream;
            NumberSink numbers;
            session = std::make_unique<LoadSession>(v, &numbers);
            r = session->Run();
            Progress().Erase();
            members = std::move(numbers.m_Numbers);
            stream = session->GetDataFile() ? session->GetDataFile()->GetDataStream(sub->m_ParentId) : nullptr;
        } else {
            r.m_Substreams = found.m_Substreams;
        }
    }
    if (!stream) {
        if (r.m_Code != ZYS_OK) ReportLoadError(r, a.m_File);
        else ReportNoStream(r, a.m_Stream, a.m_File);
        return kExitFailure;
    }
    size_t n = 0;
    bool found = false;
    if (!isSubstream || members.count(static_cast<int32_t>(a.m_Message))) {
        for (; n < stream->GetNumMessages(); ++n) {
            if (stream->GetIndexEntry(n)->m_MsgNumber == a.m_Message) {
                found = true;
                break;
            }
        }
    }
    if (!found) {
        if (r.m_Code != ZYS_OK) ReportLoadError(r, a.m_File);
        else ReportError(zyFormat("stream %" PRId32 " has no message #%" PRId64, a.m_Stream, a.m_Message), a.m_File);
        return kExitFailure;
    }
    const int64_t filePos = stream->GetIndexEntry(n)->m_FilePos;
    session->SetTextWants(true, !a.m_NoDetail && a.m_Format != "csv", a.m_Raw && a.m_Format != "csv");
    ZysRetc rc;
    if (a.m_Format == "csv") {
        CsvColumnSink columns;
        rc = session->ReDecode(a.m_Stream, n, columns);
        if (rc == ZYS_OK) {
            CsvFormatter csv(columns.Columns(names));
            csv.AppendHeading(out.Text());
            FormattingSink sink(out, names, csv);
            rc = session->ReDecode(a.m_Stream, n, sink);
        }
    } else if (a.m_Format == "jsonl") {
        JsonlFormatter jsonl(a.m_Raw);
        FormattingSink sink(out, names, jsonl);
        rc = session->ReDecode(a.m_Stream, n, sink);
    } else {
        TextFormatter text(TextOptions{!a.m_NoDetail, a.m_Raw});
        FormattingSink sink(out, names, text);
        rc = session->ReDecode(a.m_Stream, n, sink);
    }
    out.Flush();
    if (rc != ZYS_OK) {
        ReportError(zyFormat("cannot read message #%" PRId64 " of stream %" PRId32 " again (code %" PRId32 ")",
                             a.m_Message, a.m_Stream, rc),
                    a.m_File, "offset " + std::to_string(filePos));
        return kExitFailure;
    }
    if (r.m_Code != ZYS_OK) {
        ReportLoadError(r, a.m_File);
        return kExitFailure;
    }
    return kExitOk;
}

// Loads and decodes with the output formatted on a pool of threads (or, with
// one thread, on the decode thread); the output is complete on return.
LoadResult DecodeThrough(const LoadOptions& o, OutBuffer& out, AttrNames& names, const IMessageFormatter& formatter,
                         int threads) {
    if (threads <= 0) threads = DefaultFormattingThreads();
    if (threads == 1) {
        FormattingSink sink(out, names, formatter);
        LoadSession session(o, &sink);
        return session.Run();
    }
    ParallelFormattingSink sink(out, names, formatter, threads);
    LoadOptions deferred = o;
    deferred.m_DeferDetail = true;  // the formatting threads make the text of deferred fields
    LoadSession session(deferred, &sink);
    LoadResult r = session.Run();
    sink.Finish();
    return r;
}

// Decodes the file, or one stream, or one of the sub-streams given, to the output.
LoadResult DecodeToOutput(const DecodeArgs& a, OutBuffer& out, AttrNames& names,
                          const std::vector<SubstreamSummary>& substreams, int32_t onlySubstream) {
    auto options = [&]() {
        LoadOptions o = BaseOptions(a);
        o.m_Substreams = substreams;
        o.m_OnlySubstream = onlySubstream;
        return o;
    };
    LoadResult r;
    if (a.m_Format == "csv") {
        // The columns must be known before the first row: a first pass
        // without texts gathers every attribute written.
        LoadOptions first = options();
        first.m_WantTitle = false;
        first.m_WantDetail = false;
        first.m_WantRaw = false;
        first.m_RunListeners = false;
        CsvColumnSink columns;
        {
            LoadSession session(first, &columns);
            r = session.Run();
        }
        Progress().Erase();
        if (r.m_Code != ZYS_OK && r.m_Messages == 0) return r;
        if (a.m_Stream >= 0 && onlySubstream < 0 && !FindStream(r, a.m_Stream)) return r;
        LoadOptions second = options();
        second.m_WantDetail = false;
        second.m_WantRaw = false;
        CsvFormatter csv(columns.Columns(names));
        csv.AppendHeading(out.Text());
        r = DecodeThrough(second, out, names, csv, a.m_Threads);
    } else {
        LoadOptions o = options();
        o.m_WantDetail = !a.m_NoDetail;
        o.m_WantRaw = a.m_Raw;
        const bool jsonl = a.m_Format == "jsonl";
        o.m_RecordWrites = jsonl || !a.m_NoDetail;
        std::unique_ptr<IMessageFormatter> formatter;
        if (jsonl)
            formatter = std::make_unique<JsonlFormatter>(a.m_Raw);
        else
            formatter = std::make_unique<TextFormatter>(TextOptions{!a.m_NoDetail, a.m_Raw});
        r = DecodeThrough(o, out, names, *formatter, a.m_Threads);
    }
    Progress().Erase();
    return r;
}

}  // namespace

bool CheckInputFile(const std::string& path, const std::string& what) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(st)) {
        ReportError("no such " + what, path);
        return false;
    }
    if (!std::filesystem::is_regular_file(st)) {
        ReportError(what + " is not a regular file", path);
        return false;
    }
    return true;
}

int RunTypes() {
    OutBuffer out(1, kOutBufferSize);
    std::string& o = out.Text();

    const auto& files = GetDataFileFactory().GetRegistrations();
    zyAppendF(o, "File types (%zu):\n", files.size());
    for (const CDataFileFactory::Registration& r : files) {
        std::string exts;
        for (const std::string& e : r.m_Extensions) exts += (exts.empty() ? "" : " ") + e;
        zyAppendF(o, "  %s  extensions: %s  flags: 0x%" PRIx64 "\n", r.m_Name.c_str(),
                  exts.empty() ? "(none)" : exts.c_str(), r.m_Flags);
    }
    if (files.empty()) o += "  (none)\n";

    const auto& devices = GetDecodeDeviceFactory().GetRegistrations();
    zyAppendF(o, "Device types (%zu):\n", devices.size());
    for (const CZynDecodeDeviceFactory::Registration& r : devices) {
        const CZynDeviceTypeInfo& t = r.m_Info;
        zyAppendF(o, "  %d  %s  maker: %s  technology: %d  stream flags: 0x%" PRIx64 "\n",
                  static_cast<int>(t.DeviceTypeCode), t.DeviceName.c_str(), t.MakerName.c_str(),
                  static_cast<int>(t.TechnologyCode), t.StreamTypeFlags);
    }
    if (devices.empty()) o += "  (none)\n";

    const auto& listeners = GetListenerFactory().GetPrototypes();
    zyAppendF(o, "Listeners (%zu):\n", listeners.size());
    for (const IZynDataStateListener* l : listeners) {
        const std::string& name = l->GetFactoryClassName();
        zyAppendF(o, "  %s\n", name.empty() ? "(unnamed)" : name.c_str());
    }
    if (listeners.empty()) o += "  (none)\n";

    out.Flush();
    if (out.Failed()) {
        ReportError("cannot write the output");
        return kExitFailure;
    }
    return kExitOk;
}

int RunInfo(const std::string& file, const std::string& forcedType) {
    // The readers alone; the file is decoded only when its reader makes
    // sub-streams from the decoded values.
    LoadOptions o = SilentOptions(file, forcedType);
    o.m_Decode = false;
    LoadResult r;
    {
        LoadSession session(o, nullptr);
        r = session.Run();
        Progress().Erase();
    }
    if (r.m_Code == ZYS_OK && r.m_SubstreamsNeedDecode) r = FindSubstreams(file, forcedType);

    OutBuffer out(1, kOutBufferSize);
    if (!r.m_ReaderName.empty()) {
        std::string& t = out.Text();
        zyAppendF(t, "file: %s\n", file.c_str());
        zyAppendF(t, "reader: %s\n", r.m_ReaderName.c_str());
        zyAppendF(t, "start: %s\n", r.m_FileStart.IsValid() ? r.m_FileStart.GetAbsDateTimeStr().c_str() : "unknown");
        zyAppendF(t, "messages: %zu\n", r.m_Messages);
        zyAppendF(t, "streams: %zu\n", r.m_Streams.size());
        for (const StreamSummary& s : r.m_Streams) {
            zyAppendF(t, "  stream %" PRId32 ": device type %d, device %s, maker %s, name %s, %zu message%s%s\n", s.m_Id,
                      static_cast<int>(s.m_DeviceType), Quoted(s.m_DeviceName).c_str(), Quoted(s.m_MakerName).c_str(),
                      Quoted(s.m_Name).c_str(), s.m_Messages, s.m_Messages == 1 ? "" : "s",
                      s.m_HasDevice ? "" : ", no decode device");
            for (const SubstreamSummary& sub : r.m_Substreams) {
                if (sub.m_ParentId != s.m_Id) continue;
                const std::string attr = GetSchemaDefsDynamic()->GetAttributeName(sub.m_Discriminator);
                zyAppendF(t, "    sub-stream %" PRId32 ": name %s, selects %s = %" PRId64, sub.m_Stream.m_Id,
                          Quoted(sub.m_Stream.m_Name).c_str(), attr.c_str(), sub.m_Value);
                if (sub.m_Counted)
                    zyAppendF(t, ", %zu message%s", sub.m_Stream.m_Messages, sub.m_Stream.m_Messages == 1 ? "" : "s");
                t += '\n';
            }
        }
    }
    out.Flush();
    if (r.m_Code != ZYS_OK) {
        ReportLoadError(r, file);
        return kExitFailure;
    }
    if (out.Failed()) {
        ReportError("cannot write the output");
        return kExitFailure;
    }
    return kExitOk;
}

int RunDecode(const DecodeArgs& a) {
    OutBuffer out(1, kOutBufferSize);
    AttrNames names;
    if (a.m_Message >= 0 && a.m_Stream >= 0) return DecodeSingleMessage(a, out, names);

    LoadResult r = DecodeToOutput(a, out, names, {}, -1);
    if (a.m_Format == "csv" && r.m_Code != ZYS_OK && r.m_Messages == 0) {
        ReportLoadError(r, a.m_File);
        return kExitFailure;
    }
    if (a.m_Stream >= 0 && !FindStream(r, a.m_Stream) && !r.m_ReaderName.empty()) {
        // Not a stream of the file: perhaps one of its sub-streams.
        const LoadResult found = FindSubstreams(a.m_File, a.m_ForcedType);
        if (FindSubstream(found, a.m_Stream)) {
            r = DecodeToOutput(a, out, names, found.m_Substreams, a.m_Stream);
        } else {
            r.m_Substreams = found.m_Substreams;
            if (r.m_Code == ZYS_OK) {
                out.Flush();
                ReportNoStream(r, a.m_Stream, a.m_File);
                return kExitFailure;
            }
        }
    }
    out.Flush();
    if (r.m_Code != ZYS_OK) {
        ReportLoadError(r, a.m_File);
        return kExitFailure;
    }
    if (out.Failed()) {
        ReportError("cannot write the output");
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace veyra::cli
