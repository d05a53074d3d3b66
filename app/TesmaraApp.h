// CTesmaraApp: what the program holds for its whole run besides the window: the
// notation colours, the tonic durations, the user's progress report and whether
// saved exercise states exist.
#pragma once
#include <memory>
#include <string>

#include "app/ViewOptions.h"
#include "notation/ColorSet.h"
#include "notation/MusicDoc.h"

class CProgressReport;
class CSettingsStore;

// How long the tonic triad sounds, and the speed of its notes one after another, when nothing
// else is set (milliseconds).
inline constexpr int kDefaultTonicMs = 2000;

class CTesmaraApp {
  public:
    CTesmaraApp();
    ~CTesmaraApp();
    CTesmaraApp(const CTesmaraApp&) = delete;
    CTesmaraApp& operator=(const CTesmaraApp&) = delete;

    // Sets m_bStateFilesExist to whether the user's folder holds a saved exercise state.
    void UpdateStateFilesExist();
    // Saves the progress report before the program ends, while it can still go on: changes
    // that could be neither saved nor kept beside the report are not dropped without the
    // student's word (he may try again, close without them or go back). False when he chose
    // to go back to the program.
    bool SaveReportBeforeExit();
    // The folder the student's states and report live in (worked out again on every call).
    std::string UserFolder() const;
    // Reads the twenty "Colors", the two "Tonic" keys, "Entry"/"PlayNotes" and the "View"
    // keys (missing keys give the defaults).
    void ReadSettings(CSettingsStore& store);
    // Writes the twenty colours (plain ones first), the two tonic durations and whether
    // entered notes sound.
    void WriteSettings(CSettingsStore& store) const;
    // The "MIDISettings"/"OutputPort" key (default 1: the built-in synthesizer).
    static uint32_t ReadOutputPort(CSettingsStore& store);
    static void WriteOutputPort(CSettingsStore& store, uint32_t port);

    // The notation set, or the answer ("Source") set.
    const CColorSet& Colors(bool source) const { return source ? m_SourceColors : m_Colors; }
    // Stores a set as the notation or the answer set; a colour keeps its high byte zero, as
    // the settings store it.
    void SetColors(const CColorSet& colors, bool source);

    std::unique_ptr<CProgressReport> m_pProgressReport;
    bool m_bStateFilesExist = false;
    std::string m_strDataFolder;
    // The user's folder when set by the caller (tools, tests); empty: the report's rule.
    std::string m_strUserFolder;

    // The notation colours (the student's score and the window) and the answer colours (the
    // exercise shown after an evaluation), each as the Colors dialog edits it.
    CColorSet m_Colors;
    CColorSet m_SourceColors;
    // "Play Notes While Entering": entered and re-pitched notes sound briefly.
    bool m_bPlayNotesWhileEntering = true;
    // "Value Keys Enter Notes": with Auto Entry, a value key (or its button) enters a note at
    // once; off, it only chooses the value and the letter names enter the notes.
    bool m_bValueKeysEnter = true;
    int32_t m_nTonicLength = kDefaultTonicMs;
    int32_t m_nPitchSpeed = kDefaultTonicMs;
    // Wrapping and zoom of the notation view.
    CViewOptions m_View;
};
