// Playback settings values.
#include "midi/PlaybackSettings.h"

#include <algorithm>

#include "midi/GlobalPlayer.h"

namespace {
// The lower bound is applied first and the upper one last. Clamp(0, 1, 16) goes through max to 1
// and stays 1, while Clamp(20, 1, 16) stays 20 and is cut to 16. The callers pass constant bounds
// with lo not above hi; if they were crossed, hi would win.
int Clamp(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}
}  // namespace

// Copies the player's fields into a separate value, so edits in a dialog reach the player only
// through StoreInto, and later changes in the player don't appear here. The player's flags are
// compared with 0, so any nonzero number reads as on.
CClickTrackValues CClickTrackValues::From(const CGlobalPlayer& p) {
    CClickTrackValues v;
    v.bClickTrack = p.m_bClickTrack != 0;
    // The player counts channels from 0 and the dialog from 1: a stored 9 is shown as 10, and
    // StoreInto takes the 1 off again. Both sides must keep the same offset, or the channel would
    // shift with each OK.
    v.nChannel = p.m_nBeatChannel + 1;
    v.bCountoff = p.m_bCountoff != 0;
    v.nCountoffMeasures = p.m_nCountoffMeasures;
    v.nDownMidiVal = p.m_nDownMidiVal;
    v.nDownVolume = p.m_nDownVolume;
    v.nUpMidiVal = p.m_nUpMidiVal;
    v.nUpVolume = p.m_nUpVolume;
    // This goes one way only: StoreInto doesn't write it back, so changing it in the struct
    // neither opens nor closes the input.
    v.bInputOpen = p.m_bInputOpen != 0;
    return v;
}

// Only writes fields: no device is opened and no timer is touched here, unlike in
// CMidiSettingsValues::StoreInto.
void CClickTrackValues::StoreInto(CGlobalPlayer& p) const {
    p.m_bClickTrack = bClickTrack ? 1 : 0;
    p.m_bCountoff = bCountoff ? 1 : 0;
    // Unlike the values below, 0 is allowed here. CScorePlay::RunCountoff reads this count again
    // after each countoff measure, so a change made during a countoff takes effect at the end of
    // the current measure.
    p.m_nCountoffMeasures = Clamp(nCountoffMeasures, 0, 255);
    // The limit must come before the subtraction and the cast: a channel of 0 becomes 1 and is
    // stored as 0, where a plain 0 - 1 would wrap to 255 in a uint8_t. At the other end, 20
    // becomes 16 and is stored as 15.
    p.m_nBeatChannel = static_cast<uint8_t>(Clamp(nChannel, 1, 16) - 1);
    // A MIDI data byte ends at 127. The lower bound for both notes and both volumes is 1, so a 0
    // from the dialog is stored as 1.
    p.m_nDownMidiVal = static_cast<uint8_t>(Clamp(nDownMidiVal, 1, 127));
    p.m_nDownVolume = static_cast<uint8_t>(Clamp(nDownVolume, 1, 127));
    p.m_nUpMidiVal = static_cast<uint8_t>(Clamp(nUpMidiVal, 1, 127));
    p.m_nUpVolume = static_cast<uint8_t>(Clamp(nUpVolume, 1, 127));
}

CMidiSettingsValues CMidiSettingsValues::From(const CGlobalPlayer& p) {
    CMidiSettingsValues v;
    // With no port selected, the player's unsigned 4294967295 turns into -1 here, and StoreInto
    // casts it back to the same number.
    v.nOutputPort = static_cast<int>(p.m_nOutputPort);
    v.nInputPort = static_cast<int>(p.m_nInputPort);
    v.nOutputChannel = p.m_nOutputChannel + 1;
    v.nInputChannel = p.m_nInputChannel + 1;
    v.nThruChannel = p.m_nThruChannel + 1;
    // Shown as 1 to 128 but held as 0 to 127. GeneralMidiProgramName counts from 0, so it takes
    // nProgram - 1.
    v.nProgram = p.m_nProgram + 1;
    v.bThru = p.m_bThru != 0;
    return v;
}

void CMidiSettingsValues::StoreInto(CGlobalPlayer& p) const {
    // Both comparisons must run before the ports are overwritten below, since afterwards they
    // could no longer find a difference. They compare as unsigned, so -1 against a stored
    // 4294967295 counts as unchanged.
    const bool newInput = p.m_nInputPort != static_cast<uint32_t>(nInputPort);
    const bool newOutput = p.m_nOutputPort != static_cast<uint32_t>(nOutputPort);
    // A running playback keeps its output: the end of the playback closes it.
    const bool playing = p.m_bPlaying.load(std::memory_order_acquire) ||
                         p.m_bCountoffPlaying.load(std::memory_order_acquire);
    // Stored ahead of the output steps because the closing test further down reads it back from
    // the player.
    p.m_bThru = bThru ? 1 : 0;
    // Ports are not brought into range as channels are. A -1 becomes 4294967295, which fails the
    // size checks that follow, so the remembered device name stays as it was.
    p.m_nOutputPort = static_cast<uint32_t>(nOutputPort);
    p.m_nInputPort = static_cast<uint32_t>(nInputPort);
    // The ports are followed by name from now on, so they are found again after moving.
    if (p.m_nOutputPort < p.m_OutputDevices.size())
        p.m_strOutputName = p.m_OutputDevices[p.m_nOutputPort].szPname;
    if (p.m_nInputPort < p.m_InputDevices.size())
        p.m_strInputName = p.m_InputDevices[p.m_nInputPort].szPname;
    // Channels and program are all in place before SendProgramChange is called below, so that call
    // finds the new values.
    p.m_nOutputChannel = static_cast<uint8_t>(Clamp(nOutputChannel, 1, 16) - 1);
    p.m_nInputChannel = static_cast<uint8_t>(Clamp(nInputChannel, 1, 16) - 1);
    p.m_nThruChannel = Clamp(nThruChannel, 1, 16) - 1;
    p.m_nProgram = Clamp(nProgram, 1, 128) - 1;
    // A newly chosen output device sounds from the next note on, also when thru has kept
    // the old one open.
    if (newOutput && !playing && p.IsOutputOpen()) p.DropOutput();
    // A device that failed to open ends output only until another device is chosen.
    if (newOutput && !p.m_bOutputOK) p.m_bOutputOK = 1;
    // Runs even when the port hasn't changed, unless an earlier failure still stands. The result
    // is kept: while it is 0, PlayScore, PlayMeasure and PlayStaff return at once without playing.
    if (p.m_bOutputOK) p.m_bOutputOK = p.OpenOutput();
    // Has to stay between opening and closing, as the message needs an open output to reach the
    // device.
    p.SendProgramChange();
    // Thru needs the output open to pass on what comes in, and a running playback is still sending
    // to it. Only with neither is the output closed again.
    if (p.m_bOutputOK && !p.m_bThru && !playing) p.CloseOutput();
    // A newly chosen input device is opened at once (and may succeed where the last one failed).
    if (newInput) {
        // The new port is already stored, so ResumeInput finds it. The flag is raised in between
        // so that the previous device's failure doesn't count against this one.
        p.SuspendInput();
        p.m_bInputOK = 1;
        p.ResumeInput();
    }
}

// The table is static, so the returned pointer stays valid and the caller must not free it. An
// entry's position is its program number, so the order matters, and a removed entry would leave a
// null pointer at the end.
const char* GeneralMidiProgramName(int program) {
    static const char* const cNames[128] = {"Acoustic Grand",
                                            "Bright Acoustic",
                                            "Electric Grand",
                                            "Honky-Tonk",
                                            "Electric Piano 1",
                                            "Electric Piano 2",
                                            "Harpsichord",
                                            "Clavinet",
                                            "Celesta",
                                            "Glockenspiel",
                                            "Music Box",
                                            "Vibraphone",
                                            "Marimba",
                                            "Xylophone",
                                            "Tubular Bells",
                                            "Dulcimer",
                                            "Drawbar Organ",
                                            "Percussive Organ",
                                            "Rock Organ",
                                            "Church Organ",
                                            "Reed Organ",
                                            "Accordion",
                                            "Harmonica",
                                            "Tango Accordion",
                                            "Nylon String Guitar",
                                            "Steel String Guitar",
                                            "Electric Jazz Guitar",
                                            "Electric Clean Guitar",
                                            "Electric Muted Guitar",
                                            "Overdriven Guitar",
                                            "Distortion Guitar",
                                            "Guitar Harmonics",
                                            "Acoustic Bass",
                                            "Electric Bass (finger)",
                                            "Electric Bass (pick)",
                                            "Fretless Bass",
                                            "Slap Bass 1",
                                            "Slap Bass 2",
                                            "Synth Bass 1",
                                            "Synth Bass 2",
                                            "Violin",
                                            "Viola",
                                            "Cello",
                                            "Contrabass",
                                            "Tremolo Strings",
                                            "Pizzicato Strings",
                                            "Orchestral Harp",
                                            "Timpani",
                                            "String Ensemble 1",
                                            "String Ensemble 2",
                                            "SynthStrings 1",
                                            "SynthStrings 2",
                                            "Choir Aahs",
                                            "Voice Oohs",
                                            "Synth Voice",
                                            "Orchestra Hit",
                                            "Trumpet",
                                            "Trombone",
                                            "Tuba",
                                            "Muted Trumpet",
                                            "French Horn",
                                            "Brass Section",
                                            "SynthBrass 1",
                                            "SynthBrass 2",
                                            "Soprano Sax",
                                            "Alto Sax",
                                            "Tenor Sax",
                                            "Baritone Sax",
                                            "Oboe",
                                            "English Horn",
                                            "Bassoon",
                                            "Clarinet",
                                            "Piccolo",
                                            "Flute",
                                            "Recorder",
                                            "Pan Flute",
                                            "Blown Bottle",
                                            "Shakuhachi",
                                            "Whistle",
                                            "Ocarina",
                                            "Square",
                                            "Sawtooth",
                                            "Calliope",
                                            "Chiff",
                                            "Charang",
                                            "Voice",
                                            "Fifths",
                                            "Bass+Lead",
                                            "New Age",
                                            "Warm",
                                            "Polysynth",
                                            "Choir",
                                            "Bowed",
                                            "Metallic",
                                            "Halo",
                                            "Sweep",
                                            "Rain",
                                            "Soundtrack",
                                            "Crystal",
                                            "Atmosphere",
                                            "Brightness",
                                            "Goblins",
                                            "Echoes",
                                            "SciFi",
                                            "Sitar",
                                            "Banjo",
                                            "Shamisen",
                                            "Koto",
                                            "Kalimba",
                                            "Bagpipe",
                                            "Fiddle",
                                            "Shanai",
                                            "Tinkle Bell",
                                            "Agogo",
                                            "Steel Drums",
                                            "Woodblock",
                                            "Taiko Drum",
                                            "Melodic Tom",
                                            "Synth Drum",
                                            "Reverse Cymbal",
                                            "Guitar Fret Noise",
                                            "Breath Noise",
                                            "Seashore",
                                            "Bird Tweet",
                                            "Telephone Ring",
                                            "Helicopter",
                                            "Applause",
                                            "Gunshot"};
    // The range is tested before the table is read: 0 gives "Acoustic Grand", 127 gives "Gunshot",
    // and -1 or 128 gives an empty text rather than null.
    return program >= 0 && program < 128 ? cNames[program] : "";
}

// Returns the start to use and leaves the end alone: 5 and 3 give 3, while 3 and 5 or two equal
// values keep the start. Negative numbers get no special treatment.
int ClampRangeStart(int start, int end) {
    return start > end ? end : start;
}

// The counterpart, where the end gives way: 5 and 3 give 5. Which function is applied first
// decides the result, since the range 5 to 3 becomes 3 to 3 through ClampRangeStart but 5 to 5
// through this one.
int ClampRangeEnd(int start, int end) {
    return end < start ? start : end;
}
