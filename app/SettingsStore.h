// CSettingsStore: the per-user settings store as the program sees it: sections of
// integer keys under the company and application names. The window supplies the
// real store; CMemorySettings keeps the values in memory (tests, tools).
#pragma once
#include <map>
#include <string>
#include <utility>

class CSettingsStore {
  public:
    virtual ~CSettingsStore() = default;
    // The value of a key, or the default when the key is missing or not a number.
    virtual int GetProfileInt(const std::string& section, const std::string& key, int def) = 0;
    // Stores a value; false when the store refused it.
    virtual bool WriteProfileInt(const std::string& section, const std::string& key, int value) = 0;
    // Writes what is pending to the store's medium; false (with the reason) when it failed.
    virtual bool Flush(std::string* why = nullptr) { return true; }
};

class CMemorySettings : public CSettingsStore {
  public:
    int GetProfileInt(const std::string& section, const std::string& key, int def) override;
    bool WriteProfileInt(const std::string& section, const std::string& key, int value) override;

    std::map<std::pair<std::string, std::string>, int> m_Values;
};
