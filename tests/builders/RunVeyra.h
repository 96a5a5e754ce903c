// Runs the built `veyra` command and gives what it printed and its exit status.
#pragma once

#include <cstdio>
#include <string>

// args are passed through the shell as given. stderr goes with the output when
// withStderr, else it is dropped. status is pclose's (0 for a clean exit, -1
// when the command could not be started).
inline std::string RunVeyra(const std::string& args, int& status, bool withStderr = false) {
    const std::string cmd =
        std::string(ZYN_BIN_DIR) + "/veyra " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    status = ::pclose(p);
    return out;
}
