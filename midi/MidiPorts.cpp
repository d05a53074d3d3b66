// CNullMidiSystem: the MIDI service of a machine without devices.
#include "midi/MidiPorts.h"

// Fails each capability query and each attempt to open a port with code 2 and the bad-device text,
// whatever the index, in keeping with device counts of 0. The caller's output arguments stay
// untouched.
CMidiResult CNullMidiSystem::OutputCaps(unsigned, MIDIOUTCAPS&) {
    return CMidiResult::Error(kBadDeviceIdText, 2);
}

CMidiResult CNullMidiSystem::InputCaps(unsigned, MIDIINCAPS&) {
    return CMidiResult::Error(kBadDeviceIdText, 2);
}

CMidiResult CNullMidiSystem::OpenOutput(unsigned, std::unique_ptr<CMidiOutPort>&) {
    return CMidiResult::Error(kBadDeviceIdText, 2);
}

CMidiResult CNullMidiSystem::OpenInput(unsigned, CMidiInProc, void*,
                                       std::unique_ptr<CMidiInPort>&) {
    return CMidiResult::Error(kBadDeviceIdText, 2);
}
