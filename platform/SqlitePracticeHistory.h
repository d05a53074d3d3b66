// CSqlitePracticeHistory: the practice history in an SQLite database file ("practice.sqlite"
// in the user's data folder). The file is in WAL mode so that readers never wait for the one
// writer; every change is one IMMEDIATE transaction, so two windows and the tool can write at
// once without losing a record (a writer waits up to kBusyMs for the other). The schema's
// version is kept in the file (user_version) and older files are migrated forward when
// opened. A damaged file is moved aside, the notice says where, and a new one is started.
// Every statement binds its values; no SQL is ever built from them.
#pragma once
#include <string>

#include "practice/PracticeHistory.h"

struct sqlite3;

class CSqlitePracticeHistory : public CPracticeHistory {
  public:
    static constexpr int kSchemaVersion = 2;
    static constexpr int kBusyMs = 5000;

    CSqlitePracticeHistory() = default;
    ~CSqlitePracticeHistory() override;
    CSqlitePracticeHistory(const CSqlitePracticeHistory&) = delete;
    CSqlitePracticeHistory& operator=(const CSqlitePracticeHistory&) = delete;

    // Opens the file, making it (and its folder) when missing. False with a message when it
    // cannot be opened or was written by a newer program; a damaged file is moved aside
    // first and a new one opened (Notice() then says so).
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return m_pDb != nullptr; }
    // How long a writer waits for another before it gives up (tests shorten it); set before
    // Open.
    int m_nBusyMs = kBusyMs;
    void Close();
    // What opening had to do that the student should know ("... was damaged and has been
    // moved to ..."); empty when nothing.
    const std::string& Notice() const { return m_Notice; }
    // The schema version in the open file.
    int SchemaVersion();
    // Opens a file and brings its schema only up to `version` (tests of the migration).
    bool OpenAtVersion(const std::string& path, int version, std::string& error);

    bool ReadState(EExerciseKind kind, CKindState& state, std::string& error) override;
    bool UpdateState(EExerciseKind kind, const std::function<bool(CKindState&)>& change,
                     std::string& error) override;
    bool AddExercise(CIssuedExercise& exercise, const StateChange& change,
                     std::string& error) override;
    bool FindExercise(const std::string& path, const std::string& name, CIssuedExercise& exercise,
                      bool& found, std::string& error) override;
    bool RecentExercises(int count, std::vector<CIssuedExercise>& out, std::string& error) override;
    bool AddAttempt(CPracticeAttempt& attempt, const StepFn& step, CKindState& after,
                    std::string& error) override;
    bool RecentAttempts(EExerciseKind kind, int count, std::vector<CPracticeAttempt>& out,
                        std::string& error) override;
    bool CountAttempts(EExerciseKind kind, int64_t& count, std::string& error) override;

  private:
    bool OpenFile(const std::string& path, int version, std::string& error);
    bool Migrate(int version, std::string& error);
    // Moves a file that cannot be used aside; `why` says what is wrong with it ("was damaged").
    bool MoveAside(const std::string& path, const char* why, std::string& error);
    // Runs `work` in an IMMEDIATE transaction: committed when it returns true, else rolled back.
    bool Write(const std::function<bool()>& work, std::string& error);
    bool ReadStateIn(EExerciseKind kind, CKindState& state, std::string& error);
    bool StoreState(const CKindState& state, std::string& error);
    // The student's text of the last SQLite failure.
    std::string Failure(int code) const;

    sqlite3* m_pDb = nullptr;
    std::string m_Path;
    std::string m_Notice;
};
