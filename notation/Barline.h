// CBarline: the barline code of a measure.
#pragma once
#include "notation/NoteObject.h"

// Barline codes (CBarline::m_nBarline), as the files store them: the barline at a measure's
// end, a start repeat at its beginning.
namespace Barline {
inline constexpr int None = 0;  // invisible
inline constexpr int Single = 1;
inline constexpr int Double = 2;
inline constexpr int Final = 3;
inline constexpr int Repeat = 4;       // drawn as a single line
inline constexpr int StartRepeat = 5;  // a start repeat, a single line at the end
inline constexpr int EndRepeat = 6;
inline constexpr int BothRepeat = 7;  // a start repeat and an end repeat
inline constexpr int Count = 8;

constexpr bool IsValid(int code) {
    return code >= None && code <= BothRepeat;
}
}  // namespace Barline

class CBarline : public CNoteObject {
  public:
    CBarline() = default;
    const char* GetClassName() const override { return "CBarline"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;

    int32_t m_nBarline = Barline::Single;
};
