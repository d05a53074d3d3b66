// The categories a musician names the items of an exercise by, so that the coach can count
// what a student misses: for melodies the interval into a note ("6th up") and its scale degree
// ("leading tone"); for rhythms the rhythm cell ("dotted quarter and eighth", "syncopation
// across the beat", "triplet", "sixteenths", "rest on the beat"); for two-part exercises the
// voice ("bass", "melody") and the interval into the note; for chorales the voice ("soprano"
// to "bass") and the chord of each analysis symbol ("V65", "ii6", "cadential six-four").
#pragma once
#include <string>
#include <vector>

#include "evaluate/ErrorMark.h"
#include "generate/GenerateSettings.h"
#include "practice/PracticeRecords.h"

class CEvaluator;
class CMusicDoc;
class CNoteObject;

// An item the evaluation judges (a note, a rest, an analysis symbol) and its categories.
struct CCategorizedItem {
    const CNoteObject* object = nullptr;  // in the exercise score
    int measure = 0, staff = -1, layer = -1;
    int time = 0, length = 0;  // ticks from the start of its measure; 0 for a symbol
    std::vector<std::string> categories;
};

// Every item of an exercise score that a student writes (locked notes are given, so left out),
// in score order, with its categories. The score must be laid out (times and measure numbers).
std::vector<CCategorizedItem> CategorizeExercise(EExerciseKind kind, const CMusicDoc& exercise);

// The item an error mark falls on: the marked object when it is an item, else the item of
// the exercise at the mark's place (a mark on the student's note names the exercise's item
// sounding there). -1 when none.
int ItemOfMark(const std::vector<CCategorizedItem>& items, const CErrorMark& mark);

// For an evaluated answer: each category with how often it occurs in the exercise and how
// often its items were marked (an item counts once, however many marks it has), sorted by name.
std::vector<CCategoryCount> CountCategories(EExerciseKind kind, const CMusicDoc& exercise,
                                            const CEvaluator& results);

// How many items of a category an exercise holds.
int CountCategoryItems(EExerciseKind kind, const CMusicDoc& exercise, const std::string& category);

// Whether a generator can be asked to put the category in more often: intervals, degrees,
// rhythm cells and chords can; voices cannot (every exercise of a kind has the same voices).
bool IsFocusCategory(const std::string& category);

// The category as the title box names a focus: "sixths up", "the leading tone", "triplets".
std::string FocusPhrase(const std::string& category);
