#include "cli/Terminal.h"

#include <algorithm>
#include <cerrno>
#include <streambuf>

#include <unistd.h>

namespace veyra::cli {

namespace {

void WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

void WriteStderr(const std::string& s) { WriteAll(2, s.data(), s.size()); }

constexpr int kBarWidth = 40;

// Collects a line and hands it to stderr whole.
class LineToStderr : public std::streambuf {
protected:
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        m_Line += traits_type::to_char_type(ch);
        if (ch == '\n') Emit();
        return ch;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) {
            m_Line += s[i];
            if (s[i] == '\n') Emit();
        }
        return n;
    }
    int sync() override {
        if (!m_Line.empty()) Emit();
        return 0;
    }

private:
    void Emit() {
        Progress().Erase();
        WriteStderr(m_Line);
        m_Line.clear();
    }
    std::string m_Line;
};

}  // namespace

void ProgressBar::Update(int32_t percent) {
    if (!m_Enabled) return;
    percent = std::clamp(percent, 0, 100);
    if (m_Shown && percent == m_Last) return;
    m_Last = percent;
    const int filled = percent * kBarWidth / 100;
    std::string s = "\rloading [";
    s.append(static_cast<size_t>(filled), '#');
    s.append(static_cast<size_t>(kBarWidth - filled), '.');
    s += "] ";
    if (percent < 100) s += ' ';
    if (percent < 10) s += ' ';
    s += std::to_string(percent);
    s += '%';
    WriteStderr(s);
    m_Shown = true;
}

void ProgressBar::Erase() {
    if (!m_Shown) return;
    std::string s = "\r";
    s.append(static_cast<size_t>(kBarWidth + 16), ' ');
    s += '\r';
    WriteStderr(s);
    m_Shown = false;
}

ProgressBar& Progress() {
    static ProgressBar bar;
    return bar;
}

void ReportError(const std::string& what, const std::string& file, const std::string& where) {
    Progress().Erase();
    std::string line = "veyra: ";
    for (char c : what) line += (c == '\n' || c == '\r') ? ' ' : c;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    const bool named = !file.empty() && what.find(file) != std::string::npos;
    if (!named && (!file.empty() || !where.empty())) {
        line += " (";
        line += file;
        if (!where.empty()) {
            if (!file.empty()) line += ", ";
            line += where;
        }
        line += ')';
    }
    line += '\n';
    WriteStderr(line);
}

std::ostream& LogStream() {
    // Never destroyed: the logging service may write while the process ends.
    static std::ostream* stream = new std::ostream(new LineToStderr);
    return *stream;
}

}  // namespace veyra::cli
