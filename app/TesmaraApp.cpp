// CTesmaraApp: the program-wide state the document uses.
#include "app/TesmaraApp.h"

#include <filesystem>

#include "app/ExerciseLibrary.h"
#include "app/SettingsStore.h"
#include "notation/Prompts.h"
#include "progress/ProgressReport.h"

namespace fs = std::filesystem;

namespace {
// The "Colors" keys of one set in the order they are written, with their slots; the answer
// set's keys are the same names after "Source", written after the notation set's.
struct CColorKey {
    const char* pszKey;
    int nSlot;
};
// Both ReadSettings and WriteSettings walk this table, so a slot without a row here is neither
// loaded nor saved. The answer set needs no rows of its own: "Lines" serves it as "SourceLines".
const CColorKey kColorKeys[] = {
    {"ActiveStaff", CColorSet::kActiveStaff},
    {"Lines", CColorSet::kLines},
    {"Notes1", CColorSet::kNotes1},
    {"Notes2", CColorSet::kNotes2},
    {"InactiveNotes1", CColorSet::kInactiveNotes1},
    {"InactiveNotes2", CColorSet::kInactiveNotes2},
    {"Harmony", CColorSet::kHarmony},
    {"Text", CColorSet::kText},
    {"Tempo", CColorSet::kTempo},
    {"Background", CColorSet::kBackground},
};
// Masks a colour to its low 24 bits: 0x01FF8040 becomes 0x00FF8040.
constexpr COLORREF kColorBits = 0xFFFFFF;
}  // namespace

CTesmaraApp::CTesmaraApp() = default;
CTesmaraApp::~CTesmaraApp() = default;

std::string CTesmaraApp::UserFolder() const {
    return m_strUserFolder.empty() ? CProgressReport::GetFolder() : m_strUserFolder;
}

// The flag is cleared first and set at the first state found, so a folder without states, or one
// that cannot be listed, leaves it false.
void CTesmaraApp::UpdateStateFilesExist() {
    m_bStateFilesExist = false;
    std::error_code ec;
    // The error_code forms report a missing or unreadable folder through ec instead of throwing.
    // An error on opening skips the loop, and one while advancing ends it.
    for (fs::directory_iterator it(UserFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (ClassifyLibraryEntry(it->path().filename().string(), false) == ELibraryEntry::kState) {
            m_bStateFilesExist = true;
            return;
        }
    }
}

// Each round tries one save. The loop ends when a save succeeds, when a failed save leaves nothing
// unsaved, or when the student decides. Without a report there is nothing to lose, so the exit
// goes ahead.
bool CTesmaraApp::SaveReportBeforeExit() {
    CProgressReport* report = m_pProgressReport.get();
    if (!report) return true;
    for (;;) {
        if (report->Save(false)) return true;
        const std::string text = report->LastSaveMessage();
        if (!report->HasUnsavedChanges()) {
            // Kept beside the report, or nothing of this run was at stake.
            if (!text.empty()) Prompts().Message(text, EPromptIcon::Warning);
            return true;
        }
        switch (Prompts().YesNoCancel(text + "\n" + kReportRetryAtExit, EPromptIcon::Error)) {
            case EPromptAnswer::Yes:
                // This continues the enclosing for loop, so the report is saved again and a new
                // failure shows its own message.
                continue;
            case EPromptAnswer::No:
                report->DropUnsavedChanges();
                return true;
            // Cancel, like an answer other than Yes or No, keeps the program running with the
            // changes still held.
            default:
                return false;
        }
    }
}

void CTesmaraApp::ReadSettings(CSettingsStore& store) {
    // A colour is a 32-bit value with a zero high byte; other bits are not a colour.
    for (const bool source : {false, true}) {
        CColorSet& set = source ? m_SourceColors : m_Colors;
        // The value passes through int and back before the mask, so a stored -1 becomes 0xFFFFFFFF
        // and then 0xFFFFFF. A missing key yields the default of its own slot.
        for (const CColorKey& k : kColorKeys)
            set[k.nSlot] = static_cast<COLORREF>(store.GetProfileInt(
                               "Colors", (source ? "Source" : "") + std::string(k.pszKey),
                               static_cast<int>(CColorSet::DefaultColor(k.nSlot)))) &
                           kColorBits;
    }
    m_nTonicLength = store.GetProfileInt("Tonic", "TonicLength", kDefaultTonicMs);
    m_nPitchSpeed = store.GetProfileInt("Tonic", "PitchSpeed", kDefaultTonicMs);
    m_View.Read(store);
    m_bPlayNotesWhileEntering = store.GetProfileInt("Entry", "PlayNotes", 1) != 0;
    m_bValueKeysEnter = store.GetProfileInt("Entry", "ValueKeysEnter", 1) != 0;
}

void CTesmaraApp::WriteSettings(CSettingsStore& store) const {
    for (const bool source : {false, true})
        for (const CColorKey& k : kColorKeys)
            store.WriteProfileInt("Colors", (source ? "Source" : "") + std::string(k.pszKey),
                                  static_cast<int>(Colors(source)[k.nSlot]));
    store.WriteProfileInt("Tonic", "TonicLength", m_nTonicLength);
    store.WriteProfileInt("Tonic", "PitchSpeed", m_nPitchSpeed);
    m_View.Write(store);
    store.WriteProfileInt("Entry", "PlayNotes", m_bPlayNotesWhileEntering ? 1 : 0);
    store.WriteProfileInt("Entry", "ValueKeysEnter", m_bValueKeysEnter ? 1 : 0);
}

// Changes the application's set alone. Open scores carry their own copies, which
// CTesmaraDoc::ApplyColors refreshes after calling this.
void CTesmaraApp::SetColors(const CColorSet& colors, bool source) {
    CColorSet& set = source ? m_SourceColors : m_Colors;
    for (int i = 0; i < CColorSet::kSlots; ++i) set[i] = colors[i] & kColorBits;
}

uint32_t CTesmaraApp::ReadOutputPort(CSettingsStore& store) {
    return static_cast<uint32_t>(store.GetProfileInt("MIDISettings", "OutputPort", 1));
}

// The port is stored as a signed int and ReadOutputPort casts it back, so 0xFFFFFFFF is written as
// -1 and comes back as 0xFFFFFFFF.
void CTesmaraApp::WriteOutputPort(CSettingsStore& store, uint32_t port) {
    store.WriteProfileInt("MIDISettings", "OutputPort", static_cast<int>(port));
}
