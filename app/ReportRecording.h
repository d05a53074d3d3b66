// Recording evaluation results in a progress report outside the window: `lorvane evaluate
// --report` and `lorvane grade --report` add their records the way the program does.
#pragma once
#include <memory>
#include <string>
#include <vector>

class CProgressNode;

// What became of the records.
enum class ERecordOutcome {
    Recorded,  // in the report
    Kept,      // the report could not be written: they wait beside it for its next writer
    Failed,    // lost, or the report was damaged (set aside, the records in a new one)
};

// Adds records to the report file at `reportPath` (a duplicate is kept: there is no one to
// ask) and saves it. A damaged report is set aside and the records go into a new one, as the
// program does; the result is still Failed then, so that the caller reports the damage. A
// report that cannot be written (locked, a full disk) keeps the records beside it, and says so.
ERecordOutcome RecordInReport(const std::string& reportPath,
                              std::vector<std::unique_ptr<CProgressNode>> records);
