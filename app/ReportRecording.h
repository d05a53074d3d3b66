// Recording evaluation results in a progress report outside the window: `lorvane evaluate
// --report` and `lorvane grade --report` add their records the way the program does.
#pragma once
#include <memory>
#include <string>
#include <vector>

class CProgressNode;

// Adds records to the report file at `reportPath` (a duplicate is kept: there is no one to
// ask) and saves it. A damaged report is set aside and the records go into a new one, as the
// program does; the result is still false then, so that the caller reports the damage.
// False when the report could not be read or written.
bool RecordInReport(const std::string& reportPath,
                    std::vector<std::unique_ptr<CProgressNode>> records);
