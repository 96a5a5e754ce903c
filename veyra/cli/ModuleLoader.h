// Loading the decoder module into the veyra command.
#pragma once

#include <string>

namespace veyra::cli {

// libZyd4GSM.so in the folder of the running executable.
std::string DefaultModulePath();

// Loads a module (its static initialisers register its readers, devices and
// listeners) and starts its application objects. The module is never
// unloaded. False with a one-line error when it cannot be loaded or started.
bool LoadModule(const std::string& path, std::string& error);

}  // namespace veyra::cli
