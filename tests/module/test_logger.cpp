// The module's logger against the host's logging service: connecting, the
// threshold, how written text is cut into lines and which source and line
// each line carries.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "module/ZyuLogger.h"
#include "services/LoggingService.h"

namespace {

const char* const kCategory = "zynor.tests.logger";

// Every test starts with the service running at INFO, capturing lines and
// printing none, and leaves it off again.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        veyra::SetLoggingAvailable(true);
        veyra::ConfigureLogging(ZYN_LOG_INFO, nullptr);
        veyra::SetCaptureLines(true);
        veyra::TakeCapturedLines();
    }
    void TearDown() override {
        veyra::SetCaptureLines(false);
        veyra::ConfigureLogging(ZYN_LOG_OFF, nullptr);
        veyra::SetLoggingAvailable(true);
    }
    static std::vector<std::string> Texts(const std::vector<veyra::LoggedLine>& lines) {
        std::vector<std::string> texts;
        for (const auto& l : lines) texts.push_back(l.text);
        return texts;
    }
};

const int32_t kLevels[] = {INT32_MIN, -1, 0, 1, ZYN_LOG_TRACE, ZYN_LOG_INFO, ZYN_LOG_ERROR, INT32_MAX};

TEST_F(LoggerTest, NotConnectedLoggerIsDisabledForEveryLevel) {
    CZyuLoggerZynLogging logger(kCategory, nullptr);
    EXPECT_EQ(logger.GetThreshold(), -1);
    for (int32_t level : kLevels) EXPECT_FALSE(logger.IsEnabled(level)) << level;
}

TEST_F(LoggerTest, IsEnabledComparesTheLevelWithTheCategoryThreshold) {
    struct Case {
        int32_t threshold, level;
        bool enabled;
    };
    const Case cases[] = {
        {ZYN_LOG_INFO, ZYN_LOG_INFO, true},     {ZYN_LOG_INFO, ZYN_LOG_INFO - 1, false},
        {ZYN_LOG_INFO, INT32_MAX, true},        {ZYN_LOG_INFO, INT32_MIN, false},
        {ZYN_LOG_TRACE, ZYN_LOG_TRACE, true},   {0, 0, true},
        {0, -1, false},
    };
    for (const Case& c : cases) {
        veyra::ConfigureLogging(c.threshold, nullptr);
        CZyuLoggerZynLogging logger(kCategory, nullptr);
        ASSERT_EQ(logger.Connect(nullptr, nullptr), ZYN_LOG_OK);
        ASSERT_TRUE(logger.IsConnected());
        EXPECT_EQ(logger.GetThreshold(), c.threshold);
        EXPECT_EQ(logger.IsEnabled(c.level), c.enabled) << "threshold " << c.threshold << " level " << c.level;
    }
}

TEST_F(LoggerTest, ThresholdMinusOneFromTheServiceMeansOffThoughConnected) {
    veyra::ConfigureLogging(-1, nullptr);
    CZyuLoggerZynLogging logger(kCategory, nullptr);
    ASSERT_EQ(logger.Connect(nullptr, nullptr), ZYN_LOG_OK);
    EXPECT_TRUE(logger.IsConnected());
    for (int32_t level : kLevels) EXPECT_FALSE(logger.IsEnabled(level)) << level;
}

TEST_F(LoggerTest, StreamCutsTextIntoLinesAtLineFeeds) {
    struct Case {
        const char* written;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"one line\n", {"one line"}},
        {"first\nsecond\n", {"first", "second"}},
        {"a\n\nb\n", {"a", "b"}},            // the empty line between is not sent
        {"\n\n\n", {}},
        {"kept\r\n", {"kept\r"}},            // only the line feed ends a line
        {"open", {"open"}},                  // sent when the logger goes
        {"done\nopen", {"done", "open"}},
    };
    for (const Case& c : cases) {
        {
            CZyuLoggerZynLogging logger(kCategory, nullptr);
            logger.Stream(ZYN_LOG_INFO, nullptr, 0) << c.written;
        }
        EXPECT_EQ(Texts(veyra::TakeCapturedLines()), c.sent) << c.written;
    }
}

TEST_F(LoggerTest, StreamInsertsNumbersAndSendsAtTheStreamsLevel) {
    CZyuLoggerZynLogging logger(kCategory, nullptr);
    logger.Stream(ZYN_LOG_WARN, nullptr, 0) << "device " << 3 << " paired with " << -17 << '\n';
    logger.Stream(ZYN_LOG_ERROR, nullptr, 0) << 2.5 << '\n';
    logger.Stream(ZYN_LOG_TRACE, nullptr, 0) << "below the service's threshold\n";
    const auto lines = veyra::TakeCapturedLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "device 3 paired with -17");
    EXPECT_EQ(lines[0].level, ZYN_LOG_WARN);
    EXPECT_EQ(lines[0].category, kCategory);
    EXPECT_EQ(lines[0].context, "");
    EXPECT_EQ(lines[1].text, "2.5");
    EXPECT_EQ(lines[1].level, ZYN_LOG_ERROR);
}

TEST_F(LoggerTest, StreamBufferSendsItsUnterminatedLineWhenDestroyed) {
    CZyuLoggerZynLogging logger(kCategory, nullptr);
    ASSERT_EQ(logger.Connect(nullptr, nullptr), ZYN_LOG_OK);
    {
        CZyuLoggerStreamBuffer buffer(&logger);
        EXPECT_EQ(buffer.GetLevel(), ZYN_LOG_ERROR);
        CZyuLogStrmT<CZyuLoggerStreamBuffer> out(&buffer);
        out << "complete\n" << "left open " << 7;
        EXPECT_EQ(buffer.GetPending(), "left open 7");
        EXPECT_EQ(Texts(veyra::TakeCapturedLines()), std::vector<std::string>{"complete"});
    }
    const auto lines = veyra::TakeCapturedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "left open 7");
    EXPECT_EQ(lines[0].level, ZYN_LOG_ERROR);
    EXPECT_EQ(lines[0].source, "");
    EXPECT_EQ(lines[0].line, 0);
}

TEST_F(LoggerTest, EachLineCarriesTheGivenOrPendingSourceAndLine) {
    enum class Call { StreamLine, Text, Wide };
    struct Case {
        const char* name;
        bool stream;  // Stream(INFO, streamSource, streamLine) first
        const char* streamSource;
        int32_t streamLine;
        Call call;
        const char* source;
        int32_t line;
        const char* sentSource;
        int32_t sentLine;
    };
    const Case cases[] = {
        {"stream without source", true, nullptr, 42, Call::StreamLine, nullptr, 0, "", 0},
        {"stream with empty source", true, "", 42, Call::StreamLine, nullptr, 0, "", 0},
        {"stream with source", true, "reader.cpp", 42, Call::StreamLine, nullptr, 0, "reader.cpp", 42},
        {"text, source and line given", false, nullptr, 0, Call::Text, "a.cpp", 5, "a.cpp", 5},
        {"text, given source, pending line", true, "reader.cpp", 42, Call::Text, "a.cpp", 0, "a.cpp", 42},
        {"text, pending source, given line", true, "reader.cpp", 42, Call::Text, nullptr, 9, "reader.cpp", 9},
        {"text, source given, nothing pending", false, nullptr, 0, Call::Text, "a.cpp", 0, "a.cpp", -1},
        {"text, no source: line dropped", false, nullptr, 0, Call::Text, nullptr, 9, "", 0},
        {"wide, no source", false, nullptr, 0, Call::Wide, nullptr, 9, "", -1},
        {"wide, empty source", false, nullptr, 0, Call::Wide, "", 0, "", -1},
        {"wide, pending source and line", true, "reader.cpp", 42, Call::Wide, nullptr, 0, "reader.cpp", 42},
    };
    for (const Case& c : cases) {
        CZyuLoggerZynLogging logger(kCategory, nullptr);
        ASSERT_EQ(logger.Connect(nullptr, nullptr), ZYN_LOG_OK) << c.name;
        std::ostream* out = c.stream ? &logger.Stream(ZYN_LOG_INFO, c.streamSource, c.streamLine) : nullptr;
        switch (c.call) {
            case Call::StreamLine: *out << "line\n"; break;
            case Call::Text: EXPECT_EQ(logger.LogText(0, ZYN_LOG_INFO, "line", c.source, c.line), ZYN_LOG_OK); break;
            case Call::Wide: EXPECT_EQ(logger.LogWide(0, ZYN_LOG_INFO, L"line", c.source, c.line), ZYN_LOG_OK); break;
        }
        const auto lines = veyra::TakeCapturedLines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0].text, "line") << c.name;
        EXPECT_EQ(lines[0].source, c.sentSource) << c.name;
        EXPECT_EQ(lines[0].line, c.sentLine) << c.name;
    }
}

TEST_F(LoggerTest, WideTextIsSentAsUtf8) {
    struct Case {
        std::wstring text;
        std::string utf8;
    };
    const Case cases[] = {
        {L"plain", "plain"},
        {L"caf\u00e9", "caf\xC3\xA9"},
        {L"\u07ff\u0800", "\xDF\xBF\xE0\xA0\x80"},
        {L"\u20ac \uffff", "\xE2\x82\xAC \xEF\xBF\xBF"},
        {L"\U0001F600\U0010FFFF", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
        {std::wstring(1, static_cast<wchar_t>(0x110000)), "\xEF\xBF\xBD"},
        {std::wstring(1, static_cast<wchar_t>(0xD800)) + L"x", "\xEF\xBF\xBDx"},
        {std::wstring(1, static_cast<wchar_t>(-1)), "\xEF\xBF\xBD"},
    };
    CZyuLoggerZynLogging logger(kCategory, nullptr);
    ASSERT_EQ(logger.Connect(nullptr, nullptr), ZYN_LOG_OK);
    for (const Case& c : cases) {
        EXPECT_EQ(logger.LogWide(0, ZYN_LOG_INFO, c.text.c_str(), nullptr, 0), ZYN_LOG_OK);
        const auto lines = veyra::TakeCapturedLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.utf8);
    }
    EXPECT_EQ(logger.LogWide(0, ZYN_LOG_INFO, nullptr, nullptr, 0), ZYN_LOG_OK);
    EXPECT_EQ(Texts(veyra::TakeCapturedLines()), std::vector<std::string>{""});
}

TEST_F(LoggerTest, ConnectResults) {
    struct Case {
        const char* name;
        const char* storedCategory;   // constructor argument
        const char* connectCategory;  // Connect argument
        bool available;
        int32_t threshold;
        int32_t result;
        bool connected;
    };
    const Case cases[] = {
        {"category enabled", kCategory, nullptr, true, ZYN_LOG_INFO, ZYN_LOG_OK, true},
        {"category given to Connect", nullptr, kCategory, true, ZYN_LOG_INFO, ZYN_LOG_OK, true},
        {"no category", nullptr, nullptr, true, ZYN_LOG_INFO, ZYN_LOG_E_FAIL, false},
        {"empty category", nullptr, "", true, ZYN_LOG_INFO, ZYN_LOG_E_FAIL, false},
        {"empty category replaces the stored one", kCategory, "", true, ZYN_LOG_INFO, ZYN_LOG_E_FAIL, false},
        {"service not running", kCategory, nullptr, false, ZYN_LOG_INFO, ZYN_LOG_E_UNAVAILABLE, false},
        {"category disabled", kCategory, nullptr, true, ZYN_LOG_OFF, ZYN_LOG_OK, false},
    };
    for (const Case& c : cases) {
        veyra::SetLoggingAvailable(c.available);
        veyra::ConfigureLogging(c.threshold, nullptr);
        CZyuLoggerZynLogging logger(c.storedCategory, nullptr);
        EXPECT_EQ(logger.Connect(c.connectCategory, nullptr), c.result) << c.name;
        EXPECT_EQ(logger.IsConnected(), c.connected) << c.name;
        // Not connected: logging is silently off.
        EXPECT_EQ(logger.IsEnabled(ZYN_LOG_ERROR), c.connected) << c.name;
        EXPECT_EQ(logger.LogText(0, ZYN_LOG_ERROR, "text", "a.cpp", 1), ZYN_LOG_OK) << c.name;
        logger.Stream(ZYN_LOG_ERROR, nullptr, 0) << "streamed\n";
        EXPECT_EQ(veyra::TakeCapturedLines().size(), c.connected ? 2u : 0u) << c.name;
    }
}

TEST_F(LoggerTest, ConnectingTwiceAnswersAlreadyConnected) {
    CZyuLoggerZynLogging logger(kCategory, nullptr);
    EXPECT_EQ(logger.Connect(nullptr, nullptr), ZYN_LOG_OK);
    EXPECT_EQ(logger.Connect("zynor.tests.other", nullptr), ZYN_LOG_ALREADY);
    EXPECT_EQ(logger.GetCategory(), kCategory);
    EXPECT_TRUE(logger.IsConnected());
}

TEST_F(LoggerTest, StreamConnectsLazilyAndRetriesADisabledCategory) {
    veyra::ConfigureLogging(ZYN_LOG_OFF, nullptr);
    CZyuLoggerZynLogging logger(kCategory, nullptr);
    logger.Stream(ZYN_LOG_INFO, "reader.cpp", 10) << "while off\n";
    EXPECT_FALSE(logger.IsConnected());
    EXPECT_TRUE(veyra::TakeCapturedLines().empty());

    veyra::ConfigureLogging(ZYN_LOG_INFO, nullptr);
    logger.Stream(ZYN_LOG_INFO, "reader.cpp", 11) << "now on\n";
    EXPECT_TRUE(logger.IsConnected());
    const auto lines = veyra::TakeCapturedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "now on");
    EXPECT_EQ(lines[0].category, kCategory);
    EXPECT_EQ(lines[0].line, 11);
}

TEST_F(LoggerTest, StreamWithoutCategoryDoesNotConnect) {
    CZyuLoggerZynLogging logger;
    logger.Stream(ZYN_LOG_ERROR, "reader.cpp", 3) << "nowhere\n";
    EXPECT_FALSE(logger.IsConnected());
    EXPECT_FALSE(logger.HasKeeper());
    EXPECT_TRUE(veyra::TakeCapturedLines().empty());
}

TEST_F(LoggerTest, ApplicationNameIsGivenToTheServer) {
    struct Case {
        const char* name;
        const char* sent;
    };
    const Case cases[] = {{"Zyd4GSM", "Zyd4GSM"}, {nullptr, ""}, {"", ""}};
    for (const Case& c : cases) {
        CZyuLoggerZynLogging logger(kCategory, c.name);
        ASSERT_EQ(logger.Connect(nullptr, nullptr), ZYN_LOG_OK);
        EXPECT_EQ(veyra::GetLoggingApplicationName(), c.sent);
    }
}

TEST_F(LoggerTest, DisconnectSendsThePendingLineAndResetsThresholdAndPendingLine) {
    CZyuLoggerZynLogging logger(kCategory, nullptr);
    logger.Stream(ZYN_LOG_INFO, "reader.cpp", 7) << "unterminated";
    ASSERT_TRUE(logger.IsConnected());
    ASSERT_TRUE(logger.HasKeeper());
    EXPECT_EQ(logger.GetThreshold(), ZYN_LOG_INFO);
    EXPECT_EQ(logger.GetPendingLine(), 7);

    logger.Disconnect();
    EXPECT_FALSE(logger.IsConnected());
    EXPECT_FALSE(logger.HasKeeper());
    EXPECT_EQ(logger.GetThreshold(), -1);
    EXPECT_EQ(logger.GetPendingLine(), -1);
    for (int32_t level : kLevels) EXPECT_FALSE(logger.IsEnabled(level)) << level;
    auto lines = veyra::TakeCapturedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "unterminated");
    EXPECT_EQ(lines[0].source, "reader.cpp");
    EXPECT_EQ(lines[0].line, 7);

    EXPECT_EQ(logger.LogText(0, ZYN_LOG_ERROR, "after", nullptr, 0), ZYN_LOG_OK);
    EXPECT_TRUE(veyra::TakeCapturedLines().empty());

    // Connecting again works; the pending source stays, its line is now -1.
    EXPECT_EQ(logger.Connect(nullptr, nullptr), ZYN_LOG_OK);
    EXPECT_EQ(logger.LogText(0, ZYN_LOG_ERROR, "again", nullptr, 0), ZYN_LOG_OK);
    lines = veyra::TakeCapturedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].source, "reader.cpp");
    EXPECT_EQ(lines[0].line, -1);
}

TEST_F(LoggerTest, ModuleLoggerStartsWithoutCategory) {
    EXPECT_STREQ(ZYD4GSM_LOG_CATEGORY, "zynor.fileformats.zyd4GSM");
    EXPECT_EQ(g_Logger.GetApplicationName(), "");
}

}  // namespace
