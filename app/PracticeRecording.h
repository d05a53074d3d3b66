// Recording an evaluation in the coach's practice history for the window: what the summary
// then says about the student's level, or why the attempt could not be recorded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CEvaluator;
class CMusicDoc;
class CTesmaraApp;

// Records the evaluation when the exercise is one the coach gave out; returns the lines the
// summary shows (none for any other exercise). A history that is missing or cannot be written
// gives a line that says so; nothing else is lost.
std::vector<std::string> RecordPracticeEvaluation(CTesmaraApp& app, const std::string& path,
                                                  const CMusicDoc& exercise,
                                                  const CEvaluator& results, int64_t seconds,
                                                  int hearings);
