// The host's logging service: lines filed by category and level.
//
// Levels: larger numbers are more important; a category logger logs a line
// when its level is at or above the category's threshold.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Result codes of the logging service.
enum : int32_t { ZYN_LOG_OK = 0, ZYN_LOG_ALREADY = 1, ZYN_LOG_E_FAIL = static_cast<int32_t>(0x80004005u),
                 ZYN_LOG_E_UNAVAILABLE = static_cast<int32_t>(0x800401F3u) };

// Conventional levels.
enum : int32_t { ZYN_LOG_TRACE = 5000, ZYN_LOG_DEBUG = 10000, ZYN_LOG_INFO = 20000, ZYN_LOG_WARN = 30000,
                 ZYN_LOG_ERROR = 40000, ZYN_LOG_OFF = 0x7fffffff };

class ZynCategoryLogger {
public:
    virtual ~ZynCategoryLogger() = default;
    // Logs one line.
    virtual int32_t Log(const std::string& context, int32_t level, const std::string& text, const std::string& source,
                        int32_t line) = 0;
    // The category's level threshold.
    virtual int32_t GetThreshold(int32_t& threshold) = 0;
};

class ZynLoggingServer {
public:
    virtual ~ZynLoggingServer() = default;
    // Sets the application name (null for none).
    virtual int32_t SetApplicationName(const char* name) = 0;
    virtual int32_t GetCategoryLogger(const std::string& category, std::shared_ptr<ZynCategoryLogger>& logger) = 0;
    virtual int32_t IsCategoryEnabled(const std::string& category, bool& enabled) = 0;
};

// An object of the service that a connected client holds.
class ZynLoggingKeeper {
public:
    virtual ~ZynLoggingKeeper() = default;
};

// Reaches the running logging service; null with a failure result when it is not running.
std::shared_ptr<ZynLoggingServer> ZynCreateLoggingServer(int32_t& result);
std::shared_ptr<ZynLoggingKeeper> ZynCreateLoggingKeeper(int32_t& result);
