// CReportLock: the exclusive lock that every writer of a progress report holds while it
// re-reads the report, merges its own changes into it and replaces the file.
//
// The report itself is replaced by a rename, so a lock on the report's own file would be
// lost with the old file. The lock is taken instead on a small hidden file beside the report
// (".NAME.lvr.lock"), made when a writer needs it and removed by the writer that holds it
// when it is done; a writer that finds the file it locked already removed tries again, so
// two writers never both believe they hold the lock. A writer that dies holding it loses the
// lock with its process, so a lock is never left standing. Readers take no lock: they see
// the file whole before or after a write.
#pragma once
#include <chrono>
#include <string>

class CReportLock {
  public:
    // How long a writer waits for another to finish before it gives up.
    static constexpr std::chrono::milliseconds kDefaultWait{10000};
    // How long the window waits: its thread must go on painting and answering, and what it
    // could not write is kept beside the report for a later writer.
    static constexpr std::chrono::milliseconds kWindowWait{200};

    // Takes the lock for the report file at reportPath, waiting up to `wait` for another
    // writer; Locked() tells whether it was taken.
    explicit CReportLock(const std::string& reportPath,
                         std::chrono::milliseconds wait = kDefaultWait);
    // Removes the lock file and releases the lock.
    ~CReportLock();
    CReportLock(const CReportLock&) = delete;
    CReportLock& operator=(const CReportLock&) = delete;

    // True while the lock is held.
    bool Locked() const { return m_bLocked; }
    // Why the lock could not be taken, e.g. "Permission denied"; empty when it was.
    const std::string& Error() const { return m_Error; }

    // The lock file of a report: beside the file the report's path leads to.
    static std::string LockPath(const std::string& reportPath);
    // The file a report's path leads to: the file a link points to when it points to a
    // regular file, else the path itself.
    static std::string Target(const std::string& reportPath);

  private:
    std::string m_LockPath;
    std::string m_Error;
    int m_Fd = -1;
    bool m_bLocked = false;
    bool m_bExclusive = false;  // false where the file system keeps no locks
};

// Why a lock was not taken when another writer held it all the time the writer waited.
inline constexpr const char* kReportLockBusy =
    "another program kept it locked while it was writing it";
