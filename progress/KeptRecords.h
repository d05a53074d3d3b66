// CKeptRecords: records that could not be brought into a progress report, kept beside it in
// side files until a later writer of the report adds them.
//
// A writer that cannot replace the report (another program keeps its lock, the disk is full,
// the report is not its to replace) writes the records it could not add into a new side file
// "NAME.lvr.unsaved-PID-N" beside the report NAME.lvr: whole, through a temporary file, in the
// report's own format (so that an older program reads it when it is renamed to ".lvr"). A side
// file never changes once it is there, so a writer that could not take the report's lock may
// make one at any time. The writers that hold the lock add the side files' records to the
// report: each side file is first renamed to "NAME.lvr.merging-PID-N", then the report is
// replaced, then the side files are removed. A side file still found under its second name
// was left by a writer that stopped between those steps, and the report may hold its records
// already: they are added only when the report does not hold them all, so that no record is
// ever added twice. A side file that cannot be read is left where it is, never removed.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "progress/ProgressNode.h"

class CKeptRecords {
  public:
    using Records = std::vector<std::unique_ptr<CProgressNode>>;

    // The side files of the report at reportPath (beside the file a link leads to).
    explicit CKeptRecords(const std::string& reportPath);

    // Writes the records into a new side file, with the report's group and permissions; its
    // path, or empty with why it could not be written.
    std::string Keep(const std::vector<const CProgressNode*>& records, std::string& why) const;

    // The side files' records that the report's records do not hold yet, oldest side file
    // first; nothing on the disk changes (for a reader of the report).
    Records Pending(const Records& report) const;

    // What a writer holding the report's lock takes from the side files.
    struct CTaken {
        Records records;                 // to be added to the report
        std::vector<std::string> files;  // to be removed once the report holds them
        // Renamed here: the first name and the second.
        std::vector<std::pair<std::string, std::string>> marked;
    };
    // Under the report's lock: the records the report's records lack; every side file taken
    // that still had its first name now has its second.
    CTaken Take(const Records& report) const;
    // After the report was replaced: removes the side files taken.
    void Finish(const CTaken& taken) const;
    // After the report could not be replaced: the side files renamed by Take get their first
    // name back.
    void GiveBack(const CTaken& taken) const;

    // True when a side file of the report could be read.
    bool Any() const;

  private:
    struct CFile;
    std::vector<CFile> Scan() const;
    void RemoveDeadWritersTemporaries() const;
    std::string SidePath(const char* kind, const std::string& rest) const;

    std::string m_Target;  // the report's file
    std::string m_Folder;  // where it lies
    std::string m_Prefix;  // "NAME.lvr.": the start of its side files' names
};

// The parts of a side file's name after the report's name.
inline constexpr const char* kKeptUnsaved = "unsaved-";
inline constexpr const char* kKeptMerging = "merging-";
