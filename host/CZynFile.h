// A buffered file for readers: binary reads, seeks and text lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "ZynTypes.h"

// Open modes (bits): readers pass 0x8020 (binary, share-deny-write) or 0x4020 (text).
enum : uint32_t { ZYN_FILE_MODE_READ = 0x0000, ZYN_FILE_MODE_SHARE_DENY_WRITE = 0x0020,
                  ZYN_FILE_MODE_TEXT = 0x4000, ZYN_FILE_MODE_BINARY = 0x8000 };

class CZynFile {
public:
    CZynFile() = default;
    ~CZynFile();
    CZynFile(const CZynFile&) = delete;
    CZynFile& operator=(const CZynFile&) = delete;

    // Opens for reading; false when the file cannot be opened (or is a folder).
    bool Open(const std::string& path, uint32_t mode = ZYN_FILE_MODE_BINARY | ZYN_FILE_MODE_SHARE_DENY_WRITE);
    void Close();
    bool IsOpen() const { return m_File != nullptr; }
    const std::string& GetPath() const { return m_Path; }

    // Reads up to size bytes; gives the number read (fewer at the end of the file).
    size_t Read(void* buffer, size_t size);
    // Moves to an absolute position; false when it is negative or the seek fails.
    // A position beyond the end is allowed (the next read gives 0 bytes).
    bool Seek(int64_t position);
    void SeekToBegin() { Seek(0); }
    int64_t Tell() const { return m_Pos; }
    int64_t GetLength() const { return m_Length; }
    bool IsEOF() const { return m_Pos >= m_Length; }

    // Next text line without its line end ("\n", "\r\n" or a lone "\r").
    // A line longer than maxChars is cut there and the rest of it is skipped.
    // ZYS_OK when a line was read (an empty one too), ZYS_END_OR_LENGTH at the end.
    ZysRetc ReadLine(std::string& line, size_t maxChars);
    // The same line as ReadLine reads, without copying it where it can: the
    // view points into the read-ahead buffer when the whole line and its end
    // lie there, else into spill (filled as ReadLine fills a line). The view
    // is valid until the next read, seek or close of the file.
    ZysRetc ReadLineView(std::string_view& line, std::string& spill, size_t maxChars);

    // Last modification time; false when it cannot be read.
    bool GetModificationTime(std::time_t& t) const;

private:
    bool Fill();

    std::FILE* m_File = nullptr;
    std::string m_Path;
    int64_t m_Length = 0;
    int64_t m_Pos = 0;             // logical position
    std::unique_ptr<char[]> m_Buf; // read-ahead buffer of m_BufSize bytes (not cleared: only read bytes are used)
    size_t m_BufSize = 0;
    int64_t m_BufStart = 0;        // file position of m_Buf[0]
    size_t m_BufLen = 0;
};
