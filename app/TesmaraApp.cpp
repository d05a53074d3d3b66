// CTesmaraApp: the program-wide state the document uses.
#include "app/TesmaraApp.h"

#include <filesystem>

#include "app/ExerciseLibrary.h"
#include "app/SettingsStore.h"
#include "progress/ProgressReport.h"

namespace fs = std::filesystem;

namespace {
// The "Colors" keys in the order they are written, with their members.
struct CColorKey {
    const char* pszKey;
    COLORREF CTesmaraApp::*pMember;
    COLORREF crDefault;
};
constexpr COLORREF kGrey = RGB(192, 192, 192), kWhite = RGB(255, 255, 255);
const CColorKey kColorKeys[] = {
    {"ActiveStaff", &CTesmaraApp::m_crActiveStaff, 0},
    {"Lines", &CTesmaraApp::m_crLines, 0},
    {"Notes1", &CTesmaraApp::m_crNotes1, 0},
    {"Notes2", &CTesmaraApp::m_crNotes2, 0},
    {"InactiveNotes1", &CTesmaraApp::m_crInactiveNotes1, kGrey},
    {"InactiveNotes2", &CTesmaraApp::m_crInactiveNotes2, kGrey},
    {"Harmony", &CTesmaraApp::m_crHarmony, 0},
    {"Text", &CTesmaraApp::m_crText, 0},
    {"Tempo", &CTesmaraApp::m_crTempo, 0},
    {"Background", &CTesmaraApp::m_crBackground, kWhite},
    {"SourceActiveStaff", &CTesmaraApp::m_crSourceActiveStaff, 0},
    {"SourceLines", &CTesmaraApp::m_crSourceLines, 0},
    {"SourceNotes1", &CTesmaraApp::m_crSourceNotes1, 0},
    {"SourceNotes2", &CTesmaraApp::m_crSourceNotes2, 0},
    {"SourceInactiveNotes1", &CTesmaraApp::m_crSourceInactiveNotes1, kGrey},
    {"SourceInactiveNotes2", &CTesmaraApp::m_crSourceInactiveNotes2, kGrey},
    {"SourceHarmony", &CTesmaraApp::m_crSourceHarmony, 0},
    {"SourceText", &CTesmaraApp::m_crSourceText, 0},
    {"SourceTempo", &CTesmaraApp::m_crSourceTempo, 0},
    {"SourceBackground", &CTesmaraApp::m_crSourceBackground, kWhite},
};
constexpr int kDefaultTonicMs = 2000;
}  // namespace

CTesmaraApp::CTesmaraApp() = default;
CTesmaraApp::~CTesmaraApp() = default;

std::string CTesmaraApp::UserFolder() const {
    return m_strUserFolder.empty() ? CProgressReport::GetFolder() : m_strUserFolder;
}

void CTesmaraApp::UpdateStateFilesExist() {
    m_bStateFilesExist = false;
    std::error_code ec;
    for (fs::directory_iterator it(UserFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (ClassifyLibraryEntry(it->path().filename().string(), false) == ELibraryEntry::kState) {
            m_bStateFilesExist = true;
            return;
        }
    }
}

void CTesmaraApp::ReadSettings(CSettingsStore& store) {
    // A colour is a 32-bit value with a zero high byte; other bits are not a colour.
    for (const CColorKey& k : kColorKeys)
        this->*k.pMember = static_cast<COLORREF>(store.GetProfileInt(
                               "Colors", k.pszKey, static_cast<int>(k.crDefault))) &
                           0xFFFFFF;
    m_nTonicLength = store.GetProfileInt("Tonic", "TonicLength", kDefaultTonicMs);
    m_nPitchSpeed = store.GetProfileInt("Tonic", "PitchSpeed", kDefaultTonicMs);
}

void CTesmaraApp::WriteSettings(CSettingsStore& store) const {
    for (const CColorKey& k : kColorKeys)
        store.WriteProfileInt("Colors", k.pszKey, static_cast<int>(this->*k.pMember));
    store.WriteProfileInt("Tonic", "TonicLength", m_nTonicLength);
    store.WriteProfileInt("Tonic", "PitchSpeed", m_nPitchSpeed);
}

uint32_t CTesmaraApp::ReadOutputPort(CSettingsStore& store) {
    return static_cast<uint32_t>(store.GetProfileInt("MIDISettings", "OutputPort", 1));
}

void CTesmaraApp::WriteOutputPort(CSettingsStore& store, uint32_t port) {
    store.WriteProfileInt("MIDISettings", "OutputPort", static_cast<int>(port));
}
