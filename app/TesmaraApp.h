// CTesmaraApp: what the program holds for its whole run besides the window: the
// notation colours, the tonic durations, the user's progress report and whether
// saved exercise states exist.
#pragma once
#include <memory>
#include <string>

#include "notation/MusicDoc.h"

class CProgressReport;
class CSettingsStore;

class CTesmaraApp {
  public:
    CTesmaraApp();
    ~CTesmaraApp();
    CTesmaraApp(const CTesmaraApp&) = delete;
    CTesmaraApp& operator=(const CTesmaraApp&) = delete;

    // Sets m_bStateFilesExist to whether the user's folder holds a saved exercise state.
    void UpdateStateFilesExist();
    // The folder the student's states and report live in (worked out again on every call).
    std::string UserFolder() const;
    // Reads the twenty "Colors" and the two "Tonic" keys (missing keys give the defaults).
    void ReadSettings(CSettingsStore& store);
    // Writes the twenty colours (plain ones first) and the two tonic durations.
    void WriteSettings(CSettingsStore& store) const;
    // The "MIDISettings"/"OutputPort" key (default 1: the built-in synthesizer).
    static uint32_t ReadOutputPort(CSettingsStore& store);
    static void WriteOutputPort(CSettingsStore& store, uint32_t port);

    std::unique_ptr<CProgressReport> m_pProgressReport;
    bool m_bStateFilesExist = false;
    std::string m_strDataFolder;
    // The user's folder when set by the caller (tools, tests); empty: the report's rule.
    std::string m_strUserFolder;

    COLORREF m_crActiveStaff = 0, m_crLines = 0, m_crNotes1 = 0, m_crNotes2 = 0;
    COLORREF m_crInactiveNotes1 = RGB(192, 192, 192), m_crInactiveNotes2 = RGB(192, 192, 192);
    COLORREF m_crHarmony = 0, m_crText = 0, m_crTempo = 0, m_crBackground = RGB(255, 255, 255);
    COLORREF m_crSourceActiveStaff = 0, m_crSourceLines = 0, m_crSourceNotes1 = 0,
             m_crSourceNotes2 = 0;
    COLORREF m_crSourceInactiveNotes1 = RGB(192, 192, 192),
             m_crSourceInactiveNotes2 = RGB(192, 192, 192);
    COLORREF m_crSourceHarmony = 0, m_crSourceText = 0, m_crSourceTempo = 0,
             m_crSourceBackground = RGB(255, 255, 255);
    int32_t m_nTonicLength = 2000;
    int32_t m_nPitchSpeed = 2000;
};
