#include "cli/ModuleLoader.h"

#include <filesystem>
#include <system_error>

#include <dlfcn.h>

#include "ZynModuleApp.h"

namespace veyra::cli {

namespace fs = std::filesystem;

std::string DefaultModulePath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "libZyd4GSM.so";
    return (exe.parent_path() / "libZyd4GSM.so").string();
}

bool LoadModule(const std::string& path, std::string& error) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) {
        error = "module not found";
        return false;
    }
    if (!fs::is_regular_file(st)) {
        error = "module is not a regular file";
        return false;
    }
    // dlopen searches the library path for a name without a slash: the user
    // named a file, so make it a path.
    std::string name = path;
    if (name.find('/') == std::string::npos) name = "./" + name;
    dlerror();
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char* why = dlerror();
        error = std::string("cannot load the module: ") + (why ? why : "unknown reason");
        return false;
    }
    // The handle is kept open for the life of the process: registered create
    // functions point into the module.
    if (!ZynStartModuleApps()) {
        error = "the module failed to start";
        return false;
    }
    return true;
}

}  // namespace veyra::cli
