#include "module/ZyuLogger.h"

#include <utility>

const char* const ZYD4GSM_LOG_CATEGORY = "zynor.fileformats.zyd4GSM";

CZyuLoggerZynLogging g_Logger(nullptr, nullptr);

namespace {

// UTF-32 (or UCS-2 where wchar_t is 16 bits) to UTF-8; values that are not
// Unicode scalar values become U+FFFD.
std::string WideToUtf8(const wchar_t* text) {
    std::string out;
    if (!text) return out;
    for (; *text != L'\0'; ++text) {
        auto cp = static_cast<uint32_t>(*text);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace

// ---- CZyuLoggerStreamBuffer ----

CZyuLoggerStreamBuffer::~CZyuLoggerStreamBuffer() { SendPending(); }

void CZyuLoggerStreamBuffer::SendPending() {
    if (m_Line.empty()) return;
    std::string line;
    line.swap(m_Line);
    if (m_Owner) m_Owner->LogText(0, m_Level, line.c_str(), nullptr, 0);
}

CZyuLoggerStreamBuffer::int_type CZyuLoggerStreamBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return 0;
    const char c = traits_type::to_char_type(ch);
    if (c != '\n') {
        try {
            m_Line += c;
        } catch (...) {
            return traits_type::eof();
        }
        return ch;
    }
    SendPending();
    return ch;
}

// ---- CZyuLoggerZynLogging ----

CZyuLoggerZynLogging::CZyuLoggerZynLogging(const char* category, const char* applicationName)
    : m_Category(category ? category : ""), m_ApplicationName(applicationName ? applicationName : "") {}

CZyuLoggerZynLogging::~CZyuLoggerZynLogging() { Disconnect(); }

int32_t CZyuLoggerZynLogging::Connect(const char* category, const char* applicationName) {
    if (m_Connected) return ZYN_LOG_ALREADY;
    int32_t result = ZYN_LOG_E_FAIL;
    try {
        if (category) m_Category = category;
        if (applicationName) m_ApplicationName = applicationName;
        if (m_Category.empty()) return ZYN_LOG_E_FAIL;

        // A missing or failing server leaves the logger not connected.
        std::shared_ptr<ZynLoggingServer> server = ZynCreateLoggingServer(result);
        if (server && result >= 0) {
            try {
                ConnectToServer(*server);
            } catch (...) {
                // As a failing result: not connected.
            }
        }
        m_Keeper = ZynCreateLoggingKeeper(result);
        if (!m_Keeper && result >= 0) result = ZYN_LOG_E_FAIL;
    } catch (...) {
        result = ZYN_LOG_E_FAIL;
    }
    return result;
}

void CZyuLoggerZynLogging::ConnectToServer(ZynLoggingServer& server) {
    if (server.SetApplicationName(m_ApplicationName.empty() ? nullptr : m_ApplicationName.c_str()) < 0) return;
    bool enabled = false;
    if (server.IsCategoryEnabled(m_Category, enabled) < 0 || !enabled) return;
    std::shared_ptr<ZynCategoryLogger> logger;
    if (server.GetCategoryLogger(m_Category, logger) < 0 || !logger) return;
    int32_t threshold = -1;
    if (logger->GetThreshold(threshold) < 0) return;
    m_CategoryLogger = std::move(logger);
    m_Threshold = threshold;
    m_Connected = true;
}

void CZyuLoggerZynLogging::Disconnect() {
    m_Keeper.reset();
    if (!m_Connected) return;
    m_Stream.flush();
    // An unterminated line is not lost with the connection.
    m_Buffer.SendPending();
    m_CategoryLogger.reset();
    m_Connected = false;
    m_Threshold = -1;
    m_PendingLine = -1;
}

bool CZyuLoggerZynLogging::IsEnabled(int32_t level) const { return m_Threshold != -1 && level >= m_Threshold; }

std::ostream& CZyuLoggerZynLogging::Stream(int32_t level, const char* source, int32_t line) {
    if (!m_Connected && !m_Category.empty()) Connect(nullptr, nullptr);
    try {
        m_PendingSource = source ? source : "";
    } catch (...) {
        m_PendingSource.clear();
    }
    m_PendingLine = line;
    m_Buffer.SetLevel(level);
    m_Stream.clear();
    return m_Stream;
}

int32_t CZyuLoggerZynLogging::Send(int32_t level, const std::string& text, const char* source, int32_t line,
                                   int32_t lineWithoutSource) {
    const bool sourceGiven = source && *source;
    if (sourceGiven || !m_PendingSource.empty()) {
        const std::string src = sourceGiven ? std::string(source) : m_PendingSource;
        return m_CategoryLogger->Log(std::string(), level, text, src, line != 0 ? line : m_PendingLine);
    }
    return m_CategoryLogger->Log(std::string(), level, text, std::string(), lineWithoutSource);
}

int32_t CZyuLoggerZynLogging::LogText(int /*reserved*/, int32_t level, const char* text, const char* source,
                                      int32_t line) {
    if (!m_CategoryLogger) return ZYN_LOG_OK;
    try {
        return Send(level, text ? std::string(text) : std::string(), source, line, 0);
    } catch (...) {
        return ZYN_LOG_E_FAIL;
    }
}

int32_t CZyuLoggerZynLogging::LogWide(int /*reserved*/, int32_t level, const wchar_t* text, const char* source,
                                      int32_t line) {
    if (!m_CategoryLogger) return ZYN_LOG_OK;
    try {
        return Send(level, WideToUtf8(text), source, line, -1);
    } catch (...) {
        return ZYN_LOG_E_FAIL;
    }
}
