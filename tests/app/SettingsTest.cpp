// The application's settings: defaults on a first start, every key written at exit,
// values read back as written.
#include <gtest/gtest.h>

#include "app/SettingsStore.h"
#include "app/TesmaraApp.h"

namespace {

// Settings travel through a store held in memory. The first test reads it while empty, which must
// yield the defaults, then writes to the same store and looks at the entries. The second writes
// from one application object and reads into another, so the values can only have come through the
// store. The output port has static functions of its own and must be read and written separately.
TEST(AppSettings, FirstStartGivesTheDefaultsAndExitWritesEveryKey) {
    CMemorySettings store;
    CTesmaraApp app;
    // Set to something other than the default, so that the zero below proves reading assigns it.
    app.m_Colors[CColorSet::kNotes1] = RGB(1, 2, 3);  // whatever was there before reading
    app.ReadSettings(store);
    EXPECT_EQ(app.m_Colors[CColorSet::kNotes1], 0u);
    EXPECT_EQ(app.m_Colors[CColorSet::kLines], 0u);
    EXPECT_EQ(app.m_Colors[CColorSet::kInactiveNotes2], RGB(192, 192, 192));
    EXPECT_EQ(app.m_SourceColors[CColorSet::kInactiveNotes1], RGB(192, 192, 192));
    EXPECT_EQ(app.m_Colors[CColorSet::kBackground], RGB(255, 255, 255));
    EXPECT_EQ(app.m_SourceColors[CColorSet::kBackground], RGB(255, 255, 255));
    EXPECT_EQ(app.m_nTonicLength, 2000);
    EXPECT_EQ(app.m_nPitchSpeed, 2000);
    EXPECT_EQ(CTesmaraApp::ReadOutputPort(store), 1u);

    app.WriteSettings(store);
    CTesmaraApp::WriteOutputPort(store, 1);
    // The count includes the output port, so a new setting must raise it.
    EXPECT_EQ(store.m_Values.size(), 27u);  // with the view's wrapping and zoom
    EXPECT_EQ(store.m_Values.count({"Entry", "PlayNotes"}), 1u);
    EXPECT_EQ(store.m_Values.count({"Entry", "ValueKeysEnter"}), 1u);
    for (const char* key : {"ActiveStaff", "SourceBackground", "SourceTempo", "InactiveNotes1"})
        EXPECT_EQ(store.m_Values.count({"Colors", key}), 1u) << key;
    EXPECT_EQ(store.m_Values.count({"Tonic", "TonicLength"}), 1u);
    EXPECT_EQ(store.m_Values.count({"Tonic", "PitchSpeed"}), 1u);
    EXPECT_EQ(store.m_Values.count({"MIDISettings", "OutputPort"}), 1u);
}

TEST(AppSettings, ValuesComeBackAsWrittenAndStrayHighBitsAreNoColour) {
    CMemorySettings store;
    CTesmaraApp a;
    a.m_Colors[CColorSet::kHarmony] = RGB(10, 20, 30);
    a.m_SourceColors[CColorSet::kText] = RGB(255, 0, 128);
    // Both numbers differ from the default of 2000, which therefore cannot pass for a value read
    // back.
    a.m_nTonicLength = 500;
    a.m_nPitchSpeed = 4700;
    a.WriteSettings(store);
    CTesmaraApp::WriteOutputPort(store, 3);
    // The top byte lies outside the three colour bytes and is dropped on reading: 0xFF00FF00 comes
    // back as 0x0000FF00, pure green.
    store.m_Values[{"Colors", "Tempo"}] = static_cast<int>(0xFF00FF00u);

    CTesmaraApp b;
    b.ReadSettings(store);
    EXPECT_EQ(b.m_Colors[CColorSet::kHarmony], RGB(10, 20, 30));
    EXPECT_EQ(b.m_SourceColors[CColorSet::kText], RGB(255, 0, 128));
    EXPECT_EQ(b.m_Colors[CColorSet::kTempo], RGB(0, 255, 0));
    EXPECT_EQ(b.m_nTonicLength, 500);
    EXPECT_EQ(b.m_nPitchSpeed, 4700);
    EXPECT_EQ(CTesmaraApp::ReadOutputPort(store), 3u);
}

}  // namespace
