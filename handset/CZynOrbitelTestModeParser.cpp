// Test-mode lines of Orbitel and Sagem test handsets.
#include "handset/CZynOrbitelTestModeParser.h"

#include <climits>
#include <cstdint>

#include "attributes/ZydSharedAttributes.h"

namespace {

bool IsWordBreak(char c) { return c == '\n' || c == '\r' || c == ' ' || c == ',' || c == ':' || c == '='; }

bool StartsWith(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0;
}

bool WordIs(const std::vector<std::string>& words, size_t i, const char* text) {
    return i < words.size() && words[i] == text;
}

bool WantsText(const CZynExpandedMessage& exp) { return exp.m_WantTitle || exp.m_WantDetail; }

void SetTitle(CZynExpandedMessage& exp, const char* title) {
    if (WantsText(exp)) exp.m_Title = title;
}

// An "ENABLED" switch: writes the flag and, when set, appends its text and a line end.
void Switch(IZynDataState* ds, const CZynExpandedMessage& exp, std::string& text, ZynAttrId id, bool on,
            const char* label) {
    if (ds) ds->SetBoolValue(id, on);
    if (on && exp.m_WantDetail) {
        text += label;
        text += exp.LineEnd();
    }
}

}  // namespace

int CZynOrbitelTestModeParser::SplitWords(std::string_view line, std::vector<std::string>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsWordBreak(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !IsWordBreak(line[i])) ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return static_cast<int>(words.size());
}

int CZynOrbitelTestModeParser::WordToInt(const std::string& word) {
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    int64_t value = 0;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') {
        if (value <= INT_MAX) value = value * 10 + (word[i] - '0');
        ++i;
    }
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(negative ? -value : value);
}

void CZynOrbitelTestModeParser::ParseFalseMeasure(const std::vector<std::string>& words, IZynDataState* ds,
                                                  CZynExpandedMessage& exp) const {
    SetTitle(exp, "False Measurement");
    if (words.size() == 2) {
        const int target = WordToInt(words[1]);
        if (ds) ds->SetIntValue(ATTR_ID_GSM_TM_FALSE_MEASURE, target);
        if (exp.m_WantDetail) {
            exp.m_Detail.clear();
            zyAppendF(exp.m_Detail, "  False measure=%d%s", target, exp.LineEnd());
        }
    } else if (ds) {
        ds->ClearValue(ATTR_ID_GSM_TM_FALSE_MEASURE);
    }
}

bool CZynOrbitelTestModeParser::ParseTestMode(std::string_view line, IZynDataState* ds,
                                              CZynExpandedMessage& exp) const {
    if (!StartsWith(line, "Test_Mode")) return false;
    std::vector<std::string> w;
    if (SplitWords(line, w) < 11 || w[0] != "Test_Mode") return false;

    SetTitle(exp, "Test Mode");
    const bool detail = exp.m_WantDetail;
    std::string text = "Test Mode";
    const bool on = w[1] == "ON";
    if (ds) ds->SetBoolValue(ATTR_ID_GSM_TM_TEST_MODE, on);
    if (detail) {
        text += on ? " ON" : " OFF";
        text += exp.LineEnd();
    }
    Switch(ds, exp, text, ATTR_ID_GSM_TM_DISBL_HANDOVER, w[3] == "ENABLED", " Handovers suppressed");
    Switch(ds, exp, text, ATTR_ID_GSM_TM_DISBL_CELLBAR, w[5] == "ENABLED", " Cell bar ignored");
    Switch(ds, exp, text, ATTR_ID_GSM_TM_DISBL_PATHLOSS, w[7] == "ENABLED", " Path loss ignored");

    size_t first = 13;
    if (w[10] == "Frequencies") {
        first = 11;
        if (ds) ds->SetBoolValue(ATTR_ID_GSM_TM_FORCE_MCN, false);
    } else {
        Switch(ds, exp, text, ATTR_ID_GSM_TM_FORCE_MCN, WordIs(w, 11, "ENABLED"), " MCN functionality forced");
    }

    const int powerClass = WordToInt(w[9]);
    if (ds) ds->SetIntValue(ATTR_ID_GSM_TM_POWER_CLASS, powerClass);
    if (detail) zyAppendF(text, " Power class=%d%s", powerClass, exp.LineEnd());

    int frequencies = 0;
    if (w.size() >= first) {
        if (detail) text += " Allowed serving cells=";
        for (size_t i = first; i < w.size(); ++i, ++frequencies) {
            const int f = WordToInt(w[i]);
            if (ds) ds->SetIntValue(ATTR_ID_GSM_TM_SERV_CELLS, f, frequencies);
            if (detail) zyAppendF(text, "%d ", f);
        }
    }
    if (ds) ds->SetIntValue(ATTR_ID_GSM_TM_NUM_SERV_CELLS, frequencies);
    if (detail) exp.m_Detail = text;
    return true;
}

bool CZynOrbitelTestModeParser::ParseTestMode907(std::string_view line, IZynDataState* ds,
                                                 CZynExpandedMessage& exp) const {
    if (!StartsWith(line, "Target_Freq") && !StartsWith(line, "Test_Mode")) return false;
    std::vector<std::string> w;
    if (SplitWords(line, w) < 1) return false;
    if (w[0] == "Target_Freq") {
        ParseFalseMeasure(w, ds, exp);
        return true;
    }
    if (w.size() < 13 || w[0] != "Test_Mode") return false;

    SetTitle(exp, "Test Mode");
    const bool detail = exp.m_WantDetail;
    std::string text = "Test Mode ";
    const bool on = w[1] == "ON";
    if (ds) ds->SetBoolValue(ATTR_ID_GSM_TM_TEST_MODE, on);
    if (detail) {
        text += on ? " ON" : " OFF";
        text += exp.LineEnd();
    }
    Switch(ds, exp, text, ATTR_ID_GSM_TM_DISBL_HANDOVER, w[3] == "ENABLED", " Handovers suppressed");
    Switch(ds, exp, text, ATTR_ID_GSM_TM_DISBL_CELLBAR, w[5] == "ENABLED", " Cell bar ignored");
    Switch(ds, exp, text, ATTR_ID_GSM_TM_INV_CELLBAR, w[5] == "INVERTED", " Cell bar inverted");
    Switch(ds, exp, text, ATTR_ID_GSM_TM_DISBL_PATHLOSS, w[7] == "ENABLED", " Pathloss disabled");

    const int powerClass = WordToInt(w[9]);
    if (ds) ds->SetIntValue(ATTR_ID_GSM_TM_POWER_CLASS, powerClass);
    if (detail) zyAppendF(text, " Power class=%d%s", powerClass, exp.LineEnd());

    int dtx = 0;
    const char* dtxText = " Default DTX mode.";
    if (w[12] == "ON") {
        dtx = 1;
        dtxText = " DTX mode on.";
    } else if (w[12] == "OFF") {
        dtx = 2;
        dtxText = " DTX mode off.";
    }
    if (ds) ds->SetIntValue(ATTR_ID_GSM_TM_DTX_MODE, dtx);
    if (detail) {
        text += dtxText;
        text += exp.LineEnd();
        exp.m_Detail = text;
    }
    return true;
}

bool CZynOrbitelTestModeParser::ParseSagemTestLine(std::string_view line, IZynDataState* ds,
                                                   CZynExpandedMessage& exp) const {
    std::vector<std::string> w;
    if (StartsWith(line, "Target_Freq")) {
        SplitWords(line, w);
        ParseFalseMeasure(w, ds, exp);
        return true;
    }
    if (!StartsWith(line, "Test_Mode")) return false;
    SplitWords(line, w);

    SetTitle(exp, "Test Mode");
    const bool detail = exp.m_WantDetail;
    std::string text = "Test Mode";
    if (detail) text += exp.LineEnd();
    if (ds) ds->SetBoolValue(ATTR_ID_GSM_TM_TEST_MODE, true);
    if (w.size() > 2)
        Switch(ds, exp, text, ATTR_ID_GSM_TM_DISBL_HANDOVER, w[2] == "ENABLED", " Handovers suppressed");
    if (w.size() > 4) Switch(ds, exp, text, ATTR_ID_GSM_TM_DISBL_CELLBAR, w[4] == "ENABLED", " Cell bar ignored");
    if (w.size() > 6)
        Switch(ds, exp, text, ATTR_ID_GSM_TM_DISBL_PATHLOSS, w[6] == "ENABLED", " Path loss ignored");
    if (w.size() > 8) {
        const int powerClass = WordToInt(w[8]);
        if (ds) ds->SetIntValue(ATTR_ID_GSM_TM_POWER_CLASS, powerClass);
        if (detail) zyAppendF(text, " Power class=%d%s", powerClass, exp.LineEnd());
    }
    if (w.size() > 13 && w[12] == "Frequency") {
        const int campOn = WordToInt(w[13]);
        if (ds) ds->SetIntValue(ATTR_ID_GSM_TM_CAMP_ON, campOn);
        if (detail) zyAppendF(text, "  Camped on=%d%s", campOn, exp.LineEnd());
    }
    if (detail) exp.m_Detail = text;
    return true;
}

bool CZynOrbitelTestModeParser::ParseServingCells(std::string_view line, IZynDataState* ds,
                                                  CZynExpandedMessage& exp) const {
    if (!StartsWith(line, "Serving")) return false;
    std::vector<std::string> w;
    if (SplitWords(line, w) <= 2 || w[0] != "Serving") return false;

    SetTitle(exp, "Allowed serving cells");
    const bool detail = exp.m_WantDetail;
    std::string text = "Allowed serving cells=";
    size_t i = 3;
    int allowed = 0;
    for (; i < w.size() && w[i] != "Restricted"; ++i, ++allowed) {
        const int f = WordToInt(w[i]);
        if (ds) ds->SetIntValue(ATTR_ID_GSM_TM_SERV_CELLS, f, allowed);
        if (detail) zyAppendF(text, "%d ", f);
    }
    if (detail) text += exp.LineEnd();
    if (ds) ds->SetIntValue(ATTR_ID_GSM_TM_NUM_SERV_CELLS, allowed);

    if (detail) text += "  Restricted Frequencies=";
    int restricted = 0;
    // The word after "Restricted" ("Frequencies") is its label.
    for (size_t k = i + 2; i < w.size() && k < w.size(); ++k, ++restricted) {
        const int f = WordToInt(w[k]);
        if (ds) ds->SetIntValue(ATTR_ID_GSM_TM_NEIGHBOURS, f, restricted);
        if (detail) zyAppendF(text, "%d ", f);
    }
    if (detail) text += exp.LineEnd();
    if (ds) ds->SetIntValue(ATTR_ID_GSM_TM_NUM_NEIGHBOURS, restricted);
    if (detail) exp.m_Detail = text;
    return true;
}
