// The format-group registry: adding, looking up, formatting, and the GSM groups.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CZynFormatGroupManager.h"
#include "framework/DataState.h"

namespace {

// Runs values through the manager that GetFormatGroupManager hands out and checks the text and
// status that come back. A value goes in with a group's code, or with a name first turned into a
// code, and comes out as the group's text or, where there is none, as a number. Groups and
// bindings made by one test stay in the shared manager, so added groups have names of their own
// and the binding is taken back.
std::string Fmt(int32_t group, double value, int32_t flags = 0) {
    std::string out = "stale";
    GetFormatGroupManager()->fgFormatValue(out, group, value, flags, 0);
    return out;
}

// An unknown name gives code 0. Without this check, a row that expects a bare number would also
// pass when its group is missing.
std::string FmtNamed(const char* name, int64_t value) {
    CZynFormatGroupManager* m = GetFormatGroupManager();
    const int32_t code = m->fgGetFormatGroupCode(name);
    EXPECT_NE(code, 0) << name;
    std::string out;
    m->fgFormatValue(out, code, value);
    return out;
}

// Fills text and returns that same string, using only the low byte of each value. The brackets
// show that this function, not the hexadecimal fallback, made the result.
const std::string& JoinOctets(const uint64_t* values, int32_t count, std::string& text) {
    text.clear();
    for (int32_t i = 0; i < count; ++i) text += static_cast<char>(values[i] & 0xFF);
    text = "[" + text + "]";
    return text;
}

TEST(FormatGroups, StaticEntryGetsNewCodeAndItsValueList) {
    CZynFormatGroupManager* m = GetFormatGroupManager();
    // Code -1 asks for a new one, which is also written back to the entry. In the list, ^
    // separates the pairs and numbers may be hexadecimal, so 0x10=Sixteen answers to 16. "bad" has
    // no equals sign, "=x" has no number, and the last ^ adds nothing, which leaves three values.
    CZynFormatGroupStaticEntry e = {-1, "Test Trace Kind", 1, "0=Basic^1=Handover^bad^=x^0x10=Sixteen^", 0,
                                    nullptr, -100.0, 100.0, 0, 10, 10, 9};
    const int32_t code = m->fgAddNewFormatGroup(e);
    EXPECT_GE(code, CZynFormatGroupManager::kFirstDynamicCode);
    EXPECT_EQ(e.m_Code, code);
    EXPECT_EQ(m->fgGetFormatGroupCode("Test Trace Kind"), code);

    const CZynFormatGroupEntry* g = m->fgGetFormatGroupEntry("Test Trace Kind");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g, m->fgGetFormatGroupEntry(code));
    EXPECT_EQ(g->m_Values.size(), 3u);  // the malformed pairs are passed over
    EXPECT_EQ(g->m_Params[3], 9);
    EXPECT_DOUBLE_EQ(g->m_Min, -100.0);

    EXPECT_EQ(Fmt(code, 1), "Handover");
    EXPECT_EQ(Fmt(code, 16), "Sixteen");
    EXPECT_EQ(Fmt(code, 2), "2");  // no text: the number
    EXPECT_EQ(Fmt(code, 1, ZYN_FGF_WITH_NUMBER), "Handover (1)");

    // Adding the same name again keeps the group and its code.
    CZynFormatGroupStaticEntry again = {-1, "Test Trace Kind", 1, "1=Other^5=Five", 0, nullptr, 0, 0, 0, 0, 0, 0};
    // The new list is merged into the old one, and the text held first wins: 1 stays Handover
    // although this list says Other, while 5 is added.
    EXPECT_EQ(m->fgAddNewFormatGroup(again), code);
    EXPECT_EQ(again.m_Code, code);
    EXPECT_EQ(Fmt(code, 1), "Handover");
    EXPECT_EQ(Fmt(code, 5), "Five");

    CZynFormatGroupStaticEntry other = {-1, "Test Trace Kind 2", 1, "", 0, nullptr, 0, 0, 0, 0, 0, 0};
    EXPECT_NE(m->fgAddNewFormatGroup(other), code);
}

TEST(FormatGroups, UnknownGroupsAndValuesShowNumbers) {
    CZynFormatGroupManager* m = GetFormatGroupManager();
    EXPECT_EQ(m->fgGetFormatGroupCode("No Such Group"), 0);
    EXPECT_EQ(m->fgGetFormatGroupEntry("No Such Group"), nullptr);
    EXPECT_EQ(m->fgGetFormatGroupEntry(0x7ffffff0), nullptr);

    struct Case {
        double value;
        int32_t flags;
        const char* text;
    };
    const Case cases[] = {
        {42, 0, "42"}, {-7, 0, "-7"}, {2.5, 0, "2.5"}, {255, ZYN_FGF_HEX_NUMBER, "0xFF"}, {1e30, 0, "1e+30"},
    };
    for (const Case& c : cases) EXPECT_EQ(Fmt(0x7ffffff0, c.value, c.flags), c.text) << c.value;
    // A fraction never matches a text, even in a group that has one for its whole part.
    EXPECT_EQ(Fmt(0xE19, 1.5), "1.5");

    std::string out;
    // The value stays unsigned and exact: as a signed 64-bit number it would show -1, and a double
    // would round it.
    m->fgFormatValue(out, 0xE19, UINT64_MAX);
    EXPECT_EQ(out, "18446744073709551615");
    m->fgFormatValue(out, 0xE19, static_cast<uint8_t>(0x19));
    EXPECT_EQ(out, "Uplink Measurements");
    EXPECT_EQ(m->fgFormatValue(out, 0xE19, 1), ZYS_OK);
    // Status 1 says that no text was found, yet the output is still filled with the number: 0xEE
    // gives 238.
    EXPECT_EQ(m->fgFormatValue(out, 0xE19, 0xEE), 1);
    EXPECT_EQ(out, "238");
}

TEST(FormatGroups, TaggedValues) {
    CZynFormatGroupManager* m = GetFormatGroupManager();
    std::string out = "x";
    // A value that holds nothing fails and still clears the output, so no older text is left in
    // it.
    EXPECT_NE(m->fgFormatValue(out, 0xE33, ZynRetVal()), ZYS_OK);
    EXPECT_EQ(out, "");
    m->fgFormatValue(out, 0xE33, ZynRetVal::FromString("as is"));
    EXPECT_EQ(out, "as is");
    m->fgFormatValue(out, 0xE33, ZynRetVal::FromUInt8(0x04));
    EXPECT_EQ(out, "Cause");
    m->fgFormatValue(out, 0xE33, ZynRetVal::FromDouble(4.0));
    EXPECT_EQ(out, "Cause");
    m->fgFormatValue(out, 0xE33, ZynRetVal::FromUInt64(UINT64_MAX));
    EXPECT_EQ(out, "18446744073709551615");
}

TEST(FormatGroups, OctetFormatterAndHexFallback) {
    CZynFormatGroupManager* m = GetFormatGroupManager();
    CZynFormatGroupStaticEntry e = {-1, "Test Octet Time", 1, " ", 0, &JoinOctets, 0, 0, 0, 0, 0, 0};
    const int32_t code = m->fgAddNewFormatGroup(e);
    // The third value has bits set above its low byte. Both ways of showing it use the low byte
    // alone, 0x33: the formatter gives 3 and the fallback gives 33.
    const uint64_t octets[] = {'1', '2', 0xFFFFFF00u | '3'};
    std::string out;
    EXPECT_EQ(m->fgFormatOctets(out, code, octets, 3), ZYS_OK);
    EXPECT_EQ(out, "[123]");
    m->fgFormatOctets(out, 0xE19, octets, 3);
    EXPECT_EQ(out, "31 32 33");
    // The result is empty rather than bracketed, so null octets do not reach the group's
    // formatter, which would read through the pointer because the count is 3.
    m->fgFormatOctets(out, code, nullptr, 3);
    EXPECT_EQ(out, "");
}

TEST(FormatGroups, FormattedStrFromDataState) {
    veyra::DataState ds;
    ds.BeginMessage(1, 0);
    const ZynAttrId attr = 0x7ff00001;
    ds.SetIntValue(attr, 16, 3, ZYN_TIME_CURRENT, 0);
    ds.SetStringValue(attr, "text", 4, ZYN_TIME_CURRENT, 0);

    EXPECT_EQ(ZynFmtUtils::GetFormattedStr(&ds, attr, 3), "16");
    EXPECT_EQ(ZynFmtUtils::GetFormattedStr(&ds, attr, 5), "");
    EXPECT_EQ(ZynFmtUtils::GetFormattedStr(nullptr, attr, 3), "");

    CZynFormatGroupManager* m = GetFormatGroupManager();
    // The binding changes how the attribute's number is shown; the string stored under index 4
    // still comes out as it is.
    m->fgBindAttribute(attr, m->fgGetFormatGroupCode("GSM CC Cause"));
    EXPECT_EQ(ZynFmtUtils::GetFormattedStr(&ds, attr, 3), "Normal call clearing");
    EXPECT_EQ(ZynFmtUtils::GetFormattedStr(&ds, attr, 4), "text");
    std::string out;
    EXPECT_EQ(ZynFmtUtils::GetFormattedStr(out, &ds, attr, 5), ZYS_VALUE_NOT_HELD);
    // Binding to 0 takes the group away again. Without this the binding would outlive the test in
    // the shared manager.
    m->fgBindAttribute(attr, 0);
    EXPECT_EQ(ZynFmtUtils::GetFormattedStr(&ds, attr, 3), "16");

    EXPECT_EQ(ZynFmtUtils::GetFormattedStr(ZynRetVal::FromInt32(0x0B), 0xE19), "L3 Information");
    EXPECT_EQ(ZynFmtUtils::GetFormattedStr(ZynRetVal::FromDouble(-70.5)), "-70.5");
}

// Values of the GSM groups against the standards' texts.
TEST(FormatGroups, GsmNumberedGroups) {
    struct Case {
        int32_t group;
        int64_t value;
        const char* text;
    };
    // Rows such as 0xE11 with 0 and 3406 with 5 expect the number itself, because no text answers
    // to that value.
    const Case cases[] = {
        {0xE19, 0x01, "Channel Number"},
        {0xE19, 0x19, "Uplink Measurements"},
        {0xE19, 0x36, "MultiRate configuration"},
        {0xE33, 0x04, "Cause"},
        {0xE33, 0x1A, "Cell Identifier List"},
        {0xE11, 1, "TCH/F + ACCHs"},
        {0xE11, 3, "TCH/H + ACCHs, Subchannel 1"},
        {0xE11, 9, "SDCCH/8 + SACCH/C8, Subchannel 1"},
        {0xE11, 0, "0"},
        {0x37, 1, "Yes"},
        {3407, 0x14, "Requested option not authorised"},
        {3407, 0x21, "No radio resource available"},
        {3406, 5, "5"},
        {0xE37, 2, "Class 3"},
    };
    for (const Case& c : cases) {
        std::string out;
        GetFormatGroupManager()->fgFormatValue(out, c.group, c.value);
        EXPECT_EQ(out, c.text) << c.group << " " << c.value;
    }
}

TEST(FormatGroups, GsmNamedGroups) {
    struct Case {
        const char* group;
        int64_t value;
        const char* text;
    };
    // Message types are looked up as one number, a leading part times 256 plus the type: 6 * 256 +
    // 0x1B is 1563. The "Trace Mode" and "NCELLS:" rows expect plain numbers, so what they add is
    // FmtNamed's check that the group exists.
    const Case cases[] = {
        {"GSM Message Type", 6 * 256 + 0x1B, "System Information Type 3"},
        {"GSM Message Type", 6 * 256 + 0x21, "Paging Request Type 1"},
        {"GSM Message Type", 5 * 256 + 0x08, "Location Updating Request"},
        {"GSM Message Type", 3 * 256 + 0x25, "Disconnect"},
        {"GSM CC Cause", 16, "Normal call clearing"},
        {"GSM RR Cause", 0, "Normal event"},
        {"GSM MM Cause", 17, "Network failure"},
        {"GSM Abis Cause", 1, "Radio link failure"},
        {"AMR Codec Mode", 8, "AMR 12.2 kbit/s"},
        {"AMR Codec Mode", 1, "AMR 4.75 kbit/s"},
        {"Abis Speech Coding Algo", 0x21, "GSM speech coding algorithm version 3"},
        {"Abis Non-Transparent Rate", 0x58 & 0x3F, "14.5 kbit/s"},
        {"Abis Transparent Rate", 0x10, "9.6 kbit/s"},
        {"GSM Abis Channel Number", 16, "BCCH"},
        {"Trace Type BSS Rec Type", 3, "No BSS Trace"},
        {"Trace Mode", 2, "2"},
        {"NCELLS:", 6, "6"},
        {"NoYes", 1, "Yes"},
    };
    for (const Case& c : cases) EXPECT_EQ(FmtNamed(c.group, c.value), c.text) << c.group << " " << c.value;
}

TEST(FormatGroups, NamedAndNumberedCodesDoNotCollide) {
    CZynFormatGroupManager* m = GetFormatGroupManager();
    const char* names[] = {"GSM Message Type", "AMR Codec Mode", "Trace Mode", "NCELLS:",
                           "Abis Speech Coding Algo", "Ericsson Channel Type"};
    for (const char* n : names) {
        // Groups reached by name have codes from kFirstDynamicCode up, while 0xE19 keeps its fixed
        // code. Going back from code to entry and finding the same name shows that no two of these
        // names share a code.
        const int32_t code = m->fgGetFormatGroupCode(n);
        EXPECT_GE(code, CZynFormatGroupManager::kFirstDynamicCode) << n;
        EXPECT_EQ(m->fgGetFormatGroupEntry(code)->m_Name, n);
    }
    EXPECT_EQ(m->fgGetFormatGroupEntry(0xE19)->m_Code, 0xE19);
}

}  // namespace
