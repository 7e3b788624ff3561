/*
 * Converts between CalendarTime, the C library's tm and Unix seconds, and writes dates and times
 * as text. Both text functions pick a pattern by asking the user's locale for its habits, then
 * pass it to Format, which fills it in and converts UTF-8 output to Windows-1252.
 */
#include "platform/Calendar.h"

#include "platform/TextEncoding.h"

#include <clocale>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

namespace platform {

namespace {

CalendarTime FromTm(const std::tm& tm)
{
    CalendarTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.dayOfWeek = tm.tm_wday;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    return t;
}

// tm counts years from 1900 and months from 0: March 2000 becomes year 100, month 2.
std::tm ToTm(const CalendarTime& t)
{
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_wday = t.dayOfWeek;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;
    return tm;
}

// The user's time locale, made once; the "C" locale when the user's is not installed.
locale_t TimeLocale()
{
    // Later changes to the environment have no effect. LC_CTYPE is included because Format asks
    // this locale for its character encoding.
    static locale_t locale = [] {
        locale_t l = ::newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        if (!l)
            l = ::newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
        return l;
    }();
    return locale;
}

std::string Format(const char* format, const CalendarTime& time)
{
    locale_t locale = TimeLocale();
    if (!locale)
        return {};
    std::tm tm = ToTm(time);
    char buffer[256];
    size_t n = ::strftime_l(buffer, sizeof buffer, format, &tm, locale);
    // 0 means the text did not fit or is empty, and the buffer's contents cannot then be relied
    // on.
    if (n == 0)
        return {};
    std::string text(buffer, n);
    const char* codeset = ::nl_langinfo_l(CODESET, locale);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0)
        return Utf8ToCp1252(text);
    return text;
}

} // namespace

CalendarTime LocalTimeNow()
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm tm{};
    time_t seconds = now.tv_sec;
    ::localtime_r(&seconds, &tm);
    CalendarTime t = FromTm(tm);
    // Comes from the same clock reading as the seconds, so the two belong together.
    t.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return t;
}

CalendarTime UtcFromUnixSeconds(int64_t seconds)
{
    time_t s = static_cast<time_t>(seconds);
    std::tm tm{};
    if (!::gmtime_r(&s, &tm))
        return {};
    return FromTm(tm);
}

CalendarTime LocalFromUnixSeconds(int64_t seconds)
{
    time_t s = static_cast<time_t>(seconds);
    std::tm tm{};
    if (!::localtime_r(&s, &tm))
        return {};
    return FromTm(tm);
}

int64_t UnixSecondsFromUtc(const CalendarTime& time)
{
    std::tm tm = ToTm(time);
    // UTC has no summer time. timegm also carries fields out of range: January 32 counts as
    // February 1.
    tm.tm_isdst = 0;
    return static_cast<int64_t>(::timegm(&tm));
}

std::string LongDateText(const CalendarTime& time)
{
    locale_t locale = TimeLocale();
    // Only the first field of the locale's short date matters: "%d/%m/%y" gives "Tuesday 14 March
    // 2000", while "%m/%d/%Y" keeps the month first. The weekday is taken from dayOfWeek and not
    // worked out from the date, so it must be right.
    const char* order = locale ? ::nl_langinfo_l(D_FMT, locale) : "%m";
    const char* format = "%A, %B %-d, %Y";
    if (order && (std::strncmp(order, "%d", 2) == 0 || std::strncmp(order, "%e", 2) == 0))
        format = "%A %-d %B %Y";
    else if (order && (std::strncmp(order, "%Y", 2) == 0 || std::strncmp(order, "%y", 2) == 0 ||
                       std::strncmp(order, "%F", 2) == 0))
        format = "%Y %B %-d, %A";
    return Format(format, time);
}

std::string ShortTimeText(const CalendarTime& time)
{
    locale_t locale = TimeLocale();
    const char* am = locale ? ::nl_langinfo_l(AM_STR, locale) : "";
    // A locale without a text for AM gets the 24-hour clock.
    return Format(am && *am ? "%-I:%M %p" : "%H:%M", time);
}

} // namespace platform
