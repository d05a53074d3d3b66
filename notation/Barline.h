// CBarline: the barline code of a measure.
#pragma once
#include "notation/NoteObject.h"

class CBarline : public CNoteObject {
  public:
    CBarline() = default;
    const char* GetClassName() const override { return "CBarline"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;

    // 0 none, 1 single, 2 double, 3 final, 4 plain repeat, 5 start repeat, 6 end repeat, 7 both.
    int32_t m_nBarline = 1;
};
