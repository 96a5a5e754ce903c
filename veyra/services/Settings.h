// The host's settings: sections of typed values, loaded from a JSON file
// ({"General Settings^LTE Scanner": {"LTE Multipath threshold (dB)": -12.0}}).
#pragma once

#include <string>

#include "IZyaObjectProperties.h"

namespace veyra {

// Reads a settings file and replaces the settings with it. False with a
// one-line error naming the file and what is wrong; the settings are then
// left as they were.
bool LoadSettingsFile(const std::string& path, std::string& error);

// Sets one setting (a monostate value removes it).
void SetSetting(const std::string& section, const std::string& key, const ZynVariant& value);
// Removes every setting.
void ClearSettings();

}  // namespace veyra
