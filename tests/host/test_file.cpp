// The buffered file: text lines, seeks and binary reads, across the read-ahead buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "CZynFile.h"
#include "builders/TempFile.h"
#include "zyUtils.h"

namespace {

// Reads temporary files through CZynFile and compares the results with the same text or bytes held
// in memory. ReadAllLines drives two handles in step, one with ReadLine and one with ReadLineView,
// and its list is held against hand-written lines or against ReferenceLines, which knows nothing
// of buffers. Binary content comes from Pattern. Much of the content is laid around offset kMiB,
// where a read has to join two buffer loads.
constexpr size_t kMiB = size_t{1} << 20;  // the file's read-ahead size

// Every line of a file, as ReadLine gives them. ReadLineView must give the
// same lines and leave the file at the same positions.
std::vector<std::string> ReadAllLines(const std::string& path, size_t maxChars) {
    // Each handle keeps its own position, so both can go through the file together. The checks are
    // EXPECT because gtest's ASSERT macros need a function returning void.
    CZynFile f, byView;
    EXPECT_TRUE(f.Open(path, ZYN_FILE_MODE_TEXT | ZYN_FILE_MODE_SHARE_DENY_WRITE));
    EXPECT_TRUE(byView.Open(path, ZYN_FILE_MODE_TEXT | ZYN_FILE_MODE_SHARE_DENY_WRITE));
    std::vector<std::string> lines;
    std::string line, spill;
    std::string_view view;
    for (;;) {
        const ZysRetc r = f.ReadLine(line, maxChars);
        EXPECT_EQ(byView.ReadLineView(view, spill, maxChars), r);
        if (r != ZYS_OK) break;
        EXPECT_EQ(view, line);
        EXPECT_EQ(byView.Tell(), f.Tell());
        lines.push_back(line);
    }
    EXPECT_EQ(f.ReadLine(line, maxChars), ZYS_END_OR_LENGTH);  // and it stays at the end
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(f.IsEOF());
    EXPECT_EQ(byView.ReadLineView(view, spill, maxChars), ZYS_END_OR_LENGTH);
    EXPECT_TRUE(view.empty());
    return lines;
}

// The same lines, cut from the text in the plainest way.
std::vector<std::string> ReferenceLines(const std::string& text, size_t maxChars) {
    std::vector<std::string> lines;
    std::string cur;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '\n' || c == '\r') {
            // A CR takes a directly following LF with it, so \r\n is one line end but \n\r is two.
            // In "b\r\r\nc" the first CR ends "b", and the second CR with its LF ends an empty
            // line.
            if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
            // The cut comes only once the line end is found, so the rest of an overlong line is
            // dropped and starts no line of its own: with limit 4, 0123456789 gives just 0123.
            lines.push_back(cur.substr(0, maxChars));
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.empty()) lines.push_back(cur.substr(0, maxChars));
    return lines;
}

TEST(CZynFile, LineEndsAndCuts) {
    struct Case {
        const char* name;
        std::string content;
        size_t maxChars;
        std::vector<std::string> lines;
    };
    // The nul row passes its length, 5, because a plain C string would stop at the nul. With limit
    // zero each line comes out empty, so only the status tells it from the end.
    const Case cases[] = {
        {"lf", "a\nbb\nccc\n", 100, {"a", "bb", "ccc"}},
        {"crlf", "a\r\nbb\r\n", 100, {"a", "bb"}},
        {"lone cr", "a\rbb\rccc", 100, {"a", "bb", "ccc"}},
        {"mixed", "a\r\n\nb\r\r\nc\n\r", 100, {"a", "", "b", "", "c", ""}},
        {"no final line end", "first\nlast", 100, {"first", "last"}},
        {"empty lines", "\n\n\n", 100, {"", "", ""}},
        {"only crlf", "\r\n", 100, {""}},
        {"empty file", "", 100, {}},
        {"overlong line cut, rest skipped", "0123456789\nab\n", 4, {"0123", "ab"}},
        {"overlong with crlf", "0123456789\r\nab", 4, {"0123", "ab"}},
        {"exactly the limit", "0123\n", 4, {"0123"}},
        {"zero limit", "abc\ndef\n", 0, {"", ""}},
        {"nul bytes kept", std::string("a\0b\nc", 5), 100, {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.content, "txt");
        EXPECT_EQ(ReadAllLines(file.Path(), c.maxChars), c.lines);
    }
}

TEST(CZynFile, LinesStraddlingTheReadAheadBuffer) {
    struct Case {
        const char* name;
        size_t firstLineLength;  // the first line ends at this offset
        std::string lineEnd;
        size_t maxChars;
    };
    // In the split CRLF row the CR is at offset 1048575 and the LF at 1048576. In the kMiB - 10
    // row it is the third line that crosses: "second" and its LF end at kMiB - 3, and the x line
    // runs from kMiB - 2 to kMiB + 28.
    const Case cases[] = {
        {"lf at the last byte of the buffer", kMiB - 1, "\n", 8192},
        {"lf at the first byte of the next", kMiB, "\n", 8192},
        {"crlf split over the buffers", kMiB - 1, "\r\n", 8192},
        {"lone cr at the last byte", kMiB - 1, "\r", 8192},
        {"line over the boundary, kept whole", kMiB - 10, "\n", kMiB},
        {"overlong line over the boundary", kMiB + 5, "\r\n", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content(c.firstLineLength, 'a');
        // Every 97th byte becomes a letter from b to u, so that a lost or shifted stretch of the
        // long line shows in the comparison.
        for (size_t i = 0; i < content.size(); i += 97) content[i] = static_cast<char>('b' + i % 20);
        content += c.lineEnd;
        content += "second" + c.lineEnd + "x" + std::string(30, 'y') + c.lineEnd + "last";
        TempFile file(content, "txt");
        EXPECT_EQ(ReadAllLines(file.Path(), c.maxChars), ReferenceLines(content, c.maxChars));
    }
}

TEST(CZynFile, ManyLinesOfEveryKindMatchTheReferenceAndTheInMemoryReader) {
    std::mt19937 rng(20260301);
    std::string content;
    const char* ends[] = {"\n", "\r\n", "\r"};
    while (content.size() < 3 * kMiB + 123) {
        // About one line in eight may reach 19999 characters, past the 8192 limit below. Length 0
        // is possible too: a CR and then an empty line ended by LF read as one CRLF, so the
        // expected lines are cut from the finished text, not recorded here.
        const size_t len = rng() % 8 == 0 ? rng() % 20000 : rng() % 80;
        for (size_t i = 0; i < len; ++i) content += static_cast<char>('!' + rng() % 90);
        content += ends[rng() % 3];
    }
    content += "tail";
    TempFile file(content, "txt");
    for (size_t maxChars : {size_t{8192}, size_t{50}}) {
        SCOPED_TRACE(maxChars);
        const std::vector<std::string> expect = ReferenceLines(content, maxChars);
        EXPECT_EQ(ReadAllLines(file.Path(), maxChars), expect);

        std::vector<std::string> inMemory;
        size_t pos = 0;
        std::string line;
        while (zyCStringGetLine(content, pos, line, maxChars) == ZYS_OK) inMemory.push_back(line);
        EXPECT_EQ(inMemory, expect);
    }
    // zyCStringGetLine on a file is ReadLine.
    CZynFile f;
    ASSERT_TRUE(f.Open(file.Path()));
    std::string line;
    ASSERT_EQ(zyCStringGetLine(f, line, 8192), ZYS_OK);
    EXPECT_EQ(line, ReferenceLines(content, 8192)[0]);
}

// A file of n bytes, byte i being a function of i.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    // i * 131 alone repeats every 256 bytes; i >> 12 adds one per 4096 bytes, so byte 0 is 0 and
    // byte 4096 is 1.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + (i >> 12)) & 0xFF);
    return s;
}

TEST(CZynFile, BinaryReadsAcrossTheBufferAndSeeks) {
    const std::string content = Pattern(3 * kMiB + 17);
    TempFile file(content, "bin");
    CZynFile f;
    ASSERT_TRUE(f.Open(file.Path()));
    EXPECT_EQ(f.GetLength(), static_cast<int64_t>(content.size()));

    struct Step {
        int64_t seek;  // -1: no seek, go on from where the last read ended
        size_t size;
        size_t expectRead;
    };
    // The first two reads end at kMiB + 10. After the seek to kMiB - 5 the next ends at kMiB + 5,
    // and the 2 MiB block stops 12 bytes before the end of the file. From 7 bytes before the end,
    // a request for 100 gives 7, then 0.
    const Step steps[] = {
        {0, 10, 10},
        {-1, kMiB, kMiB},                          // into the next buffer load
        {static_cast<int64_t>(kMiB) - 5, 10, 10},  // over the boundary
        {-1, 2 * kMiB, 2 * kMiB},                  // a large block read past the buffer
        {static_cast<int64_t>(content.size()) - 7, 100, 7},
        {-1, 100, 0},
        {5, 3, 3},
    };
    int64_t pos = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "seek " << s.seek << " size " << s.size);
        if (s.seek >= 0) {
            ASSERT_TRUE(f.Seek(s.seek));
            pos = s.seek;
        }
        // The extra byte is a guard: if it is still # afterwards, Read wrote no more than was
        // asked.
        std::vector<char> buf(s.size + 1, '#');
        const size_t n = f.Read(buf.data(), s.size);
        // A wrong count must stop the test here, since n sets how far the comparison below reads.
        ASSERT_EQ(n, s.expectRead);
        EXPECT_EQ(std::memcmp(buf.data(), content.data() + pos, n), 0);
        EXPECT_EQ(buf[s.size], '#');
        pos += static_cast<int64_t>(n);
        EXPECT_EQ(f.Tell(), pos);
    }

    // Past the end: allowed, and nothing is read there.
    ASSERT_TRUE(f.Seek(static_cast<int64_t>(content.size()) + 1000));
    EXPECT_TRUE(f.IsEOF());
    char c = 0;
    EXPECT_EQ(f.Read(&c, 1), 0u);
    std::string line = "x";
    EXPECT_EQ(f.ReadLine(line, 100), ZYS_END_OR_LENGTH);
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(f.Seek(-1));
    f.SeekToBegin();
    EXPECT_EQ(f.Tell(), 0);
    ASSERT_EQ(f.Read(&c, 1), 1u);
    EXPECT_EQ(c, content[0]);
}

TEST(CZynFile, LinesAndBinaryReadsMix) {
    TempFile file("HDR\r\n\x01\x02\x03\x04rest\n", "bin");
    CZynFile f;
    ASSERT_TRUE(f.Open(file.Path()));
    std::string line;
    ASSERT_EQ(f.ReadLine(line, 100), ZYS_OK);
    EXPECT_EQ(line, "HDR");
    // Tell counts what the caller has taken, HDR and its CRLF, not how far the file was read
    // ahead, so the binary read starts right after the line.
    EXPECT_EQ(f.Tell(), 5);
    char bytes[4];
    ASSERT_EQ(f.Read(bytes, 4), 4u);
    EXPECT_EQ(std::string(bytes, 4), "\x01\x02\x03\x04");
    ASSERT_EQ(f.ReadLine(line, 100), ZYS_OK);
    EXPECT_EQ(line, "rest");
    ASSERT_TRUE(f.Seek(1));
    ASSERT_EQ(f.ReadLine(line, 100), ZYS_OK);
    EXPECT_EQ(line, "DR");
}

TEST(CZynFile, OpenFailsOnFoldersAndMissingFiles) {
    CZynFile f;
    EXPECT_FALSE(f.Open(std::filesystem::temp_directory_path().string()));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.Open((std::filesystem::temp_directory_path() / "zyn_no_such_file_here.bin").string()));
    // On a file that is not open, reads answer as they do at the end of a file, and Seek is
    // refused.
    std::string line;
    EXPECT_EQ(f.ReadLine(line, 10), ZYS_END_OR_LENGTH);
    char c;
    EXPECT_EQ(f.Read(&c, 1), 0u);
    EXPECT_FALSE(f.Seek(0));

    TempFile file("abc", "txt");
    ASSERT_TRUE(f.Open(file.Path()));
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.GetPath(), file.Path());
    std::time_t t = 0;
    EXPECT_TRUE(f.GetModificationTime(t));
    EXPECT_GT(t, 0);
    f.Close();
    EXPECT_FALSE(f.IsOpen());
}

}  // namespace
