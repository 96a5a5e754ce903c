// The host's logging service: level names, the threshold, the printed line
// and the service's objects.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ZynLogging.h"
#include "services/LoggingService.h"

namespace {

class LoggingServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        veyra::SetLoggingAvailable(true);
        veyra::ConfigureLogging(ZYN_LOG_INFO, &m_Sink);
        veyra::SetCaptureLines(true);
        veyra::TakeCapturedLines();
    }
    void TearDown() override {
        veyra::SetCaptureLines(false);
        veyra::ConfigureLogging(ZYN_LOG_OFF, nullptr);
        veyra::SetLoggingAvailable(true);
    }
    std::ostringstream m_Sink;
};

TEST(LogLevel, ParsesNamesInAnyCaseAndDecimalNumbers) {
    struct Case {
        const char* text;
        bool ok;
        int32_t level;
    };
    const Case cases[] = {
        {"trace", true, ZYN_LOG_TRACE}, {"DEBUG", true, ZYN_LOG_DEBUG}, {"Info", true, ZYN_LOG_INFO},
        {"warn", true, ZYN_LOG_WARN},   {"ERROR", true, ZYN_LOG_ERROR}, {"off", true, ZYN_LOG_OFF},
        {"12345", true, 12345},         {"0", true, 0},                 {"-1", true, -1},
        {"2147483647", true, INT32_MAX},
        {"", false, 0},                 {"verbose", false, 0},          {"12x", false, 0},
        {" 5", false, 0},               {"5 ", false, 0},               {"2147483648", false, 0},
        {"+5", false, 0},               {"warning", false, 0},
    };
    for (const Case& c : cases) {
        int32_t level = 777;
        EXPECT_EQ(veyra::ParseLogLevel(c.text, level), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(level, c.ok ? c.level : 777) << '"' << c.text << '"';
    }
}

TEST_F(LoggingServiceTest, HostLogPrintsLinesAtOrAboveTheThreshold) {
    veyra::HostLog(ZYN_LOG_WARN, "schema", "unknown attribute name \"X\"");
    veyra::HostLog(ZYN_LOG_INFO, "schema", "at the threshold");
    veyra::HostLog(ZYN_LOG_INFO - 1, "schema", "below");
    veyra::HostLog(ZYN_LOG_ERROR, "cli", "line\r\nbreaks\r\n");
    EXPECT_EQ(m_Sink.str(),
              "WARN schema: unknown attribute name \"X\"\n"
              "INFO schema: at the threshold\n"
              "ERROR cli: line  breaks\n");
    const auto lines = veyra::TakeCapturedLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].category, "schema");
    EXPECT_EQ(lines[0].level, ZYN_LOG_WARN);
    EXPECT_EQ(lines[0].source, "");
    EXPECT_EQ(lines[2].text, "line\r\nbreaks\r\n");  // kept as given
}

TEST_F(LoggingServiceTest, OffEnablesNothing) {
    veyra::ConfigureLogging(ZYN_LOG_OFF, &m_Sink);
    veyra::HostLog(ZYN_LOG_OFF, "schema", "not even at the top level");
    int32_t result = ZYN_LOG_E_FAIL;
    auto server = ZynCreateLoggingServer(result);
    ASSERT_EQ(result, ZYN_LOG_OK);
    ASSERT_NE(server, nullptr);
    bool enabled = true;
    EXPECT_EQ(server->IsCategoryEnabled("zynor.any", enabled), ZYN_LOG_OK);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(m_Sink.str(), "");
    EXPECT_TRUE(veyra::TakeCapturedLines().empty());
}

TEST_F(LoggingServiceTest, CategoryLoggerPrintsCategoryAndSource) {
    int32_t result = ZYN_LOG_E_FAIL;
    auto server = ZynCreateLoggingServer(result);
    ASSERT_NE(server, nullptr);
    bool enabled = false;
    EXPECT_EQ(server->IsCategoryEnabled("zynor.x", enabled), ZYN_LOG_OK);
    EXPECT_TRUE(enabled);
    std::shared_ptr<ZynCategoryLogger> logger;
    ASSERT_EQ(server->GetCategoryLogger("zynor.x", logger), ZYN_LOG_OK);
    ASSERT_NE(logger, nullptr);
    int32_t threshold = 0;
    EXPECT_EQ(logger->GetThreshold(threshold), ZYN_LOG_OK);
    EXPECT_EQ(threshold, ZYN_LOG_INFO);

    EXPECT_EQ(logger->Log("", ZYN_LOG_INFO, "with source", "reader.cpp", 12), ZYN_LOG_OK);
    EXPECT_EQ(logger->Log("", ZYN_LOG_ERROR, "no line", "reader.cpp", -1), ZYN_LOG_OK);
    EXPECT_EQ(logger->Log("", ZYN_LOG_TRACE, "filtered", "reader.cpp", 13), ZYN_LOG_OK);
    EXPECT_EQ(logger->Log("ctx", ZYN_LOG_WARN, "no source", "", 0), ZYN_LOG_OK);
    EXPECT_EQ(m_Sink.str(),
              "INFO zynor.x: with source (reader.cpp:12)\n"
              "ERROR zynor.x: no line (reader.cpp)\n"
              "WARN zynor.x: no source\n");
    const auto lines = veyra::TakeCapturedLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].context, "ctx");

    // The threshold is read when asked, not when the logger was made.
    veyra::ConfigureLogging(ZYN_LOG_DEBUG, nullptr);
    EXPECT_EQ(logger->GetThreshold(threshold), ZYN_LOG_OK);
    EXPECT_EQ(threshold, ZYN_LOG_DEBUG);

    EXPECT_EQ(server->GetCategoryLogger("", logger), ZYN_LOG_E_FAIL);
    EXPECT_EQ(logger, nullptr);
}

TEST_F(LoggingServiceTest, UnavailableServiceGivesNoObjects) {
    veyra::SetLoggingAvailable(false);
    int32_t result = ZYN_LOG_OK;
    EXPECT_EQ(ZynCreateLoggingServer(result), nullptr);
    EXPECT_EQ(result, ZYN_LOG_E_UNAVAILABLE);
    result = ZYN_LOG_OK;
    EXPECT_EQ(ZynCreateLoggingKeeper(result), nullptr);
    EXPECT_EQ(result, ZYN_LOG_E_UNAVAILABLE);

    veyra::SetLoggingAvailable(true);
    EXPECT_NE(ZynCreateLoggingServer(result), nullptr);
    EXPECT_EQ(result, ZYN_LOG_OK);
    EXPECT_NE(ZynCreateLoggingKeeper(result), nullptr);
    EXPECT_EQ(result, ZYN_LOG_OK);
}

TEST_F(LoggingServiceTest, LinesFromManyThreadsAreAllKeptWhole) {
    veyra::ConfigureLogging(ZYN_LOG_INFO, &m_Sink);
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) veyra::HostLog(ZYN_LOG_INFO, "t" + std::to_string(t), "line");
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(veyra::TakeCapturedLines().size(), static_cast<size_t>(kThreads * kLines));
    std::istringstream printed(m_Sink.str());
    int count = 0;
    for (std::string line; std::getline(printed, line); ++count) EXPECT_EQ(line.substr(line.size() - 6), ": line");
    EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
