// CKey: the key signature of a staff in a measure, and the pitch rules of key codes.
#pragma once
#include "notation/NoteObject.h"

class CKey : public CNoteObject {
  public:
    CKey() = default;
    const char* GetClassName() const override { return "CKey"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;
    bool operator==(const CKey& o) const { return m_nKey == o.m_nKey && m_nMode == o.m_nMode; }

    // The key's name, for example "B-flat Major" or "F-sharp Minor".
    std::string GetName() const { return KeyName(m_nKey, m_nMode); }

    // Name of a key code in a mode (0 major, 1 minor); empty for codes that do not occur.
    static std::string KeyName(int key, int mode);
    // Accidental the signature gives a staff position: -1 flat, +1 sharp, 0 none.
    static int SignatureAccidental(int key, int pos);

    int32_t m_nKey = 0;
    int32_t m_nMode = 0;
    bool m_bTransUp = true;
};
