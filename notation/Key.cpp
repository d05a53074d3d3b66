// CKey.
#include "notation/Key.h"

#include "notation/Archive.h"

void CKey::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt(m_nKey);
        ar.WriteInt(m_nMode);
    } else {
        m_nKey = ar.ReadInt();
        m_nMode = ar.ReadInt();
    }
}

void CKey::CopyFrom(const CNoteObject& src) {
    CNoteObject::CopyFrom(src);
    const auto& s = static_cast<const CKey&>(src);
    m_nKey = s.m_nKey;
    m_nMode = s.m_nMode;
}

std::unique_ptr<CNoteObject> CKey::Clone() const {
    return CloneLeaf(*this);
}

void CKey::Dump(std::vector<std::string>& lines) const {
    lines.push_back(DumpLine("m_nKey", m_nKey));
    lines.push_back(DumpLine("m_nMode", m_nMode));
}

std::string CKey::KeyName(int key, int mode) {
    static const char* const kFlatMajor[] = {"C",      "F",      "B-flat", "E-flat",
                                             "A-flat", "D-flat", "G-flat", "C-flat"};
    static const char* const kFlatMinor[] = {"A", "D", "G", "C", "F", "B-flat", "E-flat", "A-flat"};
    static const char* const kSharpMajor[] = {"C", "G", "D", "A", "E", "B", "F-sharp", "C-sharp"};
    static const char* const kSharpMinor[] = {"A",       "E",       "B",       "F-sharp",
                                              "C-sharp", "G-sharp", "D-sharp", "A-sharp"};
    const char* tonic = nullptr;
    const bool minor = mode == KeyMode::Minor;
    if (key >= KeySignature::None && key <= KeySignature::Flats(KeySignature::MaxAccidentals))
        tonic = minor ? kFlatMinor[key] : kFlatMajor[key];
    else if (key >= KeySignature::SharpOffset &&
             key <= KeySignature::Sharps(KeySignature::MaxAccidentals))
        tonic = minor ? kSharpMinor[key - KeySignature::SharpOffset]
                      : kSharpMajor[key - KeySignature::SharpOffset];
    if (!tonic) return {};
    return std::string(tonic) + (minor ? " Minor" : " Major");
}

int CKey::SignatureAccidental(int key, int pos) {
    // Steps below middle C of each letter, in the order flats and sharps are added.
    static const int kFlatOrder[7] = {1, 5, 2, 6, 3, 0, 4};   // B E A D G C F
    static const int kSharpOrder[7] = {4, 0, 3, 6, 2, 5, 1};  // F C G D A E B
    int step = pos % 7;
    if (step < 0) step += 7;
    if (KeySignature::IsFlat(key)) {
        for (int i = 0; i < key; ++i)
            if (kFlatOrder[i] == step) return -1;
    } else if (KeySignature::IsSharp(key)) {
        for (int i = 0; i < key - KeySignature::SharpOffset; ++i)
            if (kSharpOrder[i] == step) return 1;
    }
    return 0;
}

int CKey::TonicLetter(int key, int mode) {
    // Each sharp moves the major tonic a fifth up (four letters), each flat a fifth down.
    int letter = 0;
    if (KeySignature::IsSharp(key))
        letter = (4 * (key - KeySignature::SharpOffset)) % 7;
    else if (KeySignature::IsFlat(key))
        letter = (3 * key) % 7;
    // The minor tonic lies a sixth above the major one of the same signature.
    if (mode == KeyMode::Minor) letter = (letter + 5) % 7;
    return letter;
}

int CKey::LetterOfPosition(int pos) {
    const int letter = (-pos) % 7;
    return letter < 0 ? letter + 7 : letter;
}

int CKey::NearestPositionOfLetter(int letter, int near) {
    // Steps up from the reference to the letter, 0 to 6; more than three go down instead.
    int up = (((letter - LetterOfPosition(near)) % 7) + 7) % 7;
    if (up > 3) up -= 7;
    return near - up;
}
