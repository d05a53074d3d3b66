// The values the playback settings dialogs edit, read from and stored into
// CGlobalPlayer, with the rules that apply when OK is pressed.
#pragma once
#include <cstdint>

class CGlobalPlayer;

// Click-track and countoff values; the channel as shown (1 to 16).
struct CClickTrackValues {
    bool bClickTrack = true;
    int nChannel = 10;
    bool bCountoff = false;
    int nCountoffMeasures = 0;
    int nDownMidiVal = 60, nDownVolume = 90;
    int nUpMidiVal = 60, nUpVolume = 60;
    bool bInputOpen = false;  // the "Listen..." buttons work only while the input is open

    // The player's values of this moment.
    static CClickTrackValues From(const CGlobalPlayer& player);
    // Stores the values into the player (OK); out-of-range values are brought into range.
    void StoreInto(CGlobalPlayer& player) const;
};

// MIDI settings; channels and program as shown (1 to 16, 1 to 128); ports -1 when none is selected.
struct CMidiSettingsValues {
    int nOutputPort = 0, nInputPort = 0;
    int nOutputChannel = 1, nInputChannel = 1, nThruChannel = 1;
    int nProgram = 1;
    bool bThru = false;

    // The player's values of this moment.
    static CMidiSettingsValues From(const CGlobalPlayer& player);
    // Stores the values (OK), then opens the output, sends the program change and closes
    // the output again unless thru is on or a playback runs (its end closes the output);
    // a changed output device replaces the open one unless a playback runs (and is tried
    // even after an earlier device failed), and a changed input device is opened anew.
    void StoreInto(CGlobalPlayer& player) const;
};

// The General MIDI name of program 0 to 127, or an empty text.
const char* GeneralMidiProgramName(int program);

// Range dialog rule: Start never passes End (moving Start) and End never precedes Start.
int ClampRangeStart(int start, int end);
int ClampRangeEnd(int start, int end);
