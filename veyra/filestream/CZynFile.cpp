#include "CZynFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBufSize = size_t{1} << 20;  // read-ahead: 1 MiB

// The first '\r' or '\n' of [p, p + n), or null.
const char* FirstLineEnd(const char* p, size_t n) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', n));
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', lf ? static_cast<size_t>(lf - p) : n));
    return cr ? cr : lf;
}

}  // namespace

CZynFile::~CZynFile() { Close(); }

bool CZynFile::Open(const std::string& path, uint32_t) {
    Close();
    // Text and binary modes read the same bytes here; ReadLine handles every line end.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return false;
    }
    // The read-ahead buffer is ours: stdio need not copy through one of its own.
    std::setvbuf(f, nullptr, _IONBF, 0);
    int64_t length = 0;
    if (S_ISREG(st.st_mode)) {
        length = static_cast<int64_t>(st.st_size);
    } else if (::fseeko(f, 0, SEEK_END) == 0) {
        const off_t end = ::ftello(f);
        length = end > 0 ? static_cast<int64_t>(end) : 0;
    }
    m_File = f;
    m_Path = path;
    m_Length = length;
    m_Pos = 0;
    // A small file needs no more read-ahead than its own size (a file opened
    // many times, as by the probes, is then not a megabyte to clear each time).
    constexpr size_t kSmallBuf = 4096;
    const bool small = length > 0 && static_cast<uint64_t>(length) < kBufSize;
    const size_t size = small ? std::max(static_cast<size_t>(length), kSmallBuf) : kBufSize;
    if (size != m_BufSize) {
        m_Buf.reset(new char[size]);
        m_BufSize = size;
    }
    m_BufStart = 0;
    m_BufLen = 0;
    return true;
}

void CZynFile::Close() {
    if (m_File) std::fclose(m_File);
    m_File = nullptr;
    m_Path.clear();
    m_Length = 0;
    m_Pos = 0;
    m_Buf.reset();
    m_BufSize = 0;
    m_BufStart = 0;
    m_BufLen = 0;
}

// Loads the buffer from the logical position; false when nothing could be read.
bool CZynFile::Fill() {
    m_BufStart = m_Pos;
    m_BufLen = 0;
    if (!m_File || m_BufSize == 0) return false;
    if (::fseeko(m_File, static_cast<off_t>(m_Pos), SEEK_SET) != 0) return false;
    m_BufLen = std::fread(m_Buf.get(), 1, m_BufSize, m_File);
    if (m_BufLen == 0) return false;
    // The file may have grown since it was opened.
    m_Length = std::max(m_Length, m_BufStart + static_cast<int64_t>(m_BufLen));
    return true;
}

size_t CZynFile::Read(void* buffer, size_t size) {
    if (!m_File || !buffer || size == 0) return 0;
    char* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < size) {
        const int64_t bufEnd = m_BufStart + static_cast<int64_t>(m_BufLen);
        if (m_Pos >= m_BufStart && m_Pos < bufEnd) {
            const size_t offset = static_cast<size_t>(m_Pos - m_BufStart);
            const size_t n = std::min(m_BufLen - offset, size - done);
            std::memcpy(out + done, m_Buf.get() + offset, n);
            done += n;
            m_Pos += static_cast<int64_t>(n);
            continue;
        }
        const size_t rest = size - done;
        if (rest >= m_BufSize) {
            // A large block goes straight to the caller's buffer.
            if (::fseeko(m_File, static_cast<off_t>(m_Pos), SEEK_SET) != 0) break;
            const size_t n = std::fread(out + done, 1, rest, m_File);
            done += n;
            m_Pos += static_cast<int64_t>(n);
            m_Length = std::max(m_Length, m_Pos);
            break;
        }
        if (!Fill()) break;
    }
    return done;
}

bool CZynFile::Seek(int64_t position) {
    if (!m_File || position < 0) return false;
    // Inside the read-ahead buffer no system call is needed: every read that
    // leaves the buffer positions the stream itself.
    if (position >= m_BufStart && position <= m_BufStart + static_cast<int64_t>(m_BufLen)) {
        m_Pos = position;
        return true;
    }
    if (::fseeko(m_File, static_cast<off_t>(position), SEEK_SET) != 0) return false;
    m_Pos = position;
    return true;
}

ZysRetc CZynFile::ReadLine(std::string& line, size_t maxChars) {
    line.clear();
    if (!m_File) return ZYS_END_OR_LENGTH;
    bool readSomething = false;
    bool cut = false;
    // The search for a line end looks ahead in windows that grow, so that a
    // file whose lines end in '\r' alone does not scan the whole buffer for a
    // '\n' on every line.
    size_t window = 256;
    for (;;) {
        int64_t bufEnd = m_BufStart + static_cast<int64_t>(m_BufLen);
        if (m_Pos < m_BufStart || m_Pos >= bufEnd) {
            if (!Fill()) return readSomething ? ZYS_OK : ZYS_END_OR_LENGTH;
            bufEnd = m_BufStart + static_cast<int64_t>(m_BufLen);
        }
        const char* base = m_Buf.get() + (m_Pos - m_BufStart);
        const size_t avail = static_cast<size_t>(bufEnd - m_Pos);
        const size_t span = std::min(avail, window);
        window = std::min(window * 2, kBufSize);

        const char* end = FirstLineEnd(base, span);
        const size_t n = end ? static_cast<size_t>(end - base) : span;

        if (n) {
            readSomething = true;
            if (!cut) {
                const size_t room = maxChars > line.size() ? maxChars - line.size() : 0;
                const size_t take = std::min(n, room);
                line.append(base, take);
                if (take < n) cut = true;  // the rest of this line is skipped
            }
            m_Pos += static_cast<int64_t>(n);
        }
        if (!end) continue;

        ++m_Pos;  // the line end
        if (*end == '\r') {
            // "\r\n" is one line end; the '\n' may lie in the next buffer load.
            bufEnd = m_BufStart + static_cast<int64_t>(m_BufLen);
            if (m_Pos < bufEnd) {
                if (m_Buf[static_cast<size_t>(m_Pos - m_BufStart)] == '\n') ++m_Pos;
            } else if (Fill() && m_Buf[0] == '\n') {
                ++m_Pos;
            }
        }
        return ZYS_OK;
    }
}

ZysRetc CZynFile::ReadLineView(std::string_view& line, std::string& spill, size_t maxChars) {
    const int64_t bufEnd = m_BufStart + static_cast<int64_t>(m_BufLen);
    if (m_File && m_Pos >= m_BufStart && m_Pos < bufEnd) {
        const char* base = m_Buf.get() + (m_Pos - m_BufStart);
        const size_t avail = static_cast<size_t>(bufEnd - m_Pos);
        // The first '\r' or '\n', looked for in windows that grow as ReadLine's do.
        const char* end = nullptr;
        size_t scanned = 0;
        for (size_t window = 256; scanned < avail && scanned <= maxChars && !end; window *= 2) {
            const size_t span = std::min(avail - scanned, window);
            end = FirstLineEnd(base + scanned, span);
            scanned += span;
        }
        // Taken here when the line is whole and not cut, and a '\r' is not the
        // buffer's last byte (its '\n' may lie in the next load).
        const size_t n = end ? static_cast<size_t>(end - base) : 0;
        if (end && n <= maxChars && !(*end == '\r' && n + 1 == avail)) {
            line = std::string_view(base, n);
            m_Pos += static_cast<int64_t>(n) + 1;
            if (*end == '\r' && end[1] == '\n') ++m_Pos;
            return ZYS_OK;
        }
    }
    const ZysRetc r = ReadLine(spill, maxChars);
    line = spill;
    return r;
}

bool CZynFile::GetModificationTime(std::time_t& t) const {
    struct stat st {};
    const int rc = m_File ? ::fstat(::fileno(m_File), &st) : ::stat(m_Path.c_str(), &st);
    if (rc != 0) return false;
    t = st.st_mtime;
    return true;
}
