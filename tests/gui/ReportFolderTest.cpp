// Where the program keeps the student's report when his data folder cannot be used: in the
// current folder, and the start-up tells him so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/SettingsStore.h"
#include "app/TesmaraApp.h"
#include "gui/DictationApp.h"
#include "gui/MainFrame.h"
#include "notation/Dialogs.h"
#include "notation/Prompts.h"
#include "platform/MusicFont.h"
#include "platform/RecordingPort.h"
#include "progress/ProgressReport.h"

namespace fs = std::filesystem;

namespace {
// Sets an environment variable (or removes it) for one test and puts it back afterwards.
class EnvScope {
  public:
    EnvScope(const char* name, const char* value) : m_Name(name) {
        // The old value is copied at once, because a later setenv or unsetenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name)) m_Old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvScope() { m_Old ? ::setenv(m_Name, m_Old->c_str(), 1) : ::unsetenv(m_Name); }

  private:
    // Only the pointer is kept, so the name must outlive the scope; the string literals used below
    // do.
    const char* m_Name;
    // Empty means the variable was not set at all, which the destructor restores by unsetting it;
    // a variable set to "" comes back as "".
    std::optional<std::string> m_Old;
};

TEST(ReportFolder, WithoutAUsableHomeTheStartUpSaysWhereTheReportIsKept) {
    CMusicFont::Load();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    // HOME names a file, so the data folder below it cannot be made.
    std::ofstream(root + "/home") << "x";
    fs::create_directories(root + "/cwd");
    const fs::path oldCwd = fs::current_path();
    // The current folder belongs to the whole process, so the last line of the test puts it back.
    // An ASSERT in between would return past that line and leave later tests in a deleted folder.
    fs::current_path(root + "/cwd");

    CScriptedPrompts prompts;
    CPromptsScope promptsScope(&prompts);
    CScriptedDialogs dialogs;
    CDialogsScope dialogsScope(&dialogs);
    CMemorySettings settings;
    settings.m_Values[{"MIDISettings", "OutputPort"}] = 0;
    {
        // These scopes stand before the application so that the start-up already sees the changed
        // environment, and they are undone only after it is destroyed.
        EnvScope home("HOME", (root + "/home").c_str());
        EnvScope xdg("XDG_DATA_HOME", nullptr);
        EnvScope drive("HOMEDRIVE", nullptr);
        CStartOptions o;
        o.bSplash = false;
        o.bUsePrompts = false;
        o.strDataFolder = LORVANE_BIN_DIR;
        o.pMidi = std::make_unique<CRecordingMidiSystem>();
        o.pSettings = &settings;
        CDictationApp app(std::move(o));
        QApplication::processEvents();

        // Without XDG_DATA_HOME the data folder falls under HOME, here root/home/.local/share;
        // since root/home is a plain file, creating anything below it fails with "Not a
        // directory".
        const std::string expected =
            "Your progress report and your saved exercise states are kept in the current folder, " +
            root + "/cwd, because the folder " + root +
            "/home/.local/share/lorvane-dictation could not be made (Not a directory).";
        // The text is searched for among all the prompts, so other start-up messages do not fail
        // the test.
        EXPECT_NE(std::find(prompts.m_Texts.begin(), prompts.m_Texts.end(), expected),
                  prompts.m_Texts.end())
            << (prompts.m_Texts.empty() ? std::string("no message") : prompts.m_Texts[0]);
        const CProgressReport& report = *app.App().m_pProgressReport;
        EXPECT_EQ(fs::path(report.m_FilePath).parent_path(), fs::path(root + "/cwd"));
        EXPECT_TRUE(fs::exists(report.m_FilePath));
    }
    fs::current_path(oldCwd);
}
}  // namespace
