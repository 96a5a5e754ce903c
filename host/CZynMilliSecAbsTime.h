// Absolute and relative times with millisecond resolution.
//
// An absolute time is a civil date and time without a time zone, held as
// milliseconds since 1970-01-01 00:00:00.000 of the same calendar.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

class CZynMilliSecRelTime {
public:
    CZynMilliSecRelTime() = default;
    explicit CZynMilliSecRelTime(int64_t ms) : m_Ms(ms) {}
    int64_t GetMs() const { return m_Ms; }
    void SetMs(int64_t ms) { m_Ms = ms; }
    int64_t m_Ms = 0;
};

class CZynMilliSecAbsTime {
public:
    CZynMilliSecAbsTime() = default;
    CZynMilliSecAbsTime(int year, int month, int day, int hour, int minute, int second, int millisecond = 0);
    // From a time_t (seconds since the epoch), as local time when local is true, else UTC.
    static CZynMilliSecAbsTime FromTimeT(std::time_t t, bool local);
    static CZynMilliSecAbsTime FromMs(int64_t ms);

    // Accepts "YYYY-MM-DD HH:MM:SS[.mmm]", "YYYY/MM/DD HH:MM:SS[.mmm]",
    // "DD/MM/YYYY HH:MM:SS[.mmm]", "DD.MM.YYYY HH:MM:SS[.mmm]" and the same
    // without a time. False (and unchanged) when the text does not parse or a
    // field is out of range.
    bool SetFromString(const std::string& text);

    // Date text; format takes %d %m %Y %y (default "%d/%m/%Y").
    std::string GetAbsDateStr(const char* format = "%d/%m/%Y") const;
    // Time text "HH:MM:SS.mmm".
    std::string GetAbsTimeStr() const;
    // "YYYY-MM-DD HH:MM:SS.mmm".
    std::string GetAbsDateTimeStr() const;

    int64_t GetMs() const { return m_Ms; }
    int64_t GetSeconds() const;   // floor(ms / 1000)
    void SetMs(int64_t ms) { m_Ms = ms; m_Valid = true; }
    bool IsValid() const { return m_Valid; }

    void GetFields(int& year, int& month, int& day, int& hour, int& minute, int& second, int& ms) const;

    CZynMilliSecAbsTime operator+(int64_t ms) const { return FromMs(m_Ms + ms); }
    CZynMilliSecAbsTime operator-(int64_t ms) const { return FromMs(m_Ms - ms); }
    CZynMilliSecAbsTime operator-(const CZynMilliSecRelTime& r) const { return FromMs(m_Ms - r.m_Ms); }
    int64_t operator-(const CZynMilliSecAbsTime& o) const { return m_Ms - o.m_Ms; }
    bool operator<(const CZynMilliSecAbsTime& o) const { return m_Ms < o.m_Ms; }
    bool operator==(const CZynMilliSecAbsTime& o) const { return m_Ms == o.m_Ms; }

    // Days since 1970-01-01 of a civil date (proleptic Gregorian).
    static int64_t DaysFromCivil(int year, int month, int day);
    static bool IsValidDate(int year, int month, int day);

private:
    int64_t m_Ms = 0;
    bool m_Valid = false;
};
