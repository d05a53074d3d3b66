// The program started as a student starts it, on the offscreen platform, with the bundled
// library, scripted message boxes and dialogs and a recording MIDI service: helpers to
// open exercises from the browser, type keys, drop files and look at the user's folder.
#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "app/CommandTable.h"
#include "app/SettingsStore.h"
#include "app/TesmaraDoc.h"
#include "gui/DictationApp.h"
#include "gui/DriveView.h"
#include "gui/MainFrame.h"
#include "gui/TesmaraView.h"
#include "notation/Dialogs.h"
#include "notation/Prompts.h"
#include "platform/MusicFont.h"
#include "platform/RecordingPort.h"

// "C Major, Stepwise" in the bundled library's browser.
inline const QStringList kStepwisePath = {"2 Melodic Dictation", "1 Treble Clef",
                                          "01 C Major, Stepwise"};
// The keys that write "C Major, Stepwise" after its two given notes: the cursor's line with
// Up and Down, the note with its value key (5 quarter, 6 half, 7 whole). Every measure then
// holds notes.
inline constexpr char kStepwiseKeys[] = "UU5DD5 U5U5U6 D5U5U5DD5 U6DD6 U5U5U5U5 D6D5D5 U5D5D6 D7";

class CWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { CMusicFont::Load(); }

    void SetUp() override {
        ASSERT_TRUE(m_Dir.isValid());
        qputenv("XDG_DATA_HOME", QDir(m_Dir.path()).filePath("data").toLocal8Bit());
        qunsetenv("HOMEDRIVE");
        m_Settings.m_Values[{"MIDISettings", "OutputPort"}] = 0;
    }
    void TearDown() override { m_App.reset(); }

    // Starts the program, opening a file named on its command line when one is given.
    void Start(const QString& file = {}) {
        CStartOptions o;
        o.bSplash = false;
        o.bUsePrompts = m_bWindowPrompts;
        o.strDataFolder = LORVANE_BIN_DIR;
        o.strFile = file;
        o.bPracticePage = m_bPracticePage;
        if (m_pStartMidi) {
            o.pMidi = std::move(m_pStartMidi);
            m_pMidi = nullptr;
        } else {
            auto midi = std::make_unique<CRecordingMidiSystem>();
            m_pMidi = midi.get();
            o.pMidi = std::move(midi);
        }
        o.pSettings = &m_Settings;
        m_App = std::make_unique<CDictationApp>(std::move(o));
        m_Prompts.m_Texts.clear();  // the recording service has no MIDI input to open
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        QApplication::processEvents();
    }

    CMainFrame& Frame() { return m_App->Frame(); }
    CTesmaraDoc& Doc() { return m_App->Doc(); }
    CTesmaraView& View() { return *Frame().View(); }

    // The folder of the student's states and report.
    QString UserFolder() const { return QDir(m_Dir.path()).filePath("data/lorvane-dictation"); }
    QStringList StateFiles() const {
        return QDir(UserFolder()).entryList({"*.lvz"}, QDir::Files, QDir::Name);
    }
    // The full path of an exercise of the bundled library.
    static QString Library(const QString& path) {
        return QString(LORVANE_BIN_DIR) + "/../exercises/library/" + path;
    }
    static QString TestData(const QString& path) { return QString(LORVANE_TEST_DATA) + "/" + path; }

    // The browser's item at a path of item texts, its folders opened.
    QTreeWidgetItem* Item(const QStringList& path) {
        QTreeWidget& tree = *Frame().Browser();
        QTreeWidgetItem* item = nullptr;
        for (const QString& text : path) {
            const int count = item ? item->childCount() : tree.topLevelItemCount();
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem* c = item ? item->child(i) : tree.topLevelItem(i);
                if (c->text(0) == text) next = c;
            }
            if (!next) return nullptr;
            item = next;
            item->setExpanded(true);
        }
        return item;
    }

    // Opens an exercise from the browser with a click and a double click on its name.
    void OpenFromBrowser(const QStringList& path) {
        QTreeWidgetItem* item = Item(path);
        ASSERT_NE(item, nullptr) << path.join(" > ").toStdString();
        CDriveView& tree = *Frame().Browser();
        tree.doItemsLayout();
        tree.scrollToItem(item);
        QApplication::processEvents();
        const QRect rc = tree.visualItemRect(item);
        const QPoint at(rc.left() + 24, rc.center().y());
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    // Drops a file on the window as a file manager does, and lets the window open it.
    void Drop(const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &drop);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    // Types keys into the view: U and D for Up and Down, digits as they are, blanks skipped.
    void Type(const char* keys) {
        for (const char* k = keys; *k; ++k) {
            if (*k == ' ') continue;
            const Qt::Key key = *k == 'U'   ? Qt::Key_Up
                                : *k == 'D' ? Qt::Key_Down
                                            : static_cast<Qt::Key>(Qt::Key_0 + (*k - '0'));
            QTest::keyClick(&View(), key);
        }
        QApplication::processEvents();
    }

    QString StatusText() { return Frame().statusBar()->currentMessage(); }

    QTemporaryDir m_Dir;
    CScriptedPrompts m_Prompts;
    CPromptsScope m_PromptsScope{&m_Prompts};
    CScriptedDialogs m_Dialogs;
    CDialogsScope m_DialogsScope{&m_Dialogs};
    CMemorySettings m_Settings;
    CRecordingMidiSystem* m_pMidi = nullptr;  // the program's MIDI service, while it runs
    // The MIDI service the next Start gives the program instead of a recording one.
    std::unique_ptr<CMidiSystem> m_pStartMidi;
    // The program's own message boxes and notices instead of the scripted prompts.
    bool m_bWindowPrompts = false;
    std::unique_ptr<CDictationApp> m_App;
    // Most tests start on the empty view; the practice page's tests turn it on.
    bool m_bPracticePage = false;
};
