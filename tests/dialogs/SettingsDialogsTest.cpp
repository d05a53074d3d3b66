// The settings and options dialogs as a student uses them: what each opens with, what OK
// stores, that Cancel and Escape store nothing, the enabling rules and the refused numbers.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "app/CommandTable.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "gui/ClickTrackDialog.h"
#include "gui/ColorsDialog.h"
#include "gui/EvaluationSheet.h"
#include "gui/MidiSettingsDialog.h"
#include "gui/PlayRangeDialog.h"
#include "gui/PlaybackCommands.h"
#include "gui/SelectProgramDialog.h"
#include "gui/SettingsCommands.h"
#include "gui/SpinEdit.h"
#include "gui/TonicOptionsSheet.h"
#include "tests/dialogs/GuiTestSupport.h"
#include "tests/midi/MidiTestSupport.h"

namespace {
// The program's objects the commands work on, with a test MIDI system.
class SettingsCommands : public ::testing::Test {
  protected:
    // Builds the objects in the order they depend on each other: the player on the test MIDI
    // system and the manual clock, then the document with a plain pointer to the player, then the
    // commands over both. The tests reach the dialogs through commands->Run.
    SettingsCommands() : scope(&prompts) {
        player = std::make_unique<CGlobalPlayer>(&midi, &clock);
        // Port 0 is what the MIDI Settings test expects to find selected ("Out 0") and stored
        // again after OK.
        player->m_nOutputPort = 0;
        doc = std::make_unique<CTesmaraDoc>(&app, player.get());
        commands = std::make_unique<CSettingsCommands>(*doc, app, player.get(), nullptr);
    }
    // The document was given the player's plain pointer, so it goes first and the player after it.
    ~SettingsCommands() override {
        doc.reset();
        player.reset();
    }

    // Members are built in this order and destroyed in reverse. The scope takes the address of
    // prompts, and the player those of midi and clock, so each of these must be declared before
    // its user.
    CScriptedPrompts prompts;
    CPromptsScope scope;
    TestMidiSystem midi;
    CManualClock clock;
    CTesmaraApp app;
    std::unique_ptr<CGlobalPlayer> player;
    std::unique_ptr<CTesmaraDoc> doc;
    std::unique_ptr<CSettingsCommands> commands;
};
}  // namespace

// ---- Colors -----------------------------------------------------------------------

TEST_F(SettingsCommands, ColorsDialogOkStoresTheSetAndCancelKeepsIt) {
    // A colour no other slot gets, so the dialog shows by it which set it was opened with: Answer
    // Colors edits m_SourceColors, while Notation Colors further down edits m_Colors.
    app.m_SourceColors[CColorSet::kTempo] = RGB(1, 2, 3);
    // Cancel (Escape) after changing everything: both sets and the scores stay.
    WhenModal([](QWidget* w) {
        // WhenModal hands over a plain QWidget and this cast is unchecked, so the command run
        // below has to open exactly this type of dialog.
        auto* dlg = static_cast<CColorsDlg*>(w);
        EXPECT_EQ(dlg->windowTitle(), "Answer Colors");
        EXPECT_EQ(dlg->Colors().m_cr[CColorSet::kTempo], RGB(1, 2, 3));  // the answer set
        Button(dlg, "&All Default")->click();
        Key(dlg, Qt::Key_Escape);
    });
    // Run returns once the dialog has closed. The action therefore has to be queued before this
    // call, and the checks after it see what the dialog left behind.
    commands->Run(ID_ANSWER_COLORS);
    EXPECT_EQ(app.m_SourceColors[CColorSet::kTempo], RGB(1, 2, 3));

    // OK: "Layer 2: Active" gets the chosen colour; the chooser's Cancel keeps a slot.
    WhenModal([](QWidget* w) {
        auto* dlg = static_cast<CColorsDlg*>(w);
        EXPECT_EQ(dlg->windowTitle(), "Notation Colors");
        EXPECT_EQ(dlg->SelectedSlot(), 0);
        // A canned answer stands in for the colour chooser, so no further dialog opens: an
        // optional with a value is a chosen colour, an empty one is Cancel.
        dlg->m_ChooseColor = [](QWidget*) { return std::optional<QColor>(QColor(0, 0, 200)); };
        dlg->m_pList->setCurrentIndex(CColorSet::kNotes2);
        Button(dlg, "&Set Color")->click();
        dlg->m_ChooseColor = [](QWidget*) { return std::optional<QColor>(); };
        dlg->m_pList->setCurrentIndex(CColorSet::kText);
        Button(dlg, "&Set Color")->click();
        EXPECT_EQ(dlg->Swatch(CColorSet::kNotes2)->Color(), QColor(0, 0, 200));
        Key(dlg, Qt::Key_Return);  // OK is the default button
    });
    commands->Run(ID_NOTATION_COLORS);
    // With blue as the one non-zero channel, a mix-up of red and blue between QColor and RGB would
    // show here.
    EXPECT_EQ(app.m_Colors[CColorSet::kNotes2], RGB(0, 0, 200));
    EXPECT_EQ(app.m_Colors[CColorSet::kText], 0u);
    // The notation set reaches the answer score; the exercise score keeps 0 in the same slot.
    EXPECT_EQ(doc->m_pAnswer->m_Colors[CColorSet::kNotes2], RGB(0, 0, 200));
    EXPECT_EQ(doc->m_pExercise->m_Colors[CColorSet::kNotes2], 0u);
}

// Starts with RGB(9, 9, 9) in all slots. That is none of the defaults checked below, so a slot
// that was reset can be told from one left alone.
TEST(ColorsDialog, DefaultsAndClicksOnTheSwatchesAndTheirNames) {
    CColorSet set;
    for (COLORREF& c : set.m_cr) c = RGB(9, 9, 9);
    CColorsDlg dlg(set);
    dlg.show();
    dlg.m_pList->setCurrentIndex(CColorSet::kInactiveNotes2);
    Button(&dlg, "&Default Color")->click();
    // The three slots tried have three different defaults: grey here, then white for the
    // background and black (0) for the harmony.
    EXPECT_EQ(dlg.Colors().m_cr[CColorSet::kInactiveNotes2], RGB(192, 192, 192));
    dlg.m_pList->setCurrentIndex(CColorSet::kBackground);
    Button(&dlg, "&Default Color")->click();
    EXPECT_EQ(dlg.Colors().m_cr[CColorSet::kBackground], RGB(255, 255, 255));
    dlg.m_pList->setCurrentIndex(CColorSet::kHarmony);
    Button(&dlg, "&Default Color")->click();
    EXPECT_EQ(dlg.Colors().m_cr[CColorSet::kHarmony], 0u);
    // "Default Color" works on the selected slot, so a slot that was not selected still has the
    // filler colour.
    EXPECT_EQ(dlg.Colors().m_cr[CColorSet::kNotes1], RGB(9, 9, 9));
    Button(&dlg, "&All Default")->click();
    EXPECT_EQ(dlg.Colors().m_cr, CColorSet().m_cr);

    // A click on the name "Tempo Changes" selects it; a double-click opens the chooser.
    CColorSwatch* tempo = dlg.Swatch(CColorSet::kTempo);
    // The swatch widget includes its name; four pixels from the right edge lands on the name,
    // clear of the colour patch.
    QTest::mouseClick(tempo, Qt::LeftButton, {}, QPoint(tempo->width() - 4, tempo->height() / 2));
    EXPECT_EQ(dlg.SelectedSlot(), CColorSet::kTempo);
    int chooserRuns = 0;
    dlg.m_ChooseColor = [&](QWidget*) {
        ++chooserRuns;
        return std::optional<QColor>(QColor(10, 20, 30));
    };
    CColorSwatch* text = dlg.Swatch(CColorSet::kText);
    // The tempo slot is still selected at this point. The double-click must select the text slot
    // before the chosen colour is stored, or the colour would land in the wrong slot.
    QTest::mouseDClick(text, Qt::LeftButton, {}, QPoint(40, text->height() / 2));
    // A double-click also delivers an ordinary press and release, so the count makes sure the
    // chooser ran once.
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(dlg.SelectedSlot(), CColorSet::kText);
    EXPECT_EQ(dlg.Colors().m_cr[CColorSet::kText], RGB(10, 20, 30));
}

// ---- Evaluation Options -----------------------------------------------------------

TEST_F(SettingsCommands, EvaluationOptionsInAndOut) {
    // A reference, not a copy: the command writes to this same evaluator, so e shows the new
    // values after each Run.
    CEvaluator& e = doc->m_Evaluator;
    e.m_nRhythmLevel = 7;  // no entry in the list
    // Another value without an entry in its combo. It tells later whether the Solo Voices page was
    // written back.
    e.m_nSoloVoices[2] = 9;
    const CEvaluator before = e;
    // Cancel after changing every page changes nothing.
    WhenModal([](QWidget* w) {
        auto* s = static_cast<CEvaluationSheet*>(w);
        // A page that has been opened hands its values back on OK, so all five are opened here to
        // make the Cancel case the hardest one.
        for (int page = 0; page < 5; ++page) s->m_pTabs->setCurrentIndex(page);
        s->m_pPitch->click();
        s->m_pRhythm->click();
        s->m_pAllVoices->click();
        s->m_pSoloClefs[3]->click();
        s->m_pAnalysis->click();
        Key(s, Qt::Key_Escape);
    });
    commands->Run(ID_EVALUATION_OPTIONS);
    // Goes through the evaluator's option slots one by one, which includes the odd values 7 and 9;
    // the option's name is printed on a mismatch.
    for (int i = 0; i < CEvaluator::kOptionCount; ++i)
        EXPECT_EQ(*e.OptionSlot(i), *before.OptionSlot(i)) << CEvaluator::OptionName(i);

    // OK: every page's values are taken; the unvisited Solo Voices page keeps its value 9.
    WhenModal([](QWidget* w) {
        auto* s = static_cast<CEvaluationSheet*>(w);
        // The 7 survived the Cancel above and matches no entry, so the combo has no current index.
        EXPECT_EQ(s->m_pRhythmLevel->currentIndex(), -1);  // shown as no selection
        s->m_pIgnoreEnharmonic->click();
        s->m_pTabs->setCurrentIndex(1);
        s->m_pRhythmLevel->setCurrentIndex(2);
        s->m_pTabs->setCurrentIndex(2);
        s->m_pAllVoices->click();
        s->m_pTabs->setCurrentIndex(4);
        // Must come before the click on the analysis box: clearing that box disables this one, and
        // a click on a disabled box does nothing.
        s->m_pCheckKeys->click();
        s->m_pAnalysis->click();
        Button(s, "OK")->click();
    });
    commands->Run(ID_EVALUATION_OPTIONS);
    EXPECT_EQ(e.m_bIgnoreEnharmonic, 1);
    EXPECT_EQ(e.m_nRhythmLevel, 2);
    EXPECT_EQ(e.m_bAllVoices, 1);
    // The tick is stored although its box was disabled by the time OK was pressed.
    EXPECT_EQ(e.m_bCheckKeys, 1);
    EXPECT_EQ(e.m_bAnalysis, 0);
    EXPECT_EQ(e.m_nSoloVoices[2], 9);
    EXPECT_EQ(e.m_bOptionsEditable, before.m_bOptionsEditable);
    e.BuildOptionsText();
    // Pitch and rhythm were left on, "all" comes from the all-voices choice, and analysis is
    // missing because it was switched off.
    EXPECT_EQ(e.m_OptionsText, "pitch, rhythm, all");

    // A visited page hands an out-of-range combo back as -1.
    e.m_nSoloVoices[2] = 9;
    WhenModal([](QWidget* w) {
        auto* s = static_cast<CEvaluationSheet*>(w);
        // Opening the page is enough. Its combo has no entry for 9 and so stands at index -1,
        // which OK then stores.
        s->m_pTabs->setCurrentIndex(3);
        Button(s, "OK")->click();
    });
    commands->Run(ID_EVALUATION_OPTIONS);
    EXPECT_EQ(e.m_nSoloVoices[2], -1);
}

// Pitch starts off and the rest at the defaults, so the first click switches pitch on, while the
// first clicks on rhythm and analysis switch those off.
TEST(EvaluationSheet, DependentControlsFollowTheirBoxes) {
    CEvaluationPageValues v;  // the defaults: only these voices, Soprano and Bass
    v.nPitch = 0;
    CEvaluationSheet s(v);
    s.show();
    EXPECT_FALSE(s.m_pIgnoreEnharmonic->isEnabled());
    s.m_pPitch->click();
    EXPECT_TRUE(s.m_pIgnoreEnharmonic->isEnabled());
    EXPECT_TRUE(s.m_pRhythmLevel->isEnabled());
    s.m_pRhythm->click();
    EXPECT_FALSE(s.m_pRhythmLevel->isEnabled());
    EXPECT_TRUE(s.m_pVoices[0]->isEnabled());
    s.m_pAllVoices->click();
    for (QCheckBox* b : s.m_pVoices) EXPECT_FALSE(b->isEnabled());
    s.m_pOnlyVoices->click();
    EXPECT_TRUE(s.m_pVoices[0]->isChecked());  // marks kept while disabled
    EXPECT_FALSE(s.m_pVoices[1]->isChecked());
    EXPECT_TRUE(s.m_pVoices[3]->isChecked());
    // The solo voice combos follow the clef boxes: the first is enabled from the start, the second
    // once m_pSoloClefs[1] is clicked.
    EXPECT_TRUE(s.m_pSoloVoices[0]->isEnabled());
    EXPECT_FALSE(s.m_pSoloVoices[1]->isEnabled());
    s.m_pSoloClefs[1]->click();
    EXPECT_TRUE(s.m_pSoloVoices[1]->isEnabled());
    s.m_pAnalysis->click();
    for (QCheckBox* b : {s.m_pCadential64, s.m_pRootCase, s.m_pCheckKeys, s.m_pPivots})
        EXPECT_FALSE(b->isEnabled());
    s.m_pAnalysis->click();
    for (QCheckBox* b : {s.m_pCadential64, s.m_pRootCase, s.m_pCheckKeys, s.m_pPivots})
        EXPECT_TRUE(b->isEnabled());
    // With all voices selected when the sheet opens, the boxes start disabled.
    v.nVoicesRadio = 0;
    // This sheet is neither shown nor clicked, so the enabling rules must already be applied when
    // it is constructed.
    CEvaluationSheet all(v);
    EXPECT_TRUE(all.m_pAllVoices->isChecked());
    EXPECT_FALSE(all.m_pVoices[0]->isEnabled());
}

// ---- Click Track Settings ---------------------------------------------------------

TEST(ClickTrackDialog, OpensWithThePlayersDefaults) {
    CClickTrackDlg d(CClickTrackValues{});
    EXPECT_TRUE(d.m_pClickTrack->isChecked());
    // The slider counts channels from 1, the player from 0: 10 here is m_nBeatChannel 9 in the
    // player.
    EXPECT_EQ(d.m_pChannel->value(), 10);
    EXPECT_EQ(d.m_pChannelText->text(), "10");
    // A Default button starts disabled while its group still has the default values.
    EXPECT_FALSE(d.m_pChannelDefault->isEnabled());
    EXPECT_FALSE(d.m_pCountoff->isChecked());
    EXPECT_EQ(d.m_pCountoffMeasures->text(), "0");
    EXPECT_FALSE(d.m_pCountoffMeasures->isEnabled());
    EXPECT_EQ(d.m_pDownPitch->value(), 60);
    EXPECT_EQ(d.m_pDownVolume->value(), 90);
    EXPECT_FALSE(d.m_pDownDefault->isEnabled());
    EXPECT_EQ(d.m_pUpVolume->value(), 60);
    EXPECT_FALSE(d.m_pUpDefault->isEnabled());
    EXPECT_FALSE(d.m_pDownListen->isEnabled());  // MIDI input closed
    EXPECT_FALSE(d.m_pUpListen->isEnabled());
    for (QSlider* s : d.findChildren<QSlider*>()) EXPECT_EQ(s->tickPosition(), QSlider::NoTicks);
}

TEST(ClickTrackDialog, DefaultButtonsAndTheCountoffBox) {
    CClickTrackDlg d(CClickTrackValues{});
    d.show();
    d.activateWindow();
    // hasFocus() is true only in the active window, so the focus check below needs the window to
    // be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.m_pDownVolume->setFocus();
    Key(d.m_pDownVolume, Qt::Key_Right);  // 91
    Key(d.m_pDownVolume, Qt::Key_Left);   // back at 90: the button stays enabled
    EXPECT_EQ(d.m_pDownVolumeText->text(), "90");
    // The button records that the slider was moved; it does not compare the value with the
    // default.
    EXPECT_TRUE(d.m_pDownDefault->isEnabled());
    d.m_pDownVolume->setValue(100);
    EXPECT_EQ(d.m_pDownVolumeText->text(), "100");
    d.m_pDownDefault->click();
    EXPECT_EQ(d.m_pDownVolume->value(), 90);
    // Using the button restores the value and disables the button again.
    EXPECT_FALSE(d.m_pDownDefault->isEnabled());
    d.m_pChannel->setValue(3);
    d.m_pChannelDefault->click();
    EXPECT_EQ(d.m_pChannel->value(), 10);

    d.m_pCountoff->click();
    EXPECT_TRUE(d.m_pCountoffMeasures->isEnabled());
    // Ticking the box also moves the focus to the count, ready for typing.
    EXPECT_TRUE(d.m_pCountoffMeasures->hasFocus());
    Key(d.m_pCountoffMeasures, Qt::Key_Up);
    Key(d.m_pCountoffMeasures, Qt::Key_Up);
    EXPECT_EQ(d.m_pCountoffMeasures->Integer(), 2);
    d.m_pCountoff->click();
    EXPECT_FALSE(d.m_pCountoffMeasures->isEnabled());
}

TEST(ClickTrackDialog, CountoffCountsThatAreRefused) {
    CScriptedPrompts prompts;
    CPromptsScope scope(&prompts);
    CClickTrackValues v;
    // The count field is enabled only with the countoff on, and a disabled field would take no
    // keys.
    v.bCountoff = true;
    CClickTrackDlg d(v);
    d.show();
    // Text that does not parse as an int gets the plain message, and so does 99999999999, which is
    // too large for 32 bits. 256 and -1 do parse, but lie outside 0 to 255 and get the message
    // with the range.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {{"", kEnterInteger},
                 {"two", kEnterInteger},
                 {"3x", kEnterInteger},
                 {"99999999999", kEnterInteger},
                 {"256", "Please enter an integer between 0 and 255."},
                 {"-1", "Please enter an integer between 0 and 255."}};
    for (const Case& c : cases) {
        prompts.m_Texts.clear();
        d.m_pCountoffMeasures->SetValue(0);
        // Selects the old text so that the typed text replaces it.
        QTest::keyClick(d.m_pCountoffMeasures, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.m_pCountoffMeasures, c.text);
        // An empty case types nothing, so the selected 0 has to be deleted by hand.
        if (!*c.text) QTest::keyClick(d.m_pCountoffMeasures, Qt::Key_Backspace);
        d.accept();
        EXPECT_TRUE(d.isVisible()) << c.text;
        // Stops the test when no message came, as the next line would then read past the end of
        // the vector.
        ASSERT_EQ(prompts.m_Texts.size(), 1u) << c.text;
        EXPECT_EQ(prompts.m_Texts[0], c.message);
    }
    // After the refusals the same dialog still accepts a good number.
    d.m_pCountoffMeasures->SetValue(4);
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Values().nCountoffMeasures, 4);
    EXPECT_TRUE(d.Values().bCountoff);
}

TEST_F(SettingsCommands, ClickTrackOkStoresCancelKeepsAndListenCaptures) {
    // The Listen buttons are disabled while the MIDI input is closed, so it is opened before the
    // dialog reads the state.
    player->ResumeInput();  // the MIDI input is open: "Listen..." works
    ASSERT_EQ(player->m_bInputOpen, 1);
    WhenModal([](QWidget* w) {
        auto* d = static_cast<CClickTrackDlg*>(w);
        d->m_pChannel->setValue(2);
        d->m_pClickTrack->click();
        Key(d, Qt::Key_Escape);
    });
    commands->Run(ID_CLICK_TRACK_SETTINGS);
    // Had Cancel stored the slider's 2, this would be 1.
    EXPECT_EQ(player->m_nBeatChannel, 9);
    EXPECT_EQ(player->m_bClickTrack, 1);

    // "&Listen...": the capture dialog opens; a key played on the first channel is taken.
    WhenModal([this](QWidget* w) {
        auto* d = static_cast<CClickTrackDlg*>(w);
        EXPECT_TRUE(d->m_pDownListen->isEnabled());
        // Queued before the click on Listen, because that click returns only when the capture
        // dialog has closed; the inner action then runs inside the capture dialog's own loop.
        WhenModal([this](QWidget* capture) {
            EXPECT_NE(capture->findChild<QLabel*>()->text().indexOf("Play a note"), -1);
            // 0x90 is a note-on for the first channel: key 72, velocity 100.
            midi.lastInput->Deliver(MidiMessage(0x90, 72, 100));
            // 0x91 is a note-on for the second channel. It arrives last, so without the channel
            // check the pitch would become 40.
            midi.lastInput->Deliver(MidiMessage(0x91, 40, 100));  // another channel
            Key(capture, Qt::Key_Return);
        });
        d->m_pDownListen->click();
        EXPECT_EQ(d->m_pDownPitch->value(), 72);
        EXPECT_EQ(d->m_pDownPitchText->text(), "72");
        // Escape in the capture dialog takes no key.
        WhenModal([this](QWidget* capture) {
            midi.lastInput->Deliver(MidiMessage(0x90, 50, 100));
            Key(capture, Qt::Key_Escape);
        });
        d->m_pUpListen->click();
        // Key 50 did arrive on the first channel, but Escape drops it and the slider keeps 60.
        EXPECT_EQ(d->m_pUpPitch->value(), 60);
        d->m_pUpVolume->setValue(100);
        d->m_pCountoff->click();
        QTest::keyClicks(d->m_pCountoffMeasures, "2");
        Button(d, "OK")->click();
    });
    commands->Run(ID_CLICK_TRACK_SETTINGS);
    EXPECT_EQ(player->m_nDownMidiVal, 72);
    EXPECT_EQ(player->m_nUpMidiVal, 60);
    EXPECT_EQ(player->m_nUpVolume, 100);
    EXPECT_EQ(player->m_bCountoff, 1);
    EXPECT_EQ(player->m_nCountoffMeasures, 2);
    EXPECT_EQ(player->m_bInputOpen, 1);  // the normal input is back after the capture
}

// ---- MIDI Settings and Select Program ---------------------------------------------

TEST_F(SettingsCommands, MidiSettingsInOutAndCancel) {
    // Programs are stored from 0 and shown from 1, so 5 appears as 6 on the slider.
    player->m_nProgram = 5;
    WhenModal([](QWidget* w) {
        auto* d = static_cast<CMidiSettingsDlg*>(w);
        EXPECT_EQ(d->m_pProgram->value(), 6);
        EXPECT_EQ(d->m_pOutput->count(), 2);
        EXPECT_EQ(d->m_pOutput->currentText(), "Out 0");
        EXPECT_FALSE(d->m_pThru->isEnabled());  // the input is closed
        d->m_pProgram->setValue(100);
        d->m_pOutputChannel->setValue(16);
        Key(d, Qt::Key_Escape);
    });
    commands->Run(ID_MIDI_SETTINGS);
    EXPECT_EQ(player->m_nProgram, 5);
    EXPECT_EQ(player->m_nOutputChannel, 0);
    // The log also shows that moving the sliders sends nothing while the dialog is open.
    EXPECT_TRUE(midi.log.Sent().empty());  // Cancel sends nothing

    // "Violin" by name puts the program slider at 41; OK stores 40 and sends it.
    WhenModal([](QWidget* w) {
        auto* d = static_cast<CMidiSettingsDlg*>(w);
        WhenModal([](QWidget* p) {
            auto* select = static_cast<CSelectProgramDlg*>(p);
            // The list counts from 0: slider position 6 opens it at row 5.
            EXPECT_EQ(select->m_pList->currentRow(), 5);
            const auto found = select->m_pList->findItems("Violin", Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            select->m_pList->setCurrentItem(found[0]);
            Key(select, Qt::Key_Return);
        });
        d->m_pSelectByName->click();
        // Row 40 of the list becomes slider position 41.
        EXPECT_EQ(d->m_pProgram->value(), 41);
        EXPECT_EQ(d->m_pProgramText->text(), "41");
        d->m_pOutputChannel->setValue(1);
        d->m_pInputChannel->setValue(3);
        d->m_pThruChannel->setValue(4);
        Button(d, "OK")->click();
    });
    commands->Run(ID_MIDI_SETTINGS);
    EXPECT_EQ(player->m_nProgram, 40);
    EXPECT_EQ(player->m_nOutputChannel, 0);
    // The channels are shifted like the program: input 3 is stored as 2, thru 4 as 3 and output 1
    // as 0.
    EXPECT_EQ(player->m_nInputChannel, 2);
    EXPECT_EQ(player->m_nThruChannel, 3);
    EXPECT_EQ(player->m_nOutputPort, 0u);
    ASSERT_FALSE(midi.log.Sent().empty());
    // 0xC0 is a program change on the first channel. It has one data byte, the program 40; the
    // last 0 is padding.
    EXPECT_EQ(midi.log.Sent().back().message, MidiMessage(0xC0, 40, 0));
    EXPECT_FALSE(player->IsOutputOpen());  // thru off: closed after the program change
}

TEST(MidiSettingsDialog, NoDevicesOrAPortWithoutEntryStoreMinusOne) {
    CMidiSettingsValues v;
    v.nOutputPort = 1;  // the default output port on a machine with one device
    // The one output has index 0, so port 1 has no entry, and the input list is empty. Both combos
    // end up without a current index, which Values() reports as -1.
    CMidiSettingsDlg d(v, {"Only"}, {}, true);
    EXPECT_EQ(d.m_pOutput->currentIndex(), -1);
    EXPECT_EQ(d.m_pInput->count(), 0);
    EXPECT_TRUE(d.m_pThru->isEnabled());
    // Replaces the Select Program dialog with one closed without a selection.
    d.m_SelectProgram = [](int) { return std::optional<int>(-1); };
    d.m_pProgram->setValue(50);
    d.OnSelectByName();
    EXPECT_EQ(d.m_pProgram->value(), 1);  // no selection: the lowest position
    d.accept();
    EXPECT_EQ(d.Values().nOutputPort, -1);
    EXPECT_EQ(d.Values().nInputPort, -1);
    // The dialog's values keep the slider's count from 1; the shift to the stored count from 0
    // happens outside it, as when the command stores 40 for 41.
    EXPECT_EQ(d.Values().nProgram, 1);
}

TEST(SelectProgramDialog, ListsTheProgramsAndTakesADoubleClick) {
    // An index without a row, here -1 and below 200, opens the list with no selection, and
    // accepting that hands back -1.
    CSelectProgramDlg none(-1);
    EXPECT_EQ(none.m_pList->count(), 128);
    EXPECT_EQ(none.m_pList->item(0)->text(), "Acoustic Grand");
    EXPECT_EQ(none.m_pList->item(127)->text(), "Gunshot");
    EXPECT_TRUE(none.m_pList->selectedItems().isEmpty());
    EXPECT_EQ(none.m_pSet->currentText(), "General MIDI");
    none.accept();
    EXPECT_EQ(none.Index(), -1);
    CSelectProgramDlg out(200);
    EXPECT_TRUE(out.m_pList->selectedItems().isEmpty());

    CSelectProgramDlg d(0);
    d.show();
    QListWidgetItem* harp = d.m_pList->item(46);
    EXPECT_EQ(harp->text(), "Orchestral Harp");
    const QRect r = d.m_pList->visualItemRect(harp);
    // Must come before the clicks: visualItemRect is relative to the viewport, and a row scrolled
    // out of view has a rectangle outside it, where a click would miss. The rectangle is therefore
    // asked for again in each click below.
    d.m_pList->scrollToItem(harp);
    QTest::mouseClick(d.m_pList->viewport(), Qt::LeftButton, {},
                      d.m_pList->visualItemRect(harp).center());
    QTest::mouseDClick(d.m_pList->viewport(), Qt::LeftButton, {},
                       d.m_pList->visualItemRect(harp).center());
    (void)r;
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Index(), 46);
}

// ---- Play Measure Range -----------------------------------------------------------

TEST(PlayRangeDialog, SlidersNeverCross) {
    // With -1 for both ends of the range, the dialog opens on the whole piece, 1 to 12.
    CPlayRangeDlg d(1, 12, -1, -1);
    d.show();
    EXPECT_EQ(d.Start(), 1);
    EXPECT_EQ(d.End(), 12);
    EXPECT_EQ(d.m_pEndText->text(), "12");
    d.m_pEnd->setValue(6);
    // The start is moved past the end and stops there: 9 becomes 6. The other slider does not give
    // way.
    d.m_pStart->setValue(9);
    EXPECT_EQ(d.Start(), 6);
    EXPECT_EQ(d.m_pStartText->text(), "6");
    d.m_pStart->setValue(3);
    d.m_pEnd->setFocus();
    Key(d.m_pEnd, Qt::Key_Left);  // 5
    EXPECT_EQ(d.End(), 5);
    // The same from the other side: an end of 1 stops at the start, 3.
    d.m_pEnd->setValue(1);
    EXPECT_EQ(d.End(), 3);
    d.m_pEnd->setValue(5);
    Key(&d, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Start(), 3);
    EXPECT_EQ(d.End(), 5);
    EXPECT_EQ(d.m_pStart->tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(d.m_pEnd->tickPosition(), QSlider::TicksAbove);
}

// ---- Tonic Options ----------------------------------------------------------------

TEST(TonicOptionsSheet, PresetsSliderAndLabels) {
    // Both times are in milliseconds, while the sliders count tenths of a second: 1500 is position
    // 15, and position 5 is 500.
    CTonicOptionsSheet s(1500, 2000);
    s.show();
    auto radios = s.m_pLength->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 4);
    EXPECT_TRUE(radios[3]->isChecked());  // 1500 is no preset
    EXPECT_EQ(s.m_pLength->findChild<QSlider*>()->value(), 15);
    // findChildren lists children in the order they were added, so the last label is the one for
    // the custom value.
    auto labels = s.m_pLength->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.back()->text(), "Custom length:1.5 sec");
    // Choosing a preset moves the slider along: 500 milliseconds is position 5.
    radios[0]->click();
    EXPECT_EQ(s.TonicLength(), 500);
    EXPECT_EQ(s.m_pLength->findChild<QSlider*>()->value(), 5);

    QSlider* speed = s.m_pSpeed->findChild<QSlider*>();
    auto speedRadios = s.m_pSpeed->findChildren<QRadioButton*>();
    EXPECT_TRUE(speedRadios[2]->isChecked());  // 2000: "&Slow (2 sec)"
    EXPECT_EQ(speedRadios[2]->text(), "&Slow (2 sec)");
    speed->setValue(5);  // the slider's left end
    // Moving the slider switches the choice from the preset to the custom entry.
    EXPECT_TRUE(speedRadios[3]->isChecked());
    EXPECT_EQ(s.PitchSpeed(), 500);
    EXPECT_EQ(s.m_pSpeed->findChildren<QLabel*>().back()->text(), "Custom speed:0.5 sec");
    speed->setValue(50);
    EXPECT_EQ(s.PitchSpeed(), 5000);
}

TEST_F(SettingsCommands, TonicOptionsOkStoresBothCancelNeither) {
    // This command belongs to the playback commands, so they are built here over the fixture's
    // document, application and player.
    CPlaybackCommands playback(*doc, app, player.get(), nullptr);
    WhenModal([](QWidget* w) {
        auto* s = static_cast<CTonicOptionsSheet*>(w);
        EXPECT_EQ(s->windowTitle(), "Tonic Triad and Pitches Options");
        s->m_pLength->ChoosePreset(1);
        s->m_pSpeed->MoveSlider(12);
        Key(s, Qt::Key_Escape);
    });
    playback.Run(ID_TONIC_OPTIONS);
    // Both still have their starting value; preset 1 would have stored 1000 and slider position 12
    // would have stored 1200.
    EXPECT_EQ(app.m_nTonicLength, 2000);
    EXPECT_EQ(app.m_nPitchSpeed, 2000);
    WhenModal([](QWidget* w) {
        auto* s = static_cast<CTonicOptionsSheet*>(w);
        s->m_pLength->ChoosePreset(1);
        s->m_pSpeed->MoveSlider(12);
        Key(s, Qt::Key_Return);
    });
    playback.Run(ID_TONIC_OPTIONS);
    EXPECT_EQ(app.m_nTonicLength, 1000);
    EXPECT_EQ(app.m_nPitchSpeed, 1200);
}
