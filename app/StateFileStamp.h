// The date stamp in a saved state's name: "Melody 3 031504 101523AM" is the state of
// "Melody 3" saved on 15 March 2004 at 10:15:23 in the morning, local time. Written when a
// state is saved and read back when a class is graded.
#pragma once
#include <ctime>
#include <optional>
#include <string>

// "MMDDYY HHMMSSAM" for a moment, in local time (twelve-hour clock, "AM" or "PM").
std::string StateFileStamp(std::time_t when);

// The name a state of the exercise `title` saved at `when` gets, without folder or extension:
// the title (or "Untitled"), a space and the stamp.
std::string StampedStateName(const std::string& title, std::time_t when);

// The moment a state's name (its file name without the extension) ends with, read as local
// time; none when the name does not end with a space and a valid stamp. Two-digit years are
// 2000 to 2099.
std::optional<std::time_t> StampedStateTime(const std::string& stem);
