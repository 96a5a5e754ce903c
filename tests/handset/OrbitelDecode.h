// Drives one Orbitel/Sagem decode device line by line with its own data state
// and keeps what each line gave.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "IZynSchemaAccessor.h"
#include "attributes/ZydSharedAttributes.h"
#include "framework/DataState.h"
#include "handset/CZynDecodeHsGSMOrbitel.h"

namespace orbtest {

struct Decoded {
    ZysRetc result = 0;
    int32_t msgClass = 0;
    std::string title, detail, raw;
    std::map<std::string, std::string> writes;  // "NAME[index]" (+"@0" at time 0) -> value or "(cleared)"
    std::vector<std::pair<std::string, std::string>> elems;
    bool Wrote(const std::string& key) const { return writes.count(key) != 0; }
    std::string Get(const std::string& key) const {
        auto it = writes.find(key);
        return it == writes.end() ? std::string("(none)") : it->second;
    }
    bool DetailHas(const std::string& part) const { return detail.find(part) != std::string::npos; }
};

class OrbitelDevice {
public:
    explicit OrbitelDevice(int16_t type = 83) {
        m_Device.reset(static_cast<CZynDecodeHsGSMOrbitel*>(GetDecodeDeviceFactory().InstantiateDevice(type, 0, 0)));
    }
    CZynDecodeHsGSMOrbitel* Device() const { return m_Device.get(); }
    veyra::DataState& Ds() { return m_Ds; }

    // Starts the next message; writes of the messages before become "last values".
    void Next() {
        ++m_Number;
        m_Ds.BeginMessage(m_Number, 1000L * m_Number);
    }
    // Leaves a handset mode from a record before the next one.
    void HoldHandsetMode(int mode) {
        Next();
        m_Ds.SetIntValue(ATTR_ID_HANDSETMODE, mode, 0, ZYN_TIME_CURRENT, 0);
    }
    void HoldServingBcch(int bcch) {
        Next();
        m_Ds.SetUShortValue(ATTR_ID_GSM_SERVBCCH, static_cast<uint16_t>(bcch), 0, ZYN_TIME_CURRENT, 0);
    }

    // One line (with its NUL, as the readers hand it over unless withNul is false).
    Decoded Decode(const std::string& line, bool withNul = true, bool wantText = true) {
        Next();
        m_Ds.ClearWrites();
        CZynGenericHsMessage msg;
        msg.SetContent(line.data(), line.size() + (withNul ? 1 : 0));
        CZynExpandedMessage exp;
        exp.m_WantTitle = exp.m_WantDetail = exp.m_WantRaw = wantText;
        Decoded d;
        d.result = m_Device->DecodeMessage(msg, &m_Ds, exp, nullptr);
        d.msgClass = exp.m_MsgClass;
        d.title = exp.m_Title;
        d.detail = exp.m_Detail;
        d.raw = exp.m_Raw;
        d.elems = exp.m_Elems;
        for (const auto& w : m_Ds.GetWrites()) {
            const std::string key = GetSchemaDefsDynamic()->GetAttributeName(w.m_Id) + "[" +
                                    std::to_string(w.m_Index) + "]" + (w.m_StreamLevel ? "@0" : "");
            d.writes[key] = w.m_Cleared ? "(cleared)" : w.m_Value.AsString();
        }
        return d;
    }

private:
    std::unique_ptr<CZynDecodeHsGSMOrbitel> m_Device;
    veyra::DataState m_Ds;
    int32_t m_Number = 0;
};

}  // namespace orbtest
