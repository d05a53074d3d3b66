// Lengths and places in a measure as a musician says them ("a dotted half note", "a
// quarter note into the measure"), for the messages of an import.
#pragma once
#include <string>

// A length in ticks as note values: "a dotted half note", "a half note and an eighth
// note"; a length no note values add up to stays in ticks ("7 ticks").
std::string DurationWords(long long ticks);
// A time from the start of a measure: "the start of the measure", "a quarter note into the
// measure".
std::string PlaceWords(long long ticks);
