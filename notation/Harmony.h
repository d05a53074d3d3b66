// CHarmony and CHarmonyTrack: harmonic-analysis symbols of a measure.
#pragma once
#include <cstdint>

#include "notation/TrackList.h"

// One parsed chord of a symbol; -1 marks an absent field.
struct HARMONYCHORD {
    int8_t nKey = -1;
    int8_t nRoot = -1;
    int8_t nRootAcc = -1;
    int8_t nApplied = -1;
    int8_t nAppliedAcc = -1;
    bool operator==(const HARMONYCHORD&) const = default;
};

class CHarmony;
// Fills the parsed fields of a symbol from its text; installed by the analysis module.
using HarmonyParseFn = void (*)(CHarmony& symbol);

class CHarmony : public CTimedNode {
  public:
    CHarmony() = default;
    // A free-standing symbol made from a text: fields cleared, then parsed.
    explicit CHarmony(const std::string& text);
    const char* GetClassName() const override { return "CHarmony"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    // Set analysis (1500) and Delete analysis (1601).
    int DoAction(CEditAction& action) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;

    // Sets every chord field to -1 and every figure to 0.
    void ClearParsed();
    // Parses m_strSymbol with the installed parser (fields cleared when none is installed).
    void ParseSymbol();
    static void SetParser(HarmonyParseFn fn);
    static HarmonyParseFn Parser();

    HARMONYCHORD m_Chord[2];
    int8_t m_nFigures[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
    std::string m_strSymbol;
};

class CHarmonyTrack : public CTrackList {
  public:
    using CTrackList::CTrackList;
    const char* GetClassName() const override { return "CHarmonyTrack"; }
    const char* ElementClass() const override { return "CHarmony"; }
    // Add analysis (1600) and the track side of Delete analysis (1601).
    int DoAction(CEditAction& action) override;
};
