/*
 * Converts between calendar fields, text and a signed count of milliseconds since 1970-01-01 in
 * the proleptic Gregorian calendar. Field and text input passes IsValidDate and TimeFieldsValid
 * before ToMs builds the count, and the string getters go back through GetFields. Both directions
 * rest on DaysFromCivil and CivilFromDays, which must stay exact inverses, so a change to one
 * needs the matching change in the other.
 */
#include "CZynMilliSecAbsTime.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr int64_t kMsPerDay = 86400000;

// Rounds towards minus infinity, where plain division truncates towards zero. Times before 1970
// depend on it: -1 ms divided by kMsPerDay gives day -1, not day 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, since it indexes the table unchecked.
int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    // Moves the origin to 0000-03-01, so a leap day falls at the end of a counted year. For z = 0
    // this gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which is 1970-01-01.
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;                                   // [0, 146096]
    // Takes the leap days out of doe first, so that dividing by 365 cannot slip a year near a
    // year's end.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);           // [0, 365]
    // Months count from March as 0, and each five-month run from March has 153 days.
    const int64_t mp = (5 * doy + 2) / 153;                                 // [0, 11]
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the counted year that began the March before, so the civil
    // year is one higher.
    year = static_cast<int>(y + (month <= 2 ? 1 : 0));
}

bool TimeFieldsValid(int hour, int minute, int second, int millisecond) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0 &&
           millisecond < 1000;
}

int64_t ToMs(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    return CZynMilliSecAbsTime::DaysFromCivil(year, month, day) * kMsPerDay +
           ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
}

// A small reader over the text being parsed.
struct Scanner {
    const std::string& s;
    size_t pos = 0;

    bool AtEnd() const { return pos >= s.size(); }
    char Peek() const { return AtEnd() ? '\0' : s[pos]; }
    // Reads minDigits..maxDigits decimal digits.
    bool Number(size_t minDigits, size_t maxDigits, int& value, size_t* count = nullptr) {
        size_t n = 0;
        int v = 0;
        // The cast matters: isdigit is undefined for a negative char, which bytes above 127 can
        // be.
        while (n < maxDigits && !AtEnd() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
            v = v * 10 + (s[pos] - '0');
            ++pos;
            ++n;
        }
        // On failure value and count stay untouched, but pos has already moved past the digits
        // read; callers give up rather than try another form.
        if (n < minDigits) return false;
        // More digits than allowed: not this form.
        if (!AtEnd() && std::isdigit(static_cast<unsigned char>(s[pos]))) return false;
        value = v;
        if (count) *count = n;
        return true;
    }
    bool Char(char c) {
        if (Peek() != c) return false;
        ++pos;
        return true;
    }
    void SkipSpaces() {
        while (!AtEnd() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    }
};

}  // namespace

// The inverse of CivilFromDays, with January and February counted as months 10 and 11 of the year
// before. 1970-01-01 gives era 4, doy 306 and doe 135080, so the result is 0.
int64_t CZynMilliSecAbsTime::DaysFromCivil(int year, int month, int day) {
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;                                                // [0, 399]
    const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;  // [0, 365]
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                        // [0, 146096]
    return era * 146097 + doe - 719468;
}

bool CZynMilliSecAbsTime::IsValidDate(int year, int month, int day) {
    // The month is checked here before DaysInMonth uses it as an index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    return day <= DaysInMonth(year, month);
}

CZynMilliSecAbsTime::CZynMilliSecAbsTime(int year, int month, int day, int hour, int minute, int second,
                                         int millisecond) {
    if (IsValidDate(year, month, day) && TimeFieldsValid(hour, minute, second, millisecond)) {
        m_Ms = ToMs(year, month, day, hour, minute, second, millisecond);
        m_Valid = true;
    }
}

CZynMilliSecAbsTime CZynMilliSecAbsTime::FromTimeT(std::time_t t, bool local) {
    if (!local) return FromMs(static_cast<int64_t>(t) * 1000);
    // The local fields are counted as if they were UTC, so the result holds local wall-clock time,
    // not the instant t.
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return CZynMilliSecAbsTime();
    const int64_t days = DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    // tm_sec may be 60 for a leap second: it simply runs into the next minute.
    return FromMs(days * kMsPerDay + ((static_cast<int64_t>(tm.tm_hour) * 60 + tm.tm_min) * 60 + tm.tm_sec) * 1000);
}

CZynMilliSecAbsTime CZynMilliSecAbsTime::FromMs(int64_t ms) {
    CZynMilliSecAbsTime t;
    t.SetMs(ms);
    return t;
}

// Parses the whole text or fails; on false the object keeps its former value.
bool CZynMilliSecAbsTime::SetFromString(const std::string& text) {
    Scanner sc{text};
    sc.SkipSpaces();

    int a = 0, b = 0, c = 0;
    size_t aDigits = 0, cDigits = 0;
    if (!sc.Number(1, 4, a, &aDigits)) return false;
    const char sep = sc.Peek();
    if (sep != '-' && sep != '/' && sep != '.') return false;
    ++sc.pos;
    if (!sc.Number(1, 2, b)) return false;
    if (!sc.Char(sep)) return false;
    if (!sc.Number(1, 4, c, &cDigits)) return false;

    int year, month, day;
    // The four-digit part decides the order: 2024-3-5 and 2024/3/5 are year first, 5/3/2024 and
    // 5.3.2024 day first. 2024.3.5 and 5-3-2024 are refused.
    if (aDigits == 4 && (sep == '-' || sep == '/') && cDigits <= 2) {
        year = a;
        month = b;
        day = c;
    } else if (cDigits == 4 && (sep == '/' || sep == '.') && aDigits <= 2) {
        day = a;
        month = b;
        year = c;
    } else {
        return false;
    }

    int hour = 0, minute = 0, second = 0, ms = 0;
    const size_t afterDate = sc.pos;
    sc.SkipSpaces();
    // A date alone, even with trailing blanks, means midnight.
    if (!sc.AtEnd()) {
        if (sc.pos == afterDate) return false;  // the time must be set apart by a blank
        if (!sc.Number(1, 2, hour) || !sc.Char(':') || !sc.Number(1, 2, minute) || !sc.Char(':') ||
            !sc.Number(1, 2, second))
            return false;
        if (sc.Char('.')) {
            // A decimal fraction of the second; digits past the millisecond are dropped.
            int frac = 0;
            size_t digits = 0;
            // The digit count is needed because .5 and .05 both differ only by it: 5 with one
            // digit becomes 500 ms, 05 with two becomes 50 ms.
            if (!sc.Number(1, 9, frac, &digits)) return false;
            while (digits > 3) {
                frac /= 10;
                --digits;
            }
            while (digits < 3) {
                frac *= 10;
                ++digits;
            }
            ms = frac;
        }
        sc.SkipSpaces();
        if (!sc.AtEnd()) return false;
    }

    if (!IsValidDate(year, month, day) || !TimeFieldsValid(hour, minute, second, ms)) return false;
    SetMs(ToMs(year, month, day, hour, minute, second, ms));
    return true;
}

void CZynMilliSecAbsTime::GetFields(int& year, int& month, int& day, int& hour, int& minute, int& second,
                                    int& ms) const {
    // Flooring keeps rest non-negative: -1 ms gives day -1 and rest 86399999, that is 1969-12-31
    // 23:59:59.999.
    const int64_t days = FloorDiv(m_Ms, kMsPerDay);
    int64_t rest = m_Ms - days * kMsPerDay;  // [0, kMsPerDay)
    CivilFromDays(days, year, month, day);
    ms = static_cast<int>(rest % 1000);
    rest /= 1000;
    second = static_cast<int>(rest % 60);
    rest /= 60;
    minute = static_cast<int>(rest % 60);
    hour = static_cast<int>(rest / 60);
}

int64_t CZynMilliSecAbsTime::GetSeconds() const { return FloorDiv(m_Ms, 1000); }

std::string CZynMilliSecAbsTime::GetAbsDateStr(const char* format) const {
    int year, month, day, hour, minute, second, ms;
    GetFields(year, month, day, hour, minute, second, ms);
    std::string out;
    if (!format) return out;
    char buf[16];
    for (const char* p = format; *p; ++p) {
        // A percent sign ending the format is copied as it is; testing p[1] here keeps the loop
        // from stepping over the terminating NUL.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        ++p;
        switch (*p) {
            case 'd': std::snprintf(buf, sizeof buf, "%02d", day); out += buf; break;
            case 'm': std::snprintf(buf, sizeof buf, "%02d", month); out += buf; break;
            case 'Y': std::snprintf(buf, sizeof buf, "%04d", year); out += buf; break;
            // The second modulo keeps negative years in 0 to 99: -1 gives 99.
            case 'y': std::snprintf(buf, sizeof buf, "%02d", ((year % 100) + 100) % 100); out += buf; break;
            case '%': out += '%'; break;
            default:
                out += '%';
                out += *p;
                break;
        }
    }
    return out;
}

std::string CZynMilliSecAbsTime::GetAbsTimeStr() const {
    int year, month, day, hour, minute, second, ms;
    GetFields(year, month, day, hour, minute, second, ms);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", hour, minute, second, ms);
    return buf;
}

std::string CZynMilliSecAbsTime::GetAbsDateTimeStr() const {
    int year, month, day, hour, minute, second, ms;
    GetFields(year, month, day, hour, minute, second, ms);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour, minute, second, ms);
    return buf;
}
