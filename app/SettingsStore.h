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
    // A text value (lists of paths and the like), or the default when the key is missing.
    virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                         const std::string& def) {
        return def;
    }
    // Stores a text value; false when the store refused it (or keeps no texts).
    virtual bool WriteProfileString(const std::string& section, const std::string& key,
                                    const std::string& value) {
        return false;
    }
    // Writes what is pending to the store's medium; false (with the reason) when it failed.
    virtual bool Flush(std::string* why = nullptr) { return true; }
};

class CMemorySettings : public CSettingsStore {
  public:
    int GetProfileInt(const std::string& section, const std::string& key, int def) override;
    bool WriteProfileInt(const std::string& section, const std::string& key, int value) override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& def) override;
    bool WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value) override;

    std::map<std::pair<std::string, std::string>, int> m_Values;
    std::map<std::pair<std::string, std::string>, std::string> m_Texts;
};
