// Sorting the records of the progress report window by one of its columns.
#pragma once
#include <vector>

class CProgressNode;

// True when a sorts before b in the given column (EReportColumn): the full exercise paths
// and the options texts without regard to case, the scores, the times.
bool ReportRecordLess(const CProgressNode& a, const CProgressNode& b, int column);
// Sorts ascending by the column; records that compare equal keep their order.
void SortReportRecords(std::vector<const CProgressNode*>& records, int column);
