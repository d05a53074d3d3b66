// The stamp in a saved state's name: what the document writes, the grader reads back as the
// same moment, in a zone with and without daylight saving; names that only look stamped
// give no moment (the grader then uses the file's time).
#include <gtest/gtest.h>

#include <ctime>

#include "app/StateFileStamp.h"
#include "tests/support/TimeZone.h"

namespace {
std::time_t Utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}
}  // namespace

TEST(StateFileStamp, WrittenAndReadBackAsTheSameMoment) {
    struct Case {
        const char* zone;
        std::time_t when;
        const char* stamp;
    };
    const Case cases[] = {
        {"UTC", Utc(2004, 3, 15, 10, 15, 23), "031504 101523AM"},
        {"UTC", Utc(2004, 3, 15, 0, 0, 0), "031504 120000AM"},   // midnight is 12 AM
        {"UTC", Utc(2004, 3, 15, 12, 0, 0), "031504 120000PM"},  // noon is 12 PM
        {"UTC", Utc(2004, 3, 15, 13, 5, 9), "031504 010509PM"},
        {"UTC", Utc(2000, 1, 1, 0, 0, 0), "010100 120000AM"},
        {"UTC", Utc(2099, 12, 31, 23, 59, 59), "123199 115959PM"},
        {"UTC", Utc(2024, 2, 29, 11, 59, 59), "022924 115959AM"},
        // Local time, with daylight saving in summer and without it in winter.
        {"Europe/Berlin", Utc(2024, 7, 1, 12, 5, 9), "070124 020509PM"},
        {"Europe/Berlin", Utc(2024, 1, 15, 22, 30, 0), "011524 113000PM"},
        {"America/New_York", Utc(2024, 7, 4, 3, 0, 0), "070324 110000PM"},  // the day before
    };
    for (const Case& c : cases) {
        CTimeZoneScope zone(c.zone);
        const std::string name = StampedStateName("Melody 3", c.when);
        EXPECT_EQ(name, std::string("Melody 3 ") + c.stamp) << c.zone;
        EXPECT_EQ(StampedStateTime(name), std::optional<std::time_t>(c.when)) << name;
    }
}

TEST(StateFileStamp, AnExerciseWithoutATitleIsUntitled) {
    CTimeZoneScope zone("UTC");
    const std::time_t when = Utc(2004, 3, 15, 10, 15, 23);
    EXPECT_EQ(StampedStateName("", when), "Untitled 031504 101523AM");
    EXPECT_EQ(StampedStateTime("Untitled 031504 101523AM"), std::optional<std::time_t>(when));
    // A name that is only a space and the stamp still says when.
    EXPECT_EQ(StampedStateTime(" 031504 101523AM"), std::optional<std::time_t>(when));
}

TEST(StateFileStamp, NamesWithoutAValidStampGiveNoMoment) {
    CTimeZoneScope zone("UTC");
    const char* const names[] = {
        "",
        "Melody",
        "031504 101523AM",             // no space before the stamp
        "Melody_031504 101523AM",      // nor here
        "Melody 031504 101523AM (2)",  // a second state of the same second
        "Melody 131504 101523AM",      // month 13
        "Melody 001504 101523AM",      // month 0
        "Melody 033204 101523AM",      // day 32
        "Melody 030004 101523AM",      // day 0
        "Melody 031504 001523AM",      // hour 0
        "Melody 031504 131523PM",      // hour 13
        "Melody 031504 106023AM",      // minute 60
        "Melody 031504 101560AM",      // second 60
        "Melody 031504 101523am",      // the program writes capitals
        "Melody 031504 101523XM",      // neither AM nor PM
        "Melody 031504-101523AM",      // no space inside the stamp
        "Melody 0315O4 101523AM",      // a letter among the digits
    };
    for (const char* name : names) EXPECT_EQ(StampedStateTime(name), std::nullopt) << name;
}
