// CErrorMark: one error found by an evaluation, the object it marks and its kind.
#pragma once
#include <cstdint>

class CNoteObject;

// Error kinds; the values index CEvaluator::m_nErrors (2 is not used).
enum EErrorKind : int {
    ErrorPitch = 0,
    ErrorRhythm = 1,
    ErrorRoot = 3,
    ErrorInversion = 4,
    ErrorKey = 5,
};
inline constexpr int kErrorKindCount = 6;

// Where a marked object lies in its score; -1 where it does not apply or is unknown.
struct ERRORLOCATION {
    int nMeasure = -1;
    int nStaff = -1;
    int nLayer = -1;
    int nTime = 0;
};

class CErrorMark {
  public:
    CErrorMark() = default;
    CErrorMark(CNoteObject* object, int kind) : m_pObject(object), m_nKind(kind) {}

    // True for pitch and rhythm marks, whose object is a note of either score.
    bool IsNoteMark() const { return m_nKind == ErrorPitch || m_nKind == ErrorRhythm; }
    // Measure, staff, layer and time of the marked note, or measure and time of the marked symbol.
    ERRORLOCATION Locate() const;
    // The kind's word: "pitch", "rhythm", "root", "inversion" or "key" (empty for others).
    static const char* KindName(int kind);

    CNoteObject* m_pObject = nullptr;  // not owned
    int32_t m_nKind = ErrorPitch;
};
