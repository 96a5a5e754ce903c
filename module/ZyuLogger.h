// The module's logger: a connection to the host's logging service and an
// output stream whose completed lines are sent to it one log call each.
//
// A writer checks IsEnabled(level), takes Stream(level, __FILE__, __LINE__),
// inserts the texts and numbers of its line and ends it with '\n'.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "ZynLogging.h"

// The module's logging category.
extern const char* const ZYD4GSM_LOG_CATEGORY;

class CZyuLogger {
public:
    virtual ~CZyuLogger() = default;
    // One log line with a wide (UTF-32) text; the first argument is reserved (pass 0).
    virtual int32_t LogWide(int reserved, int32_t level, const wchar_t* text, const char* source, int32_t line) = 0;
    // One log line with a UTF-8 text; the first argument is reserved (pass 0).
    virtual int32_t LogText(int reserved, int32_t level, const char* text, const char* source, int32_t line) = 0;
    // Sets level, source and line of the following lines and gives the stream to write them to.
    virtual std::ostream& Stream(int32_t level, const char* source, int32_t line) = 0;
    virtual bool IsEnabled(int32_t level) const = 0;
};

// Collects the characters of the current line and sends each completed line
// to its logger. Unbuffered: every character reaches overflow.
class CZyuLoggerStreamBuffer : public std::streambuf {
public:
    explicit CZyuLoggerStreamBuffer(CZyuLogger* owner) : m_Owner(owner) {}
    // Sends a pending line that was not ended by '\n'.
    ~CZyuLoggerStreamBuffer() override;
    CZyuLoggerStreamBuffer(const CZyuLoggerStreamBuffer&) = delete;
    CZyuLoggerStreamBuffer& operator=(const CZyuLoggerStreamBuffer&) = delete;

    int32_t GetLevel() const { return m_Level; }
    void SetLevel(int32_t level) { m_Level = level; }
    const std::string& GetPending() const { return m_Line; }
    // Sends the text collected since the last '\n', when there is any, and empties it.
    void SendPending();

protected:
    int_type overflow(int_type ch) override;

private:
    CZyuLogger* m_Owner;
    int32_t m_Level = ZYN_LOG_ERROR;
    std::string m_Line;
};

// An output stream over one of the logger's stream buffers.
template <class TBuffer>
class CZyuLogStrmT : public std::ostream {
public:
    explicit CZyuLogStrmT(TBuffer* buffer) : std::ostream(buffer) {}
    TBuffer* GetBuffer() const { return static_cast<TBuffer*>(rdbuf()); }
};

// The logger connected to the host's logging service.
class CZyuLoggerZynLogging : public CZyuLogger {
public:
    // Either argument may be null for empty. Nothing is connected yet.
    explicit CZyuLoggerZynLogging(const char* category = nullptr, const char* applicationName = nullptr);
    ~CZyuLoggerZynLogging() override;
    CZyuLoggerZynLogging(const CZyuLoggerZynLogging&) = delete;
    CZyuLoggerZynLogging& operator=(const CZyuLoggerZynLogging&) = delete;

    // Text converted to UTF-8; with no source (given or pending) the line goes as line -1.
    int32_t LogWide(int reserved, int32_t level, const wchar_t* text, const char* source, int32_t line) override;
    // With no source (given or pending) the line goes as line 0.
    int32_t LogText(int reserved, int32_t level, const char* text, const char* source, int32_t line) override;
    // Connects first when not connected and a category is set.
    std::ostream& Stream(int32_t level, const char* source, int32_t line) override;
    // True when connected with a threshold (not -1) at or below level.
    bool IsEnabled(int32_t level) const override;

    // Connects to the service (a null argument keeps the stored value).
    // ZYN_LOG_ALREADY when connected, ZYN_LOG_E_FAIL for an empty category,
    // otherwise the result of creating the service's keeper. The logger is
    // connected only when the service reports the category enabled.
    int32_t Connect(const char* category, const char* applicationName);
    // Releases the keeper; when connected, sends a pending unterminated line,
    // releases the category logger and resets threshold and pending line to -1.
    void Disconnect();

    bool IsConnected() const { return m_Connected; }
    int32_t GetThreshold() const { return m_Threshold; }
    const std::string& GetCategory() const { return m_Category; }
    const std::string& GetApplicationName() const { return m_ApplicationName; }
    const std::string& GetPendingSource() const { return m_PendingSource; }
    int32_t GetPendingLine() const { return m_PendingLine; }
    bool HasKeeper() const { return m_Keeper != nullptr; }

private:
    // Steps of Connect that talk to the server; the state changes only when all succeed.
    void ConnectToServer(ZynLoggingServer& server);
    int32_t Send(int32_t level, const std::string& text, const char* source, int32_t line, int32_t lineWithoutSource);

    int32_t m_Threshold = -1;  // -1: logging off
    std::shared_ptr<ZynCategoryLogger> m_CategoryLogger;
    std::string m_PendingSource;
    int32_t m_PendingLine = -1;
    std::string m_Category;
    std::string m_ApplicationName;
    bool m_Connected = false;
    std::shared_ptr<ZynLoggingKeeper> m_Keeper;
    // Last, so that they go first: the buffer's destructor may still log
    // through the members above.
    CZyuLoggerStreamBuffer m_Buffer{this};
    CZyuLogStrmT<CZyuLoggerStreamBuffer> m_Stream{&m_Buffer};
};

// The module's logger, connected lazily with ZYD4GSM_LOG_CATEGORY by its user.
extern CZyuLoggerZynLogging g_Logger;
