// CQtSettings: the per-user settings store on QSettings: an INI file in the user's
// configuration folder under "Lorvane Suite"/"Tesmara", sections and integer keys.
#pragma once
#include <QSettings>
#include <QString>

#include "app/SettingsStore.h"

class CQtSettings : public CSettingsStore {
  public:
    CQtSettings();
    int GetProfileInt(const std::string& section, const std::string& key, int def) override;
    bool WriteProfileInt(const std::string& section, const std::string& key, int value) override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& def) override;
    bool WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value) override;
    bool Flush(std::string* why = nullptr) override;
    // The file that holds the settings.
    QString FileName() const { return m_Settings.fileName(); }
    // Why the settings cannot be written at exit (empty when they can).
    QString WriteProblem() const;

  private:
    QSettings m_Settings;
};
