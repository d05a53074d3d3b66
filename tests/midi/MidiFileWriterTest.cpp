// The Standard MIDI File writer: chunk layout, delta times, event lengths and order.
#include <gtest/gtest.h>

#include "midi/MidiFileWriter.h"

TEST(MidiFileWriter, VariableLengthQuantities) {
    const std::pair<uint32_t, std::vector<uint8_t>> cases[] = {
        {0, {0x00}},
        {0x40, {0x40}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x2000, {0xC0, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}};
    for (const auto& [value, bytes] : cases)
        EXPECT_EQ(CMidiFileWriter::VariableLength(value), bytes) << value;
}

TEST(MidiFileWriter, TwoTracksByteForByte) {
    CMidiFileWriter w(480);
    const int conductor = w.AddTrack("Ex");
    const int staff = w.AddTrack("");
    w.AddTempo(conductor, 0, 120);
    w.AddMessage(staff, 0, 0x05C0);      // program change 5: one data byte
    w.AddMessage(staff, 480, 0x7E3C80);  // note off, added before the on at an earlier tick
    w.AddMessage(staff, 0, 0x7E3C90);    // note on C4 velocity 126
    w.AddMessage(staff, 480, 0xF8);      // a system message is not written
    const std::vector<uint8_t> expected = {
        'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    1,    0,    2,    0x01, 0xE0,
        'M',  'T',  'r',  'k',  0,    0,    0,    0x11, 0x00, 0xFF, 0x03, 0x02, 'E',  'x',  // name
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 us a quarter
        0x00, 0xFF, 0x2F, 0x00, 'M',  'T',  'r',  'k',  0,    0,    0,    0x10, 0x00, 0xC0,
        0x05, 0x00, 0x90, 0x3C, 0x7E, 0x83, 0x60, 0x80, 0x3C, 0x7E,  // delta 480
        0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(w.Bytes(), expected);
}
