// Drives the MTR readers directly: a load context that gives every stream its
// own data state and records, for each message handed to a stream, what a
// decode device would see at that moment (including the commit-pass value).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CDataFile.h"
#include "attributes/ZydSharedAttributes.h"
#include "framework/DataState.h"

namespace mtrtest {

struct Seen {
    int32_t stream;
    int64_t position;
    int64_t timeMs;
    int32_t number;
    uint8_t type;
    size_t length;
    int32_t commitPass;  // -1 when no value is held
    std::string bytes;
};

class RecordingContext : public IZynLoadContext {
public:
    void OnStreamAdded(CZynDataStreamPhysical& stream) override {
        auto ds = std::make_unique<veyra::DataState>();
        stream.SetDataState(ds.get());
        m_States.push_back(std::move(ds));
        ++streamsAdded;
    }
    ZysRetc OnMessageAdded(CZynDataStreamPhysical& stream, const CZynMessageIndexEntry& entry,
                           const CZynGenericHsMessage& msg) override {
        int32_t commit = -1;
        if (IZynDataState* ds = stream.GetDataState()) {
            ZynRetVal v;
            if (ds->GetValue(v, ATTR_ID_FILE_DECODE_COMMIT_PASS, 0, ZYN_TIME_STREAM) == ZYS_OK) commit = v.AsInt();
        }
        seen.push_back(Seen{stream.GetId(), entry.m_FilePos, entry.m_RelTimeMs, entry.m_MsgNumber,
                            msg.GetMsgLen() ? msg.GetBuf()[0] : uint8_t(0xFF), msg.GetMsgLen(), commit,
                            std::string(reinterpret_cast<const char*>(msg.GetBuf()), msg.GetMsgLen())});
        return ZYS_OK;
    }
    ZysRetc OnProgress(int32_t percent) override {
        progress.push_back(percent);
        return (cancelAt >= 0 && percent >= cancelAt) ? ZYS_CANCELLED : ZYS_OK;
    }
    void OnProgressEnd() override {}

    std::vector<Seen> seen;
    std::vector<int32_t> progress;
    int cancelAt = -1;
    int streamsAdded = 0;

private:
    std::vector<std::unique_ptr<veyra::DataState>> m_States;
};

// Creates a reader, attaches the context and runs Init.
template <class Reader>
struct Loaded {
    CZynRefPtr<Reader> reader;
    RecordingContext ctx;
    ZysRetc result = 0;

    explicit Loaded(const std::string& path, int cancelAt = -1) : reader(new Reader) {
        ctx.cancelAt = cancelAt;
        reader->SetLoadContext(&ctx);
        result = reader->Init(path.c_str(), "");
    }
    ~Loaded() {
        if (reader) reader->SetLoadContext(nullptr);
    }
};

}  // namespace mtrtest
