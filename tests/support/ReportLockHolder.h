// Another process that holds a progress report's writer lock until it is released, as a
// second writer of the report (or any program that locks the lock file) does: a child that
// takes flock() on the report's lock file and waits. The child calls only what is safe after
// fork() in a process with threads (the window's tests have Qt's).
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "progress/ReportLock.h"

class CReportLockHolder {
  public:
    explicit CReportLockHolder(const std::string& reportPath) {
        const std::string lock = CReportLock::LockPath(reportPath);
        int ready[2], release[2];
        if (::pipe(ready) != 0) return;
        if (::pipe(release) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &ok, 1);
            char byte;
            (void)!::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_Release = release[1];
        char ok = 'n';
        if (m_Pid > 0 && ::read(ready[0], &ok, 1) == 1) m_bHeld = ok == 'y';
        ::close(ready[0]);
    }
    ~CReportLockHolder() { Release(); }
    CReportLockHolder(const CReportLockHolder&) = delete;
    CReportLockHolder& operator=(const CReportLockHolder&) = delete;

    // True while the child holds the lock.
    bool Held() const { return m_bHeld; }
    // Lets the child go; the lock goes with it.
    void Release() {
        if (m_Release >= 0) ::close(m_Release);
        m_Release = -1;
        if (m_Pid > 0) ::waitpid(m_Pid, nullptr, 0);
        m_Pid = -1;
        m_bHeld = false;
    }

  private:
    pid_t m_Pid = -1;
    int m_Release = -1;
    bool m_bHeld = false;
};
