// The single path of every edit: an action id becomes an action record, is prepared,
// carried out by the collected targets, recorded for undo, and followed by its re-layout.
#pragma once
#include <cstdint>
#include <vector>

class CEditCursor;
class CEditAction;
class CMusicDoc;

// The notes held down on the MIDI keyboard, as note entry reads and empties them.
class CHeldKeys {
  public:
    virtual ~CHeldKeys() = default;
    // The held key numbers, in the order pressed.
    virtual std::vector<uint8_t> Get() const = 0;
    // Forgets every held key (after a refused entry).
    virtual void Clear() = 0;
};

// The held keys in force (never null; none held by default).
CHeldKeys& HeldKeys();
// Installs the held-keys source; null restores the default.
void SetHeldKeys(CHeldKeys* keys);

// Runs one edit action on the cursor's score (nothing when the score does not accept input).
// Returns true when the action was carried out (prepared and executed), even without changes.
bool ExecuteCommand(CEditCursor& cursor, int actionId);

// Runs "Move note" by a number of steps, up or down, without asking for the amount (the
// octave commands); the same path as ExecuteCommand otherwise.
bool ExecuteMoveBy(CEditCursor& cursor, int steps, bool up);
