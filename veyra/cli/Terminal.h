// What the veyra command writes to stderr: the progress bar, error lines and
// the host's log lines, kept from running into each other.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace veyra::cli {

// A one-line progress bar on stderr, drawn only when enabled (stderr is a
// terminal and --quiet was not given).
class ProgressBar {
public:
    void Enable(bool on) { m_Enabled = on; }
    bool Enabled() const { return m_Enabled; }
    void Update(int32_t percent);
    // Removes the bar from the screen (a later Update draws it again).
    void Erase();

private:
    bool m_Enabled = false;
    bool m_Shown = false;
    int32_t m_Last = -1;
};

ProgressBar& Progress();

// Writes "veyra: <what> (<file>[, <where>])" as one line on stderr, after
// erasing the progress bar. Line ends inside what become blanks. The file
// part is left out when file is empty or what already names it.
void ReportError(const std::string& what, const std::string& file = std::string(),
                 const std::string& where = std::string());

// A stream for the host's log lines: each line goes to stderr whole, after
// the progress bar was erased. Lives for the whole process.
std::ostream& LogStream();

}  // namespace veyra::cli
