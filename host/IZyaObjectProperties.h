// The host's settings accessor.
//
// A setting is addressed by a section path whose levels are separated by "^"
// ("General Settings^LTE Scanner") and a key ("LTE Multipath threshold (dB)").
#pragma once

#include <cstdint>
#include <string>
#include <variant>

using ZynVariant = std::variant<std::monostate, bool, int64_t, double, std::string>;

class IZyaObjectPropertiesConnectedAccessor {
public:
    virtual ~IZyaObjectPropertiesConnectedAccessor() = default;
    // True with the value when the setting is present.
    virtual bool GetPropertyValue(const std::string& section, const std::string& key, ZynVariant& value) const = 0;
};

// The host's settings; never null (empty when no settings were given).
IZyaObjectPropertiesConnectedAccessor* GetObjectProperties();

// Typed reads with a default for an absent setting or one that does not convert.
bool zyVariantToDouble(const ZynVariant& v, double& out);
bool zyVariantToInt64(const ZynVariant& v, int64_t& out);
bool zyVariantToBool(const ZynVariant& v, bool& out);
double zyGetSettingDouble(const IZyaObjectPropertiesConnectedAccessor* props, const std::string& section,
                          const std::string& key, double defaultValue);
int64_t zyGetSettingInt(const IZyaObjectPropertiesConnectedAccessor* props, const std::string& section,
                        const std::string& key, int64_t defaultValue);
bool zyGetSettingBool(const IZyaObjectPropertiesConnectedAccessor* props, const std::string& section,
                      const std::string& key, bool defaultValue);
std::string zyGetSettingString(const IZyaObjectPropertiesConnectedAccessor* props, const std::string& section,
                               const std::string& key, const std::string& defaultValue);
