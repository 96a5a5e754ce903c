// Loads a log through the host's load engine and keeps what came out.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "IZynSchemaAccessor.h"
#include "filestream/LoadSession.h"

namespace zktest {

struct Message {
    int32_t stream = 0, number = 0;
    int64_t timeMs = 0;
    double x = 0, y = 0;
    int32_t msgCode = 0;
    bool noDevice = false;
    int32_t msgClass = 0;
    std::string title, detail, raw;
    std::map<std::string, std::string> writes;  // "NAME[index]" -> value
    bool Wrote(const std::string& key) const { return writes.count(key) != 0; }
    std::string Get(const std::string& key) const {
        auto it = writes.find(key);
        return it == writes.end() ? std::string("(none)") : it->second;
    }
};

class Capture : public veyra::IOutputSink {
public:
    void OnMessage(const veyra::DecodedMessage& m) override {
        Message c;
        c.stream = m.m_StreamId;
        c.number = m.m_Number;
        c.timeMs = m.m_TimeMs;
        c.x = m.m_X;
        c.y = m.m_Y;
        c.msgCode = m.m_Raw ? m.m_Raw->m_MsgCode : 0;
        c.noDevice = m.m_NoDevice;
        c.msgClass = m.m_Expanded->m_MsgClass;
        c.title = m.m_Expanded->m_Title;
        c.detail = m.m_Expanded->m_Detail;
        c.raw = m.m_Expanded->m_Raw;
        for (const auto& w : *m.m_Writes) {
            if (w.m_StreamLevel) continue;
            const std::string key =
                GetSchemaDefsDynamic()->GetAttributeName(w.m_Id) + "[" + std::to_string(w.m_Index) + "]";
            c.writes[key] = w.m_Cleared ? "(cleared)" : w.m_Value.AsString();
        }
        msgs.push_back(std::move(c));
    }
    std::vector<Message> msgs;
};

inline veyra::LoadResult Load(const std::string& path, Capture& cap, bool raw = false) {
    veyra::LoadOptions o;
    o.m_Path = path;
    o.m_WantRaw = raw;
    veyra::LoadSession s(o, &cap);
    return s.Run();
}

}  // namespace zktest
