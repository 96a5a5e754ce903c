// The test-mode lines of Orbitel and Sagem test handsets: test-mode settings,
// allowed and restricted serving frequencies, false-measurement target.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "CZynExpandedMessage.h"
#include "IZynDataState.h"

class CZynOrbitelTestModeParser {
public:
    // The maximal runs of characters other than newline, carriage return,
    // blank, comma, colon and '='. Returns their count.
    static int SplitWords(std::string_view line, std::vector<std::string>& words);
    // A decimal integer from a word: optional sign, digits up to the first
    // other character (none give 0; saturates instead of overflowing).
    static int WordToInt(const std::string& word);

    // Each answers true when the line was theirs.
    bool ParseTestMode(std::string_view line, IZynDataState* ds, CZynExpandedMessage& exp) const;     // 901, 902
    bool ParseTestMode907(std::string_view line, IZynDataState* ds, CZynExpandedMessage& exp) const;  // 907
    bool ParseSagemTestLine(std::string_view line, IZynDataState* ds, CZynExpandedMessage& exp) const;
    bool ParseServingCells(std::string_view line, IZynDataState* ds, CZynExpandedMessage& exp) const;

private:
    // "Target_Freq <n>": the false-measurement target.
    void ParseFalseMeasure(const std::vector<std::string>& words, IZynDataState* ds, CZynExpandedMessage& exp) const;
};
