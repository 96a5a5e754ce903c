// The field rules the Ericsson ASCII reader and device share: the scan that
// skips empty fields in runs keeps every field's column, and the leading
// number of a field reads as atoi does within the 32-bit range.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "calltrace/EricssonAsciiTrace.h"

namespace {

namespace asc = ZydEricssonAscii;
using Fields = std::vector<std::pair<size_t, std::string>>;

Fields NonEmptyByEveryField(const std::string& line) {
    Fields out;
    asc::ForEachField(line, [&](size_t column, std::string_view f) {
        if (!f.empty()) out.emplace_back(column, std::string(f));
        return true;
    });
    return out;
}

Fields NonEmptyBySkipping(const std::string& line) {
    Fields out;
    asc::ForEachNonEmptyField(line, [&](size_t column, std::string_view f) {
        out.emplace_back(column, std::string(f));
        return true;
    });
    return out;
}

TEST(AsciiFields, SkippingEmptyFieldsKeepsEveryFieldsColumn) {
    // Runs of TABs and fields across the 16-byte steps of the scan, at both ends; long lines.
    std::vector<std::string> lines = {"", "\t", "\t\t", "a", "a\t", "\ta", "\t\t\tb\t\t", "x\t\ty",
                                      std::string(15, '\t') + "x", std::string(16, '\t') + "x",
                                      std::string(17, '\t') + "x" + std::string(33, '\t'),
                                      std::string(40, 'f') + "\t" + std::string(15, 'g'),
                                      "a" + std::string(31, '\t') + std::string(20, 'b') + "\t\t c",
                                      std::string(63, '\t') + "x", std::string(64, 'y'), std::string(128, 'z'),
                                      "\t" + std::string(130, 'w') + "\t" + std::string(62, 'v'),
                                      std::string(64, '\t') + std::string(64, 'u') + "\t"};
    std::mt19937 rng(17);
    for (int n = 0; n < 300; ++n) {
        std::string l;
        const size_t length = rng() % 300;
        const unsigned fieldShare = 1 + rng() % 8;  // from mostly TABs to long fields
        for (size_t i = 0; i < length; ++i)
            l += (rng() % 10 >= fieldShare) ? '\t' : static_cast<char>('a' + rng() % 26);
        lines.push_back(l);
    }
    for (const std::string& l : lines) EXPECT_EQ(NonEmptyBySkipping(l), NonEmptyByEveryField(l)) << l;

    // A false answer stops the scan.
    int calls = 0;
    asc::ForEachNonEmptyField("a\tb\t\tc", [&](size_t, std::string_view) { return ++calls < 2; });
    EXPECT_EQ(calls, 2);
}

TEST(AsciiFields, LeadingNumberReadsAsAtoiWithinTheIntRange) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"", 0},
                 {"7", 7},
                 {"123456789", 123456789},
                 {"1234567890", 1234567890},
                 {"2147483647", INT32_MAX},
                 {"2147483648", INT32_MAX},
                 {"99999999999", INT32_MAX},
                 {"-2147483649", INT32_MIN},
                 {"000000000012", 12},
                 {"0123456789x", 123456789},
                 {"12ab", 12},
                 {" 42", 42},
                 {"+5", 5},
                 {"-3", -3},
                 {"ab", 0}};
    for (const auto& c : cases) EXPECT_EQ(asc::LeadingInt(c.text), c.value) << c.text;
}

}  // namespace
