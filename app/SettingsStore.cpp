// The in-memory settings store.
#include "app/SettingsStore.h"

int CMemorySettings::GetProfileInt(const std::string& section, const std::string& key, int def) {
    // Looked up with find, since operator[] would insert a zero for a missing key and later reads
    // would return that instead of their default.
    auto it = m_Values.find({section, key});
    return it == m_Values.end() ? def : it->second;
}

bool CMemorySettings::WriteProfileInt(const std::string& section, const std::string& key,
                                      int value) {
    m_Values[{section, key}] = value;
    return true;
}

std::string CMemorySettings::GetProfileString(const std::string& section, const std::string& key,
                                              const std::string& def) {
    auto it = m_Texts.find({section, key});
    return it == m_Texts.end() ? def : it->second;
}

bool CMemorySettings::WriteProfileString(const std::string& section, const std::string& key,
                                         const std::string& value) {
    // Texts have their own map, so a number under the same section and key stays as it is.
    m_Texts[{section, key}] = value;
    return true;
}
