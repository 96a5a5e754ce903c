#include "services/LoggingService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <ostream>
#include <utility>

#include "ZynLogging.h"

namespace veyra {
namespace {

struct Service {
    std::mutex m_Mutex;
    int32_t m_Threshold = ZYN_LOG_OFF;
    std::ostream* m_Sink = nullptr;
    bool m_Available = true;
    bool m_Capture = false;
    std::vector<LoggedLine> m_Captured;
    std::string m_ApplicationName;
};

// Never destroyed: category loggers and keepers held by a module's static
// objects may outlive every other static of the host.
Service& TheService() {
    static auto* s = new Service;
    return *s;
}

bool Passes(int32_t threshold, int32_t level) { return threshold != ZYN_LOG_OFF && level >= threshold; }

const char* LevelName(int32_t level) {
    if (level >= ZYN_LOG_ERROR) return "ERROR";
    if (level >= ZYN_LOG_WARN) return "WARN";
    if (level >= ZYN_LOG_INFO) return "INFO";
    if (level >= ZYN_LOG_DEBUG) return "DEBUG";
    return "TRACE";
}

// The text as part of one printed line: trailing line ends dropped, other
// control characters shown as spaces.
std::string OneLine(const std::string& text) {
    std::string out = text;
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n')) out.pop_back();
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = ' ';
    }
    return out;
}

// Prints and keeps one line that passed the threshold; the caller holds the mutex.
void EmitLocked(Service& s, LoggedLine&& line) {
    if (s.m_Sink) {
        std::ostream& out = *s.m_Sink;
        out << LevelName(line.level) << ' ' << OneLine(line.category) << ": " << OneLine(line.text);
        if (!line.source.empty()) {
            out << " (" << OneLine(line.source);
            if (line.line > 0) out << ':' << line.line;
            out << ')';
        }
        out << '\n';
        out.flush();
    }
    if (s.m_Capture) s.m_Captured.push_back(std::move(line));
}

void Emit(LoggedLine&& line) {
    Service& s = TheService();
    std::lock_guard<std::mutex> lock(s.m_Mutex);
    if (!Passes(s.m_Threshold, line.level)) return;
    EmitLocked(s, std::move(line));
}

class CategoryLogger final : public ZynCategoryLogger {
public:
    explicit CategoryLogger(std::string category) : m_Category(std::move(category)) {}

    int32_t Log(const std::string& context, int32_t level, const std::string& text, const std::string& source,
                int32_t line) override {
        try {
            Emit(LoggedLine{m_Category, context, text, source, level, line});
        } catch (...) {
            return ZYN_LOG_E_FAIL;
        }
        return ZYN_LOG_OK;
    }

    int32_t GetThreshold(int32_t& threshold) override {
        Service& s = TheService();
        std::lock_guard<std::mutex> lock(s.m_Mutex);
        threshold = s.m_Threshold;
        return ZYN_LOG_OK;
    }

private:
    std::string m_Category;
};

class Server final : public ZynLoggingServer {
public:
    int32_t SetApplicationName(const char* name) override {
        Service& s = TheService();
        std::lock_guard<std::mutex> lock(s.m_Mutex);
        s.m_ApplicationName = name ? name : "";
        return ZYN_LOG_OK;
    }

    int32_t GetCategoryLogger(const std::string& category, std::shared_ptr<ZynCategoryLogger>& logger) override {
        logger.reset();
        if (category.empty()) return ZYN_LOG_E_FAIL;
        try {
            logger = std::make_shared<CategoryLogger>(category);
        } catch (...) {
            return ZYN_LOG_E_FAIL;
        }
        return ZYN_LOG_OK;
    }

    int32_t IsCategoryEnabled(const std::string& category, bool& enabled) override {
        enabled = false;
        if (category.empty()) return ZYN_LOG_E_FAIL;
        Service& s = TheService();
        std::lock_guard<std::mutex> lock(s.m_Mutex);
        enabled = s.m_Threshold != ZYN_LOG_OFF;
        return ZYN_LOG_OK;
    }
};

class Keeper final : public ZynLoggingKeeper {};

bool Available() {
    Service& s = TheService();
    std::lock_guard<std::mutex> lock(s.m_Mutex);
    return s.m_Available;
}

// Creates one of the service's objects, or fails when the service is not running.
template <class T, class Base>
std::shared_ptr<Base> Create(int32_t& result) {
    if (!Available()) {
        result = ZYN_LOG_E_UNAVAILABLE;
        return nullptr;
    }
    try {
        std::shared_ptr<Base> object = std::make_shared<T>();
        result = ZYN_LOG_OK;
        return object;
    } catch (...) {
        result = ZYN_LOG_E_FAIL;
        return nullptr;
    }
}

}  // namespace

void ConfigureLogging(int32_t threshold, std::ostream* sink) {
    Service& s = TheService();
    std::lock_guard<std::mutex> lock(s.m_Mutex);
    s.m_Threshold = threshold;
    s.m_Sink = sink;
}

bool ParseLogLevel(const std::string& text, int32_t& level) {
    static const std::pair<const char*, int32_t> kNames[] = {
        {"trace", ZYN_LOG_TRACE}, {"debug", ZYN_LOG_DEBUG}, {"info", ZYN_LOG_INFO},
        {"warn", ZYN_LOG_WARN},   {"error", ZYN_LOG_ERROR}, {"off", ZYN_LOG_OFF},
    };
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [name, value] : kNames) {
        if (lower == name) {
            level = value;
            return true;
        }
    }
    int32_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || end != last) return false;
    level = value;
    return true;
}

void SetLoggingAvailable(bool available) {
    Service& s = TheService();
    std::lock_guard<std::mutex> lock(s.m_Mutex);
    s.m_Available = available;
}

std::string GetLoggingApplicationName() {
    Service& s = TheService();
    std::lock_guard<std::mutex> lock(s.m_Mutex);
    return s.m_ApplicationName;
}

std::vector<LoggedLine> TakeCapturedLines() {
    Service& s = TheService();
    std::lock_guard<std::mutex> lock(s.m_Mutex);
    std::vector<LoggedLine> lines;
    lines.swap(s.m_Captured);
    return lines;
}

void SetCaptureLines(bool capture) {
    Service& s = TheService();
    std::lock_guard<std::mutex> lock(s.m_Mutex);
    s.m_Capture = capture;
    if (!capture) s.m_Captured.clear();
}

void HostLog(int32_t level, const std::string& category, const std::string& text) {
    try {
        Emit(LoggedLine{category, std::string(), text, std::string(), level, 0});
    } catch (...) {
        // A log line is never worth failing the caller for.
    }
}

}  // namespace veyra

std::shared_ptr<ZynLoggingServer> ZynCreateLoggingServer(int32_t& result) {
    return veyra::Create<veyra::Server, ZynLoggingServer>(result);
}

std::shared_ptr<ZynLoggingKeeper> ZynCreateLoggingKeeper(int32_t& result) {
    return veyra::Create<veyra::Keeper, ZynLoggingKeeper>(result);
}
