// Builds logs of the test-only format (see tests/support/TestFormat.h).
#pragma once

#include <string>

class TestFormatBuilder {
public:
    // indexed: the "ZTESTIDX" form read by the indexed reader.
    explicit TestFormatBuilder(int streams = 1, bool indexed = false, const std::string& deviceType = "") {
        m_Text = std::string(indexed ? "ZTESTIDX " : "ZTEST ") + std::to_string(streams) + " 2026-03-01 10:00:00";
        if (!deviceType.empty()) m_Text += " " + deviceType;
        m_Text += "\n";
    }
    TestFormatBuilder& Msg(int stream, long timeMs, const std::string& payload) {
        m_Text += std::to_string(stream) + "," + std::to_string(timeMs) + "," + payload + "\n";
        return *this;
    }
    // Indexed form only: a reader write of ATTR_ID_TEST_READER before the next message.
    TestFormatBuilder& ReaderWrite(int stream, int value) {
        m_Text += std::to_string(stream) + ",W," + std::to_string(value) + "\n";
        return *this;
    }
    // Indexed form only: the commit-pass value of a two-pass reader (time 0).
    TestFormatBuilder& CommitPass(int stream, int value) {
        m_Text += std::to_string(stream) + ",P," + std::to_string(value) + "\n";
        return *this;
    }
    TestFormatBuilder& Fail() {
        m_Text += "FAIL\n";
        return *this;
    }
    TestFormatBuilder& Line(const std::string& raw) {
        m_Text += raw + "\n";
        return *this;
    }
    const std::string& Text() const { return m_Text; }

private:
    std::string m_Text;
};
