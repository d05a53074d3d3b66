// The date stamp of saved states' names: written and read in one place, so the grader reads
// exactly what the document writes.
#include "app/StateFileStamp.h"

#include <cstdio>

namespace {
// "MMDDYY HHMMSSAM": fifteen characters.
constexpr size_t kStampLength = 15;
}  // namespace

std::string StateFileStamp(std::time_t when) {
    char stamp[64] = "";
    std::tm local{};
    localtime_r(&when, &local);
    std::strftime(stamp, sizeof stamp, "%m%d%y %I%M%S%p", &local);
    return stamp;
}

std::string StampedStateName(const std::string& title, std::time_t when) {
    return (title.empty() ? std::string("Untitled") : title) + " " + StateFileStamp(when);
}

std::optional<std::time_t> StampedStateTime(const std::string& stem) {
    if (stem.size() < kStampLength + 1 || stem[stem.size() - kStampLength - 1] != ' ')
        return std::nullopt;
    const std::string tail = stem.substr(stem.size() - kStampLength);
    int mo, d, y, h, mi, s;
    char ap[3] = {0, 0, 0};
    if (std::sscanf(tail.c_str(), "%2d%2d%2d %2d%2d%2d%2c", &mo, &d, &y, &h, &mi, &s, ap) != 7 ||
        ap[1] != 'M' || (ap[0] != 'A' && ap[0] != 'P') || mo < 1 || mo > 12 || d < 1 || d > 31 ||
        h < 1 || h > 12 || mi >= 60 || s >= 60)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y + 100;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h % 12 + (ap[0] == 'P' ? 12 : 0);
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}
