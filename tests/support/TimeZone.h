// CTimeZoneScope: sets the process's time zone (TZ) for a test and puts the previous one
// back when it ends, so tests of local times do not depend on the machine's zone.
#pragma once
#include <cstdlib>
#include <ctime>
#include <string>

class CTimeZoneScope {
  public:
    explicit CTimeZoneScope(const char* zone) {
        const char* old = std::getenv("TZ");
        m_bHad = old != nullptr;
        if (old) m_Old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~CTimeZoneScope() {
        if (m_bHad)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    CTimeZoneScope(const CTimeZoneScope&) = delete;
    CTimeZoneScope& operator=(const CTimeZoneScope&) = delete;

  private:
    std::string m_Old;
    bool m_bHad = false;
};
