// The settings accessor: the JSON settings file and the typed reads.
#include <gtest/gtest.h>

#include <string>

#include "IZyaObjectProperties.h"
#include "builders/TempFile.h"
#include "services/Settings.h"

namespace {

const char* const kLte = "General Settings^LTE Scanner";

class Settings : public testing::Test {
protected:
    void SetUp() override { veyra::ClearSettings(); }
    void TearDown() override { veyra::ClearSettings(); }
    IZyaObjectPropertiesConnectedAccessor* Props() { return GetObjectProperties(); }
};

TEST_F(Settings, AGoodFileReplacesTheSettings) {
    ASSERT_NE(Props(), nullptr);
    ZynVariant v;
    EXPECT_FALSE(Props()->GetPropertyValue(kLte, "LTE Multipath threshold (dB)", v));

    veyra::SetSetting("Old", "gone", ZynVariant(int64_t{1}));
    TempFile file(R"json({
        "General Settings^LTE Scanner": {"LTE Multipath threshold (dB)": -12.0, "Count": 3, "On": true,
                                         "Name": "scanner", "Big": 18446744073709551615},
        "Empty section": {}
    })json",
                  "json");
    std::string error;
    ASSERT_TRUE(veyra::LoadSettingsFile(file.Path(), error)) << error;

    ASSERT_TRUE(Props()->GetPropertyValue(kLte, "LTE Multipath threshold (dB)", v));
    EXPECT_EQ(std::get<double>(v), -12.0);
    ASSERT_TRUE(Props()->GetPropertyValue(kLte, "Count", v));
    EXPECT_EQ(std::get<int64_t>(v), 3);
    ASSERT_TRUE(Props()->GetPropertyValue(kLte, "On", v));
    EXPECT_TRUE(std::get<bool>(v));
    ASSERT_TRUE(Props()->GetPropertyValue(kLte, "Name", v));
    EXPECT_EQ(std::get<std::string>(v), "scanner");
    ASSERT_TRUE(Props()->GetPropertyValue(kLte, "Big", v));
    EXPECT_DOUBLE_EQ(std::get<double>(v), 18446744073709551615.0);  // past int64: kept as a number
    EXPECT_FALSE(Props()->GetPropertyValue("Old", "gone", v));        // replaced, not merged
    EXPECT_FALSE(Props()->GetPropertyValue(kLte, "count", v));        // keys are exact
    EXPECT_FALSE(Props()->GetPropertyValue("General Settings", "Count", v));

    EXPECT_DOUBLE_EQ(zyGetSettingDouble(Props(), kLte, "LTE Multipath threshold (dB)", 0.0), -12.0);
    EXPECT_DOUBLE_EQ(zyGetSettingDouble(Props(), kLte, "absent", 4.5), 4.5);
    EXPECT_EQ(zyGetSettingInt(Props(), kLte, "Count", 0), 3);
    EXPECT_TRUE(zyGetSettingBool(Props(), kLte, "On", false));
    EXPECT_EQ(zyGetSettingString(Props(), kLte, "Name", ""), "scanner");
    EXPECT_EQ(zyGetSettingString(Props(), kLte, "Count", ""), "3");
    EXPECT_EQ(zyGetSettingString(Props(), kLte, "absent", "dflt"), "dflt");
    EXPECT_EQ(zyGetSettingInt(Props(), kLte, "Name", 9), 9);  // a text that is no number
    EXPECT_EQ(zyGetSettingInt(nullptr, kLte, "Count", 9), 9);
}

TEST_F(Settings, ABadFileIsOneLineNamingTheFileAndKeepsTheSettings) {
    veyra::SetSetting(kLte, "Kept", ZynVariant(2.5));
    struct Case {
        const char* name;
        const char* content;
        const char* expectInError;
    };
    const Case cases[] = {
        {"syntax (the 15th character)", "{\"a\": {\"b\": 1,}}", "at byte 15"},
        {"truncated", "{\"a\": {\"b\": ", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"not an object", "[1, 2]", "JSON object of sections"},
        {"section not an object", "{\"Sec\": 5}", "section \"Sec\" is not an object"},
        {"null value", "{\"Sec\": {\"k\": null}}", "\"k\" of section \"Sec\" is null"},
        {"array value", "{\"Sec\": {\"k\": [1]}}", "is an array"},
        {"object value", "{\"Sec\": {\"k\": {\"x\": 1}}}", "is an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.content, "json");
        std::string error;
        EXPECT_FALSE(veyra::LoadSettingsFile(file.Path(), error));
        EXPECT_NE(error.find(c.expectInError), std::string::npos) << error;
        EXPECT_NE(error.find(file.Path()), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_DOUBLE_EQ(zyGetSettingDouble(Props(), kLte, "Kept", 0.0), 2.5);
    }
    std::string error;
    EXPECT_FALSE(veyra::LoadSettingsFile("/nonexistent/zyn/settings.json", error));
    EXPECT_NE(error.find("/nonexistent/zyn/settings.json"), std::string::npos) << error;
}

TEST_F(Settings, SetAndClear) {
    veyra::SetSetting("S", "k", ZynVariant(std::string("v")));
    EXPECT_EQ(zyGetSettingString(Props(), "S", "k", ""), "v");
    veyra::SetSetting("S", "k", ZynVariant());  // removes it
    EXPECT_EQ(zyGetSettingString(Props(), "S", "k", "none"), "none");
    veyra::SetSetting("S", "k", ZynVariant(true));
    veyra::ClearSettings();
    EXPECT_FALSE(zyGetSettingBool(Props(), "S", "k", false));
}

TEST(SettingConversions, VariantsToPlainTypes) {
    struct Case {
        const char* name;
        ZynVariant value;
        bool doubleOk;
        double asDouble;
        bool intOk;
        int64_t asInt;
        bool boolOk;
        bool asBool;
    };
    const Case cases[] = {
        {"none", ZynVariant(), false, 0, false, 0, false, false},
        {"true", ZynVariant(true), true, 1, true, 1, true, true},
        {"false", ZynVariant(false), true, 0, true, 0, true, false},
        {"int", ZynVariant(int64_t{-4}), true, -4, true, -4, true, true},
        {"int zero", ZynVariant(int64_t{0}), true, 0, true, 0, true, false},
        {"double", ZynVariant(2.75), true, 2.75, true, 2, true, true},
        {"double huge", ZynVariant(1e30), true, 1e30, false, 0, true, true},
        {"numeric text", ZynVariant(std::string(" -12.5 ")), true, -12.5, true, -12, false, false},
        {"integer text", ZynVariant(std::string("+17")), true, 17, true, 17, false, false},
        {"text true", ZynVariant(std::string("TRUE")), false, 0, false, 0, true, true},
        {"text False", ZynVariant(std::string("False")), false, 0, false, 0, true, false},
        {"text 1", ZynVariant(std::string("1")), true, 1, true, 1, true, true},
        {"text 0", ZynVariant(std::string("0")), true, 0, true, 0, true, false},
        {"text", ZynVariant(std::string("12abc")), false, 0, false, 0, false, false},
        {"empty text", ZynVariant(std::string("")), false, 0, false, 0, false, false},
        {"text yes", ZynVariant(std::string("yes")), false, 0, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double d = -99;
        int64_t i = -99;
        bool b = false;
        EXPECT_EQ(zyVariantToDouble(c.value, d), c.doubleOk);
        if (c.doubleOk) {
            EXPECT_DOUBLE_EQ(d, c.asDouble);
        }
        EXPECT_EQ(zyVariantToInt64(c.value, i), c.intOk);
        if (c.intOk) {
            EXPECT_EQ(i, c.asInt);
        }
        EXPECT_EQ(zyVariantToBool(c.value, b), c.boolOk);
        if (c.boolOk) {
            EXPECT_EQ(b, c.asBool);
        }
    }
}

}  // namespace
