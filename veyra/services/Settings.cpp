#include "services/Settings.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace {

using Section = std::unordered_map<std::string, ZynVariant>;
using SettingsMap = std::unordered_map<std::string, Section>;

class SettingsStore final : public IZyaObjectPropertiesConnectedAccessor {
public:
    bool GetPropertyValue(const std::string& section, const std::string& key, ZynVariant& value) const override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto s = m_Settings.find(section);
        if (s == m_Settings.end()) return false;
        auto k = s->second.find(key);
        if (k == s->second.end()) return false;
        value = k->second;
        return true;
    }

    void Replace(SettingsMap settings) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Settings.swap(settings);
    }

    void Set(const std::string& section, const std::string& key, const ZynVariant& value) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (std::holds_alternative<std::monostate>(value)) {
            auto s = m_Settings.find(section);
            if (s == m_Settings.end()) return;
            s->second.erase(key);
            if (s->second.empty()) m_Settings.erase(s);
            return;
        }
        m_Settings[section][key] = value;
    }

private:
    mutable std::mutex m_Mutex;
    SettingsMap m_Settings;
};

SettingsStore& Store() {
    static SettingsStore* store = new SettingsStore;  // never destroyed
    return *store;
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

const char* KindOf(const nlohmann::json& v) {
    if (v.is_null()) return "null";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    return "not a value";
}

// Trims blanks around a text.
std::string Trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool TextToDouble(const std::string& text, double& out) {
    const std::string t = Trimmed(text);
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

bool TextToInt64(const std::string& text, int64_t& out) {
    const std::string t = Trimmed(text);
    if (t.empty()) return false;
    const char* begin = t.c_str() + (t[0] == '+' ? 1 : 0);
    const char* end = t.c_str() + t.size();
    int64_t v = 0;
    const auto r = std::from_chars(begin, end, v);
    if (r.ec == std::errc() && r.ptr == end) {
        out = v;
        return true;
    }
    return false;
}

bool DoubleToInt64(double d, int64_t& out) {
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return false;
    out = static_cast<int64_t>(d);
    return true;
}

}  // namespace

IZyaObjectPropertiesConnectedAccessor* GetObjectProperties() { return &Store(); }

namespace veyra {

bool LoadSettingsFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the settings file (" + path + ")";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read the settings file (" + path + ")";
        return false;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at ...": the tag says nothing to a user.
        const size_t tag = what.find("] ");
        if (tag != std::string::npos && what.rfind("[json.exception.", 0) == 0) what.erase(0, tag + 2);
        error = OneLine("settings file is not valid JSON at byte " + std::to_string(e.byte) + ": " + what + " (" +
                        path + ")");
        return false;
    }
    if (!doc.is_object()) {
        error = "settings file must hold a JSON object of sections (" + path + ")";
        return false;
    }
    SettingsMap settings;
    for (auto s = doc.begin(); s != doc.end(); ++s) {
        if (!s->is_object()) {
            error = OneLine("settings section \"" + s.key() + "\" is not an object (" + path + ")");
            return false;
        }
        Section& section = settings[s.key()];
        for (auto k = s->begin(); k != s->end(); ++k) {
            const nlohmann::json& v = *k;
            ZynVariant value;
            if (v.is_boolean()) {
                value = v.get<bool>();
            } else if (v.is_number_integer() && !v.is_number_unsigned()) {
                value = v.get<int64_t>();
            } else if (v.is_number_unsigned()) {
                const uint64_t u = v.get<uint64_t>();
                if (u <= static_cast<uint64_t>(INT64_MAX))
                    value = static_cast<int64_t>(u);
                else
                    value = static_cast<double>(u);
            } else if (v.is_number_float()) {
                value = v.get<double>();
            } else if (v.is_string()) {
                value = v.get<std::string>();
            } else {
                error = OneLine("setting \"" + k.key() + "\" of section \"" + s.key() + "\" is " + KindOf(v) +
                                "; a setting is a boolean, a number or a text (" + path + ")");
                return false;
            }
            section[k.key()] = std::move(value);
        }
    }
    Store().Replace(std::move(settings));
    return true;
}

void SetSetting(const std::string& section, const std::string& key, const ZynVariant& value) {
    Store().Set(section, key, value);
}

void ClearSettings() { Store().Replace(SettingsMap()); }

}  // namespace veyra

bool zyVariantToDouble(const ZynVariant& v, double& out) {
    if (const bool* b = std::get_if<bool>(&v)) {
        out = *b ? 1.0 : 0.0;
        return true;
    }
    if (const int64_t* i = std::get_if<int64_t>(&v)) {
        out = static_cast<double>(*i);
        return true;
    }
    if (const double* d = std::get_if<double>(&v)) {
        out = *d;
        return true;
    }
    if (const std::string* s = std::get_if<std::string>(&v)) return TextToDouble(*s, out);
    return false;
}

bool zyVariantToInt64(const ZynVariant& v, int64_t& out) {
    if (const bool* b = std::get_if<bool>(&v)) {
        out = *b ? 1 : 0;
        return true;
    }
    if (const int64_t* i = std::get_if<int64_t>(&v)) {
        out = *i;
        return true;
    }
    if (const double* d = std::get_if<double>(&v)) return DoubleToInt64(*d, out);
    if (const std::string* s = std::get_if<std::string>(&v)) {
        if (TextToInt64(*s, out)) return true;
        double d = 0;
        return TextToDouble(*s, d) && DoubleToInt64(d, out);
    }
    return false;
}

bool zyVariantToBool(const ZynVariant& v, bool& out) {
    if (const bool* b = std::get_if<bool>(&v)) {
        out = *b;
        return true;
    }
    if (const int64_t* i = std::get_if<int64_t>(&v)) {
        out = *i != 0;
        return true;
    }
    if (const double* d = std::get_if<double>(&v)) {
        if (std::isnan(*d)) return false;
        out = *d != 0.0;
        return true;
    }
    if (const std::string* s = std::get_if<std::string>(&v)) {
        std::string t = Trimmed(*s);
        for (char& c : t)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (t == "true" || t == "1") {
            out = true;
            return true;
        }
        if (t == "false" || t == "0") {
            out = false;
            return true;
        }
    }
    return false;
}

double zyGetSettingDouble(const IZyaObjectPropertiesConnectedAccessor* props, const std::string& section,
                          const std::string& key, double defaultValue) {
    ZynVariant v;
    double out = 0;
    if (props && props->GetPropertyValue(section, key, v) && zyVariantToDouble(v, out)) return out;
    return defaultValue;
}

int64_t zyGetSettingInt(const IZyaObjectPropertiesConnectedAccessor* props, const std::string& section,
                        const std::string& key, int64_t defaultValue) {
    ZynVariant v;
    int64_t out = 0;
    if (props && props->GetPropertyValue(section, key, v) && zyVariantToInt64(v, out)) return out;
    return defaultValue;
}

bool zyGetSettingBool(const IZyaObjectPropertiesConnectedAccessor* props, const std::string& section,
                      const std::string& key, bool defaultValue) {
    ZynVariant v;
    bool out = false;
    if (props && props->GetPropertyValue(section, key, v) && zyVariantToBool(v, out)) return out;
    return defaultValue;
}

std::string zyGetSettingString(const IZyaObjectPropertiesConnectedAccessor* props, const std::string& section,
                               const std::string& key, const std::string& defaultValue) {
    ZynVariant v;
    if (!props || !props->GetPropertyValue(section, key, v)) return defaultValue;
    if (const std::string* s = std::get_if<std::string>(&v)) return *s;
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const int64_t* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (const double* d = std::get_if<double>(&v)) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, *d);
        return std::string(buf, r.ptr);
    }
    return defaultValue;
}
