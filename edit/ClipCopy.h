// Copy: the notes at the cursor or inside the selection, grouped by measure and staff,
// put on the clipboard (Cut and Copy actions).
#pragma once

class CClipSet;
class CEditCursor;
class CMusicDoc;

// Gathers the clips a copy takes from the score, borrowing the score's notes: the note at
// the cursor without a selection, else one clip per measure the selection meets.
void GatherClips(const CMusicDoc& score, const CEditCursor& cursor, CClipSet& clips);
// Writes the gathered notes to the clipboard and registers the score's clipboard format.
// Changes nothing in the score and records nothing; returns 0.
int CopyToClipboard(CMusicDoc& score, const CEditCursor& cursor);
