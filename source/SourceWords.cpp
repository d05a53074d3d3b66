// CSourceWords: the small words every reader of a source shares.
#include "source/SourceWords.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

std::string CSourceWords::Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char may hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool CSourceWords::IsInt(const std::string& s) {
    if (s.empty()) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // A sign with no digits after it is not a number.
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

int CSourceWords::ToInt(const std::string& s) {
    // strtoll stops at the long long limits instead of wrapping, so the clamp turns any huge
    // number into 1000000000. Text without digits gives 0, so callers that must tell the two apart
    // ask IsInt first.
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, -1000000000LL, 1000000000LL));
}

bool CSourceWords::IsBarText(const std::string& s) {
    return s == "|" || s == "||" || s == "|." || s == "|:" || s == ":|" || s == ":|:";
}

int CSourceWords::VoiceIndex(const std::string& name) {
    static const char* const kVoiceNames[4] = {"soprano", "alto", "tenor", "bass"};
    const std::string n = Lower(name);
    for (int i = 0; i < 4; ++i)
        if (n == kVoiceNames[i]) return i;
    return -1;
}
