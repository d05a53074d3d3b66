// CProgressReport: the progress report of the current user, one ".lvr" file in the
// user's folder holding a record for every evaluated exercise. It also works out
// the user's folder and the default exercise folder that other parts use.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "progress/ProgressNode.h"
#include "progress/ReportEnvironment.h"
#include "progress/ReportLock.h"

class CArchive;
struct CFileResult;

class CProgressReport {
  public:
    using Records = std::vector<std::unique_ptr<CProgressNode>>;

    // An empty report attached to no file (for tools and for reports built by hand).
    CProgressReport();
    // The current user's report at start-up: Identify, Load and ReadDefaultPath with
    // the running system; exeFolder is the folder of the program's executable.
    explicit CProgressReport(const std::string& exeFolder);
    // The same start-up with the system facts given by the caller.
    explicit CProgressReport(CReportEnvironment env);
    // Saves the report, then deletes its records.
    ~CProgressReport();
    CProgressReport(const CProgressReport&) = delete;
    CProgressReport& operator=(const CProgressReport&) = delete;

    // Works out the user's folder and the report file, asking with dialogs 172 and 164
    // when the system names no user.
    void Identify();
    // Reads the records from m_FilePath (creating the file for a new report). False when
    // the file could not be opened or read; the user has been told why, and an
    // unreadable file has been set aside rather than left to be overwritten.
    bool Load();
    // Reads the default exercise folder from "DefaultPath.txt" in the given folder.
    void ReadDefaultPath(const std::string& exeFolder);
    // Uses the given report file from now on: creates it when missing, else loads it.
    bool AttachFile(const std::string& path);

    // Records one evaluation, offering to replace the first record of the same exercise
    // (among the records the file holds now, read again first).
    void AddResult(const std::string& exercise, double score, const std::string& options);
    // Appends a record as it is, without any question.
    void AppendRecord(std::unique_ptr<CProgressNode> record);
    // Brings this report's changes to the file. Other programs (the tool, a second window)
    // may have written the file since it was read, so under the report's writer lock the
    // file is read again, and the records added here since then are appended to what it
    // holds now (after the records kept beside it, see KeptRecords.h, which are taken in) and
    // the records deleted here are deleted from it; then the file is replaced through a
    // temporary file, so that a failure leaves the old file intact. Afterwards m_Records is
    // what the file holds. Does nothing when nothing changed here. False when the report was not
    // written: the records added here are then kept beside it for a later writer (or, when even
    // that fails, stay unsaved for the next try), and the user is told (unless showMessages is
    // false; LastSaveMessage has the text).
    bool Save(bool showMessages = true);
    // Takes the records kept beside the report into it, with this report's unsaved changes,
    // without waiting for the lock and without a word (what cannot be written is kept beside
    // the report where possible); true when everything is in the file now.
    bool MergeKept();
    // True when records are kept beside the report for a later writer.
    bool HasKeptRecords() const { return m_bKeptOnDisk; }
    // True when a later MergeKept has something to do: records kept beside the report, or
    // changes the last save could neither write nor keep.
    bool WantsRetry() const { return m_bKeptOnDisk || m_bChangesLeft; }
    // What the last save that failed with changes of this report would tell (or told) the
    // user; empty after a save that succeeded.
    const std::string& LastSaveMessage() const { return m_LastSaveMessage; }
    // Forgets the changes that could not be saved: the records are again what the file held
    // when it was last read or written.
    void DropUnsavedChanges();
    // Reads the file again (and the records kept beside it) and lays this report's unsaved
    // changes over what it holds now, so that m_Records shows the records other programs
    // added; false, leaving m_Records as it was, when the file cannot be read.
    bool Refresh();
    // True when records were added or deleted since the file was last read or written.
    bool HasUnsavedChanges() const;
    // How long Save waits for another writer of the file to finish.
    void SetLockWait(std::chrono::milliseconds wait) { m_LockWait = wait; }
    // Deletes every record.
    void DeleteRecords();

    // Writes or reads the record list (count, then one object record per record).
    // Reading replaces the list only when the whole list was read; it throws
    // CArchiveError for data that is not a record list.
    void Serialize(CArchive& ar);
    // The bytes of a report file holding the current records.
    std::vector<uint8_t> WriteBytes() const;
    // The bytes of a report file holding the given records.
    static std::vector<uint8_t> BytesOf(const Records& records);
    // Reads the bytes of a report file into records; false with a reason when the bytes
    // are not a complete record list (records is then left as it was).
    static bool ReadBytes(const uint8_t* data, size_t size, Records& records,
                          std::string* detail = nullptr);

    // The user's folder, worked out again from the running system.
    static std::string GetFolder();
    // The user's folder for the given system facts.
    static std::string GetFolder(const CReportEnvironment& env);

    // The system facts this report was made with.
    const CReportEnvironment& Environment() const { return m_Env; }
    // True while saving is refused because an unreadable report could not be set aside.
    bool IsSaveBlocked() const { return m_bSaveBlocked; }

    std::string m_Name;         // the report file's title without ".lvr"
    std::string m_DefaultPath;  // the default exercise folder
    // The folder practice exercises are made in: the report shows them relative to it. Not
    // stored in the file; the program that opens the report sets it.
    std::string m_PracticePath;
    std::string m_Folder;      // the user's folder
    int32_t m_bNew = 0;        // 1 when the report file did not exist when it was identified
    std::string m_FilePath;    // the report file; empty means there is none
    Records m_Records;         // oldest first
    std::string m_BackupPath;  // where an unreadable report file was kept, when that happened

  private:
    struct Changes;
    Changes UnsavedChanges() const;
    // Makes what the file holds the report's records and the base of later changes.
    void SetSynced(Records records);
    // Save; evenUnchanged: also when nothing changed here, to take in the kept records.
    bool Write(bool showMessages, bool evenUnchanged);
    // After a failed save: keeps the records added here beside the report and counts them as
    // stored; adds what happened to the user's message.
    bool KeepAdded(const std::vector<const CProgressNode*>& added, std::string& text);
    // Reads the report file under the writer lock into records; false with the reason when
    // it cannot be read. A missing file sets missing; so does a damaged one, which is moved
    // aside to keptAs first.
    bool ReadUnderLock(Records& records, bool& missing, std::string& keptAs, std::string& why);
    // After a failed save: removes the empty file this report made for a new report, when it
    // is still there and still empty, so that a report that was never written leaves nothing.
    void RemoveOwnEmptyFile();
    void Store(CArchive& ar) const;
    void ShowOpenError(int err, bool creating);
    void ShowReadError(const CFileResult& result);
    void KeepUnreadableFile(const std::string& lead);
    std::string AskReportName();

    CReportEnvironment m_Env;
    bool m_bSaveBlocked = false;
    bool m_bKeptOnDisk = false;     // records were kept beside the report when last looked
    bool m_bChangesLeft = false;    // the last save left changes neither written nor kept
    std::string m_LastSaveMessage;  // see LastSaveMessage
    // The records as the file held them when this report last read or wrote it: what the
    // records in m_Records differ from is this report's own change.
    std::vector<CProgressNode> m_Synced;
    // The empty file made at start-up for a new report (device and file number), while no
    // save has written it.
    bool m_bMadeEmptyFile = false;
    std::chrono::milliseconds m_LockWait = CReportLock::kDefaultWait;
    uint64_t m_nMadeDevice = 0, m_nMadeInode = 0;
};

// Messages for a report file that cannot be opened, by cause.
inline constexpr const char* kReportUnspecified =
    "I was unable to open your progress report due to an unspecified error.";
inline constexpr const char* kReportNotFound =
    "I was unable to open your progress report; the file was not found.";
inline constexpr const char* kReportBadPath =
    "I was unable to open your progress report; the specified path to the file is invalid.";
inline constexpr const char* kReportTooManyFiles =
    "I was unable to open your progress report because there are too many open files.";
inline constexpr const char* kReportAccessDenied =
    "I was unable to open your progress report because access was denied.";
inline constexpr const char* kReportInvalidHandle =
    "I was unable to open your progress report due to an invalid file handle.";
inline constexpr const char* kReportBadSeek =
    "I was unable to open your progress report due to a bad file pointer.";
inline constexpr const char* kReportHardware =
    "I was unable to open your progress report due to a hardware error.";
// %1: the report path, which names a folder.
inline constexpr const char* kReportIsFolder =
    "I was unable to open your progress report because %1 is a folder, not a file.";
// %1: the report path, which names a device, a pipe or a socket.
inline constexpr const char* kReportNotRegular =
    "I was unable to open your progress report because %1 is a device, a pipe or a socket, not "
    "a file.";
inline constexpr const char* kReportTooLarge =
    "Your progress report could not be read because it is far larger than any progress report.";

// Messages about damaged reports and failed saves; %1 and %2 are replaced.
inline constexpr const char* kReportDamaged =
    "Your progress report could not be read because its contents are damaged.";
// %1: the file the unreadable report was moved to.
inline constexpr const char* kReportKeptAs =
    "Your earlier progress report has been kept as %1, and a new, empty progress report has "
    "been started.";
// %1: the report file, %2: why it could not be moved.
inline constexpr const char* kReportNotSetAside =
    "Your progress report %1 could not be read and could not be set aside (%2).\nNew results "
    "will not be saved until that file is repaired or moved away.";
// %1: the report file.
inline constexpr const char* kReportSaveRefused =
    "Your progress report was not saved, so that the unreadable file %1 is not overwritten.";
// %1: the report file, %2: the reason.
inline constexpr const char* kReportSaveFailed =
    "I was unable to save your progress report %1 (%2).\nThe previous report file has been "
    "left as it was.";
// Said after a failed save when the records it could not add were kept beside the report; %1:
// the side file.
inline constexpr const char* kReportResultsKept =
    "Your new results have been kept in %1 and will be added to your progress report the next "
    "time it can be written.";
// Said after a failed save when even that was not possible; %1: why.
inline constexpr const char* kReportResultsNotKept =
    "Your new results could not be kept beside it either (%1).";
// Said when records kept beside the report have been added to it.
inline constexpr const char* kReportKeptAdded =
    "Your kept results have been added to your progress report.";
// Asked when the program is closed after such a failure.
inline constexpr const char* kReportRetryAtExit =
    "Try again to save it? No closes the program without saving these changes; Cancel goes "
    "back to the program.";
// The same when there was no earlier report file: %1: the report file, %2: the reason.
inline constexpr const char* kReportSaveFailedNoFile =
    "I was unable to save your progress report %1 (%2).\nNo report file has been left there.";
// A report damaged by another program between reading and saving; %1: the report file, %2:
// the file it was moved to.
inline constexpr const char* kReportDamagedOnSave =
    "Your progress report %1 could not be read again before your results were added to it, "
    "because its contents are damaged.\nIt has been kept as %2, and your records have been "
    "saved in a new report.";
// %1: where a report found damaged when saving was moved.
inline constexpr const char* kReportKeptAside = "The damaged report has been kept as %1.";
// Where the report is kept when the user's data folder cannot be used: %1: the current
// folder, %2: why.
inline constexpr const char* kReportInCurrentFolder =
    "Your progress report and your saved exercise states are kept in the current folder, %1, "
    "because %2.";

// The question asked before replacing the score of an exercise done before; %1 is the
// old score with two decimals.
inline constexpr const char* kDuplicateScoreTitle = "Duplicate Score";
inline constexpr const char* kDuplicateScoreQuestion =
    "You have already done this exercise with a score of %1.\nReplace the existing score?";

// The name proposed for a new report when the system names no user.
inline constexpr const char* kNewReportName = "NewUser";
