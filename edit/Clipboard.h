// The system clipboard as the editor sees it, the notes payload it carries, and
// the score's copy and paste actions (Cut, Copy, Paste, Paste after, Replace entries).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CMusicDoc;
class CEditAction;

// The name under which the program's clipboard format is registered.
inline constexpr const char* kClipFormatName = "RereRuvore";
// Messages of the clipboard actions.
inline constexpr const char* kClipWriteError = "Error writing to clipboard.";
inline constexpr const char* kClipOpenError = "Error opening the clipboard.";
inline constexpr const char* kClipPasteError = "Error pasting from clipboard.";

// The system clipboard, holding data under the program's own format.
class CClipboard {
  public:
    virtual ~CClipboard() = default;
    // Replaces the clipboard's content with the payload; false when it cannot be handed over.
    virtual bool SetData(const std::vector<uint8_t>& bytes) = 0;
    // The payload of the program's format; false when the clipboard cannot be opened
    // or holds none.
    virtual bool GetData(std::vector<uint8_t>& bytes) = 0;
    // True when the clipboard holds data of the program's format.
    virtual bool HasData() const = 0;
};

// A clipboard kept in memory (tests, the command-line tool).
class CMemoryClipboard : public CClipboard {
  public:
    bool SetData(const std::vector<uint8_t>& bytes) override;
    bool GetData(std::vector<uint8_t>& bytes) override;
    bool HasData() const override { return m_bHasData; }

    std::vector<uint8_t> m_Bytes;
    bool m_bHasData = false;
    bool m_bFailOpen = false;  // GetData and SetData fail, as a clipboard held by another program
};

// The clipboard in force for the whole program (never null; an in-memory one by default).
CClipboard& Clipboard();
// Installs the clipboard the program uses; null restores the default.
void SetClipboard(CClipboard* clipboard);

// The number of the program's clipboard format (registered on first use; never 0).
int RegisterClipFormat();
// True for the action ids the score carries out through the clipboard.
bool IsClipboardAction(int actionId);
// Carries out a clipboard action on the score, the first (or, for Replace entries, the last)
// target: copy for Cut and Copy, paste for the three pastes. Returns the number of changes.
int DoClipboardAction(CMusicDoc& score, CEditAction& action);
// True when the pastes may run on this score: something was copied from it since it was
// made and the clipboard holds data of the program's format.
bool CanPaste(const CMusicDoc& score);
