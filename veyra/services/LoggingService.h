// The host's in-process logging service: the server, category loggers and
// keepers handed out by ZynCreateLoggingServer and ZynCreateLoggingKeeper,
// and the host's own log lines.
//
// One process-wide service: a single threshold applies to every category, and
// each line that passes it goes to the configured sink as
//   LEVELNAME category: text (source:line)
// and, while capture is on, into a list that tests take.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace veyra {

// Sets the threshold of every category and the sink of the lines (null: lines
// are dropped). ZYN_LOG_OFF enables nothing.
void ConfigureLogging(int32_t threshold, std::ostream* sink);

// Reads "trace", "debug", "info", "warn", "error", "off" (any case) or a
// decimal number. False, with level unchanged, for anything else.
bool ParseLogLevel(const std::string& text, int32_t& level);

// While false the service is not running: ZynCreateLoggingServer and
// ZynCreateLoggingKeeper fail with ZYN_LOG_E_UNAVAILABLE. True at start.
void SetLoggingAvailable(bool available);

// The application name last given to a server (empty when none).
std::string GetLoggingApplicationName();

// A line that passed the threshold, as the service received it.
struct LoggedLine {
    std::string category, context, text, source;
    int32_t level, line;
};

// The lines kept since the last call (capture must be on); empties the list.
std::vector<LoggedLine> TakeCapturedLines();
// Turns keeping of lines on or off; turning it off drops what was kept.
void SetCaptureLines(bool capture);

// Logs one of the host's own lines (no source) when level is at or above the threshold.
void HostLog(int32_t level, const std::string& category, const std::string& text);

}  // namespace veyra
