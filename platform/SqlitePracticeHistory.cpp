/*
 * Keeps issued exercises, attempts and the per-kind learning state in one SQLite file. OpenFile
 * must succeed before anything is read or stored: it opens the file, checks it, moves a damaged
 * one aside and brings the schema up to date. Changes go through Write, which runs a callback
 * inside one transaction, so an exercise or attempt and the kind state that follows from it are
 * stored together or not at all. Each query is a short-lived CStatement on the shared connection
 * m_pDb, and SQLite codes become user-readable text in Failure. Rows are fetched newest first to
 * apply a limit, then handed out oldest first.
 */
#include "platform/SqlitePracticeHistory.h"

#include <sqlite3.h>

#include <charconv>
#include <ctime>
#include <filesystem>

#include "generate/ExerciseKinds.h"

namespace fs = std::filesystem;

namespace {

// One prepared statement; values are bound by position (1 first), never written into the SQL.
class CStatement {
  public:
    // A failed prepare leaves m_p null and its code in m_Code. Row then refuses to step, so
    // callers need only look at the outcome of Row or Run.
    CStatement(sqlite3* db, const char* sql) {
        m_Code = sqlite3_prepare_v2(db, sql, -1, &m_p, nullptr);
    }
    ~CStatement() { sqlite3_finalize(m_p); }
    // A copy would finalize the same statement twice.
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    bool Ok() const { return m_Code == SQLITE_OK || m_Code == SQLITE_ROW || m_Code == SQLITE_DONE; }
    int Code() const { return m_Code; }
    CStatement& Bind(int i, int64_t v) {
        Keep(sqlite3_bind_int64(m_p, i, v));
        return *this;
    }
    CStatement& Bind(int i, double v) {
        Keep(sqlite3_bind_double(m_p, i, v));
        return *this;
    }
    CStatement& Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, because callers bind temporaries that
        // are gone before the statement is stepped.
        Keep(sqlite3_bind_text(m_p, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // Steps once: true while a row is there (Code() says why it stopped).
    bool Row() {
        // After SQLITE_DONE a further sqlite3_step would start the statement over, which would
        // repeat an INSERT. Any code other than OK or ROW therefore ends the stepping for good.
        if (!m_p || (m_Code != SQLITE_OK && m_Code != SQLITE_ROW)) return false;
        m_Code = sqlite3_step(m_p);
        return m_Code == SQLITE_ROW;
    }
    // Runs a statement that returns no rows; true when it is done.
    bool Run() {
        Row();
        return m_Code == SQLITE_DONE;
    }
    int64_t Int(int col) const { return sqlite3_column_int64(m_p, col); }
    double Real(int col) const { return sqlite3_column_double(m_p, col); }
    std::string Text(int col) const {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_p, col));
        // A NULL column reads as an empty string. The byte count is asked for after the text, so
        // it measures the UTF-8 form just fetched.
        return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(m_p, col)))
                 : std::string();
    }

  private:
    // The first error wins: a later bind that succeeds must not hide it, and Row will not run a
    // statement with a value missing.
    void Keep(int code) {
        if (code != SQLITE_OK && m_Code == SQLITE_OK) m_Code = code;
    }
    sqlite3_stmt* m_p = nullptr;
    int m_Code = SQLITE_OK;
};

// The schema, one step per version: step i brings a file from version i to i + 1.
const char* const kMigrations[] = {
    // 1: the exercises given out, the attempts with their categories, each kind's state.
    "CREATE TABLE exercises(id INTEGER PRIMARY KEY, path TEXT NOT NULL, name TEXT NOT NULL,"
    " kind TEXT NOT NULL, level INTEGER NOT NULL, source TEXT NOT NULL, real INTEGER NOT NULL,"
    " focus TEXT NOT NULL, placement INTEGER NOT NULL, issued INTEGER NOT NULL);"
    "CREATE TABLE attempts(id INTEGER PRIMARY KEY, exercise INTEGER NOT NULL,"
    " kind TEXT NOT NULL, level INTEGER NOT NULL, source TEXT NOT NULL, score REAL NOT NULL,"
    " date INTEGER NOT NULL, seconds INTEGER NOT NULL, hearings INTEGER NOT NULL,"
    " counted INTEGER NOT NULL);"
    "CREATE TABLE attempt_categories(attempt INTEGER NOT NULL, category TEXT NOT NULL,"
    " seen INTEGER NOT NULL, missed INTEGER NOT NULL);"
    "CREATE TABLE kinds(kind TEXT PRIMARY KEY, level INTEGER NOT NULL, placed INTEGER NOT NULL,"
    " placement_done INTEGER NOT NULL, stay INTEGER NOT NULL, recent TEXT NOT NULL,"
    " issued INTEGER NOT NULL, seed TEXT NOT NULL);",
    // 2: indexes for the look-ups every evaluation and the practice page make.
    "CREATE INDEX exercises_path ON exercises(path);"
    "CREATE INDEX exercises_name ON exercises(name);"
    "CREATE INDEX attempts_kind ON attempts(kind, id);"
    "CREATE INDEX attempts_exercise ON attempts(exercise);"
    "CREATE INDEX attempt_categories_attempt ON attempt_categories(attempt);",
};
// Adding a migration step means raising kSchemaVersion with it; Migrate indexes the array by
// version.
static_assert(std::size(kMigrations) == CSqlitePracticeHistory::kSchemaVersion);

// Writes the scores separated by single spaces, so 0.5 and 0.75 become "0.5 0.75". to_chars gives
// the shortest text that reads back as the same double and ignores the locale, so a decimal comma
// can't get into the file; 32 bytes hold any such text.
std::string JoinScores(const std::vector<double>& scores) {
    std::string out;
    for (double s : scores) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, s);
        if (!out.empty()) out += ' ';
        out.append(buf, r.ptr);
    }
    return out;
}

// Reverses JoinScores. Reading stops at the first piece that is no number and keeps what came
// before it: "0.5 x 0.75" gives just 0.5. Empty text gives an empty list.
std::vector<double> SplitScores(const std::string& text) {
    std::vector<double> out;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && *p == ' ') ++p;
        double v = 0;
        auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc()) break;
        out.push_back(v);
        p = r.ptr;
    }
    return out;
}

// The preset keeps the result defined when KindFromName leaves kind untouched.
EExerciseKind KindOf(const std::string& name) {
    EExerciseKind kind = EExerciseKind::Melody;
    KindFromName(name, kind);
    return kind;
}

// The column numbers follow the order of the SELECT list in kExerciseColumns; change the two
// together.
void ReadExerciseRow(const CStatement& st, CIssuedExercise& e) {
    e.id = st.Int(0);
    e.path = st.Text(1);
    e.name = st.Text(2);
    e.kind = KindOf(st.Text(3));
    e.level = static_cast<int>(st.Int(4));
    e.source = st.Text(5);
    e.real = st.Int(6) != 0;
    e.focus = st.Text(7);
    e.placement = st.Int(8) != 0;
    e.issued = st.Int(9);
}

// Ends with a space because callers append their WHERE or ORDER BY directly.
constexpr char kExerciseColumns[] =
    "SELECT id, path, name, kind, level, source, real, focus, placement, issued FROM exercises ";

}  // namespace

CSqlitePracticeHistory::~CSqlitePracticeHistory() {
    Close();
}

// Can be called repeatedly and on a history that was never opened. sqlite3_close_v2 accepts a
// connection whose statements are not finalized yet and frees it after the last of them, which
// OpenFile needs where it closes while a CStatement is still in scope. The null pointer is what
// the other methods test for "not open".
void CSqlitePracticeHistory::Close() {
    if (m_pDb) sqlite3_close_v2(m_pDb);
    m_pDb = nullptr;
}

// Extended codes carry the primary code in their low byte: 517 (a kind of busy) & 0xff is 5,
// SQLITE_BUSY. The default case takes its text from the connection's latest error, so call this
// before Close, after which just the general text for the code is left.
std::string CSqlitePracticeHistory::Failure(int code) const {
    const int primary = code & 0xff;
    switch (primary) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "The practice history " + m_Path +
                   " is being written by another window or tool and did not become free in time.";
        case SQLITE_FULL:
            return "The disk is full: the practice history " + m_Path + " could not be written.";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return "The practice history " + m_Path +
                   " is damaged; it will be moved aside and a new one started when the program "
                   "next opens it.";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return "The practice history " + m_Path + " cannot be written (" +
                   sqlite3_errstr(code) + ").";
        default:
            return "The practice history " + m_Path +
                   " could not be used: " + (m_pDb ? sqlite3_errmsg(m_pDb) : sqlite3_errstr(code)) +
                   ".";
    }
}

bool CSqlitePracticeHistory::Open(const std::string& path, std::string& error) {
    return OpenFile(path, kSchemaVersion, error);
}

// Stops the migration at the given version. A file already at or past it is opened as it stands,
// since Migrate has no steps downwards.
bool CSqlitePracticeHistory::OpenAtVersion(const std::string& path, int version,
                                           std::string& error) {
    return OpenFile(path, version, error);
}

// Renames the file to path + ".damaged-" + time and leaves the path free for a new database. On
// success m_Notice holds the text for the user; on failure error does and the history stays
// closed.
bool CSqlitePracticeHistory::MoveAside(const std::string& path, const char* why,
                                       std::string& error) {
    // The connection has to go first, or it would keep working on the renamed file and its
    // journals.
    Close();
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string aside = path + ".damaged-" + stamp;
    std::error_code ec;
    // Two moves within one second would get the same name, and rename would replace the earlier
    // file. The second gets "-2", the third "-3".
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        error = "The practice history " + path + " " + why +
                " and cannot be moved aside: " + ec.message() + ".";
        return false;
    }
    // The journal files belong to the damaged file.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        // Left behind, they would lie next to the new database under exactly the names SQLite
        // looks for.
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
    }
    m_Notice = "The practice history " + path + " " + why + "; it has been moved to " + aside +
               " and a new one has been started.";
    return true;
}

// Makes at most two passes. The first may find the file damaged or foreign and move it aside; the
// second then creates an empty one at the same path. Trouble in the second pass is reported
// instead of moving files again.
bool CSqlitePracticeHistory::OpenFile(const std::string& path, int version, std::string& error) {
    Close();
    m_Path = path;
    m_Notice.clear();
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    // The result isn't examined here: if the folder can't be made, opening the file below fails
    // and supplies the message.
    if (!folder.empty()) fs::create_directories(folder, ec);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking of the connection, so two threads
        // must not use this object at the same time.
        int code = sqlite3_open_v2(path.c_str(), &m_pDb,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
        if (code != SQLITE_OK) {
            error = Failure(code);
            // SQLite usually hands back a connection even when opening fails, and it still has to
            // be closed.
            Close();
            return false;
        }
        sqlite3_busy_timeout(m_pDb, m_nBusyMs);
        sqlite3_extended_result_codes(m_pDb, 1);
        bool damaged = false;
        {
            CStatement wal(m_pDb, "PRAGMA journal_mode=WAL");
            wal.Row();
            code = wal.Code();
            damaged = (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
        }
        if (!damaged && code != SQLITE_ROW && code != SQLITE_DONE) {
            error = Failure(code);
            Close();
            return false;
        }
        if (!damaged) {
            CStatement check(m_pDb, "PRAGMA quick_check");
            // A sound file gives the single row "ok"; otherwise the rows describe the problems.
            damaged = !check.Row() || check.Text(0) != "ok";
            if (!damaged) {
                // Each commit reaches the disk before it is reported done, so that an attempt
                // the student was told about survives a power cut too (a killed program loses
                // nothing committed either way).
                CStatement sync(m_pDb, "PRAGMA synchronous=FULL");
                sync.Run();
            } else if ((check.Code() & 0xff) == SQLITE_BUSY) {
                // Here damaged was set merely because no row came. A busy file is in use, not
                // broken, and must not be moved away from the program that holds it.
                error = Failure(check.Code());
                Close();
                return false;
            }
        }
        bool foreign = false;
        if (!damaged) {
            // A database of another program under this name: tables but no version of ours.
            CStatement version(m_pDb, "PRAGMA user_version");
            if (version.Row() && version.Int(0) == 0) {
                CStatement tables(m_pDb, "SELECT COUNT(*) FROM sqlite_master");
                // A file just created also has version 0 but no entries in sqlite_master, so it
                // passes and gets its tables from Migrate. With entries it is treated like a
                // damaged one; foreign changes only the wording of the notice.
                foreign = damaged = tables.Row() && tables.Int(0) > 0;
            }
        }
        if (damaged) {
            if (attempt > 0 ||
                !MoveAside(path, foreign ? "is not a practice history" : "was damaged", error)) {
                Close();
                // MoveAside explains its own failure; the text is still empty when the second pass
                // was the one that found damage.
                if (error.empty()) error = Failure(SQLITE_CORRUPT);
                return false;
            }
            continue;
        }
        const std::string notice = m_Notice;
        if (!Migrate(version, error)) {
            Close();
            return false;
        }
        m_Notice = notice;
        return true;
    }
    return false;
}

// Returns -1 when the history is closed or the version can't be read, which keeps failure apart
// from 0, a file without a schema.
int CSqlitePracticeHistory::SchemaVersion() {
    if (!m_pDb) return -1;
    CStatement st(m_pDb, "PRAGMA user_version");
    return st.Row() ? static_cast<int>(st.Int(0)) : -1;
}

// Runs the steps from the file's version up to the wanted one in a single transaction. A new file
// asked for version 2 runs steps 0 and 1; a file at version 1 runs step 1 alone. If one step
// fails, the tables made by the earlier ones are rolled back with it.
bool CSqlitePracticeHistory::Migrate(int version, std::string& error) {
    const int now = SchemaVersion();
    if (now < 0) {
        error = Failure(SQLITE_ERROR);
        return false;
    }
    if (now > kSchemaVersion) {
        error = "The practice history " + m_Path +
                " was written by a newer version of the program; it is left as it is.";
        return false;
    }
    if (now >= version) return true;
    return Write(
        [&] {
            // Read again inside the transaction: another program may have migrated it first.
            const int from = SchemaVersion();
            for (int v = from; v < version; ++v) {
                char* message = nullptr;
                // sqlite3_exec runs all the statements of a step, which a CStatement would not: it
                // prepares just the first. The message is dropped because Write builds the error
                // text from the connection.
                const int code = sqlite3_exec(m_pDb, kMigrations[v], nullptr, nullptr, &message);
                sqlite3_free(message);
                if (code != SQLITE_OK) return false;
            }
            // user_version takes no bound value; the number is the program's own constant.
            const std::string set =
                "PRAGMA user_version=" + std::to_string(std::max(from, version));
            return sqlite3_exec(m_pDb, set.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        },
        error);
}

// Runs work between BEGIN and COMMIT; false from work undoes everything it stored. work must not
// call a method that itself uses Write, such as UpdateState, because SQLite refuses a BEGIN inside
// a transaction.
bool CSqlitePracticeHistory::Write(const std::function<bool()>& work, std::string& error) {
    if (!m_pDb) {
        error = "The practice history is not open.";
        return false;
    }
    // IMMEDIATE takes the write lock before work reads anything. No other program can then change
    // the state between the read and the store, and the wait for a busy file happens here, not
    // halfway through.
    int code = sqlite3_exec(m_pDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        error = Failure(code);
        return false;
    }
    if (!work()) {
        // Fetched before ROLLBACK, which would replace the connection's last error code.
        code = sqlite3_extended_errcode(m_pDb);
        sqlite3_exec(m_pDb, "ROLLBACK", nullptr, nullptr, nullptr);
        // A message set by work is more exact and is kept. SQLITE_ERROR stands in when work gave
        // up without a failing SQLite call.
        if (error.empty()) error = Failure(code == SQLITE_OK ? SQLITE_ERROR : code);
        return false;
    }
    code = sqlite3_exec(m_pDb, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        // A COMMIT that fails as busy leaves the transaction open, and the next BEGIN would then
        // be refused.
        sqlite3_exec(m_pDb, "ROLLBACK", nullptr, nullptr, nullptr);
        error = Failure(code);
        return false;
    }
    return true;
}

// Opens no transaction of its own, so it serves both ReadState and the callbacks that run inside
// Write. A kind without a row is no error: the caller gets the values of NewKindState.
bool CSqlitePracticeHistory::ReadStateIn(EExerciseKind kind, CKindState& state,
                                         std::string& error) {
    state = NewKindState(kind);
    CStatement st(m_pDb,
                  "SELECT level, placed, placement_done, stay, recent, issued, seed FROM kinds "
                  "WHERE kind = ?");
    st.Bind(1, std::string(KindName(kind)));
    if (st.Row()) {
        // Keeps a stored level within what the kind offers now: 0 becomes 1, and one above the top
        // becomes MaxLevel(kind).
        state.level = std::clamp(static_cast<int>(st.Int(0)), 1, MaxLevel(kind));
        state.placed = st.Int(1) != 0;
        state.placementDone = static_cast<int>(st.Int(2));
        state.stay = st.Int(3) != 0;
        state.recent = SplitScores(st.Text(4));
        state.issued = st.Int(5);
        const std::string seed = st.Text(6);
        // The seed is kept as decimal text. If it can't be read, from_chars leaves the seed from
        // NewKindState in place.
        std::from_chars(seed.data(), seed.data() + seed.size(), state.seed);
        return true;
    }
    if (st.Code() == SQLITE_DONE) return true;
    error = Failure(st.Code());
    return false;
}

// One statement covers both cases: kind is the primary key, so the first store inserts the row and
// later ones overwrite it.
bool CSqlitePracticeHistory::StoreState(const CKindState& s, std::string& error) {
    CStatement st(m_pDb,
                  "INSERT INTO kinds(kind, level, placed, placement_done, stay, recent, issued, "
                  "seed) VALUES(?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(kind) DO UPDATE SET "
                  "level = excluded.level, placed = excluded.placed, placement_done = "
                  "excluded.placement_done, stay = excluded.stay, recent = excluded.recent, "
                  "issued = excluded.issued, seed = excluded.seed");
    st.Bind(1, std::string(KindName(s.kind)))
        .Bind(2, int64_t{s.level})
        .Bind(3, int64_t{s.placed})
        .Bind(4, int64_t{s.placementDone})
        .Bind(5, int64_t{s.stay})
        .Bind(6, JoinScores(s.recent))
        .Bind(7, s.issued)
        .Bind(8, std::to_string(s.seed));
    if (st.Run()) return true;
    error = Failure(st.Code());
    return false;
}

bool CSqlitePracticeHistory::ReadState(EExerciseKind kind, CKindState& state, std::string& error) {
    if (!m_pDb) {
        error = "The practice history is not open.";
        return false;
    }
    return ReadStateIn(kind, state, error);
}

// Reads, changes and stores the state under one write lock, so updates from two windows can't
// overwrite each other.
bool CSqlitePracticeHistory::UpdateState(EExerciseKind kind,
                                         const std::function<bool(CKindState&)>& change,
                                         std::string& error) {
    return Write(
        [&] {
            CKindState s;
            if (!ReadStateIn(kind, s, error)) return false;
            // false from change means there is nothing to store; the empty transaction is
            // committed and the call still succeeds.
            if (!change(s)) return true;
            return StoreState(s, error);
        },
        error);
}

// Stores the exercise and, when change is given, the new state of its kind in the same
// transaction. e.id is valid only if the call returns true, as a later failure takes the row back.
bool CSqlitePracticeHistory::AddExercise(CIssuedExercise& e, const StateChange& change,
                                         std::string& error) {
    return Write(
        [&] {
            CStatement st(m_pDb,
                          "INSERT INTO exercises(path, name, kind, level, source, real, focus, "
                          "placement, issued) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
            st.Bind(1, e.path)
                .Bind(2, e.name)
                .Bind(3, std::string(KindName(e.kind)))
                .Bind(4, int64_t{e.level})
                .Bind(5, e.source)
                .Bind(6, int64_t{e.real})
                .Bind(7, e.focus)
                .Bind(8, int64_t{e.placement})
                .Bind(9, e.issued);
            if (!st.Run()) return false;
            // Must be read before StoreState, whose own insert into kinds would change the last
            // row id.
            e.id = sqlite3_last_insert_rowid(m_pDb);
            if (!change) return true;
            CKindState state;
            if (!ReadStateIn(e.kind, state, error)) return false;
            change(state);
            return StoreState(state, error);
        },
        error);
}

// Looks for the exact path first and for the name only if that finds nothing, so a file that was
// moved can still be recognized. The newest of several matches wins. No match is a success with
// found false and e unchanged.
bool CSqlitePracticeHistory::FindExercise(const std::string& path, const std::string& name,
                                          CIssuedExercise& e, bool& found, std::string& error) {
    found = false;
    if (!m_pDb) {
        error = "The practice history is not open.";
        return false;
    }
    for (int pass = 0; pass < 2 && !found; ++pass) {
        const std::string sql = std::string(kExerciseColumns) +
                                (pass == 0 ? "WHERE path = ?" : "WHERE name = ?") +
                                " ORDER BY id DESC LIMIT 1";
        CStatement st(m_pDb, sql.c_str());
        st.Bind(1, pass == 0 ? path : name);
        if (st.Row()) {
            ReadExerciseRow(st, e);
            found = true;
        } else if (st.Code() != SQLITE_DONE) {
            error = Failure(st.Code());
            return false;
        }
    }
    return true;
}

bool CSqlitePracticeHistory::RecentExercises(int count, std::vector<CIssuedExercise>& out,
                                             std::string& error) {
    out.clear();
    if (!m_pDb) {
        error = "The practice history is not open.";
        return false;
    }
    const std::string sql = std::string(kExerciseColumns) + "ORDER BY id DESC LIMIT ?";
    CStatement st(m_pDb, sql.c_str());
    st.Bind(1, int64_t{count});
    while (st.Row()) {
        CIssuedExercise e;
        ReadExerciseRow(st, e);
        // Rows come newest first so that LIMIT keeps the latest; inserting at the front turns them
        // round. With ids 5, 6, 7 and count 2, the query gives 7, 6 and out ends as 6, 7.
        out.insert(out.begin(), e);
    }
    if (st.Code() == SQLITE_DONE) return true;
    error = Failure(st.Code());
    return false;
}

// Reads the kind's state, lets step compute the next one and decide whether the attempt counts,
// then stores attempt, categories and state together. a and after are filled in along the way, so
// use them only when the call returns true.
bool CSqlitePracticeHistory::AddAttempt(CPracticeAttempt& a, const StepFn& step, CKindState& after,
                                        std::string& error) {
    return Write(
        [&] {
            CKindState before;
            if (!ReadStateIn(a.kind, before, error)) return false;
            // An attempt with exercise 0 belongs to no stored exercise and is taken as a first
            // one.
            bool first = true;
            if (a.exercise != 0) {
                CStatement earlier(m_pDb, "SELECT 1 FROM attempts WHERE exercise = ? LIMIT 1");
                earlier.Bind(1, a.exercise);
                // Has to be asked before the INSERT below, or the new attempt would find itself
                // and never be the first.
                first = !earlier.Row();
                if (first && earlier.Code() != SQLITE_DONE) return false;
            }
            bool counted = false;
            after = step(before, first, counted);
            a.counted = counted;
            CStatement st(m_pDb,
                          "INSERT INTO attempts(exercise, kind, level, source, score, date, "
                          "seconds, hearings, counted) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
            st.Bind(1, a.exercise)
                .Bind(2, std::string(KindName(a.kind)))
                .Bind(3, int64_t{a.level})
                .Bind(4, a.source)
                .Bind(5, a.score)
                .Bind(6, a.date)
                .Bind(7, a.seconds)
                .Bind(8, int64_t{a.hearings})
                .Bind(9, int64_t{a.counted});
            if (!st.Run()) return false;
            a.id = sqlite3_last_insert_rowid(m_pDb);
            for (const CCategoryCount& c : a.categories) {
                CStatement cat(m_pDb,
                               "INSERT INTO attempt_categories(attempt, category, seen, missed) "
                               "VALUES(?, ?, ?, ?)");
                cat.Bind(1, a.id)
                    .Bind(2, c.category)
                    .Bind(3, int64_t{c.seen})
                    .Bind(4, int64_t{c.missed});
                // One failing category undoes the attempt too, so no attempt is left with part of
                // its counts.
                if (!cat.Run()) return false;
            }
            return StoreState(after, error);
        },
        error);
}

// Fetches the attempts with one query and all their categories with a second, then merges the two
// by id instead of querying once per attempt.
bool CSqlitePracticeHistory::RecentAttempts(EExerciseKind kind, int count,
                                            std::vector<CPracticeAttempt>& out,
                                            std::string& error) {
    out.clear();
    if (!m_pDb) {
        error = "The practice history is not open.";
        return false;
    }
    // One read transaction, so that the attempts and their categories agree.
    sqlite3_exec(m_pDb, "BEGIN", nullptr, nullptr, nullptr);
    bool ok = true;
    {
        CStatement st(m_pDb,
                      "SELECT id, exercise, level, source, score, date, seconds, hearings, "
                      "counted FROM attempts WHERE kind = ? ORDER BY id DESC LIMIT ?");
        st.Bind(1, std::string(KindName(kind))).Bind(2, int64_t{count});
        while (st.Row()) {
            CPracticeAttempt a;
            a.id = st.Int(0);
            a.exercise = st.Int(1);
            a.kind = kind;
            a.level = static_cast<int>(st.Int(2));
            a.source = st.Text(3);
            a.score = st.Real(4);
            a.date = st.Int(5);
            a.seconds = st.Int(6);
            a.hearings = static_cast<int>(st.Int(7));
            a.counted = st.Int(8) != 0;
            out.push_back(std::move(a));
        }
        ok = st.Code() == SQLITE_DONE;
        if (!ok) error = Failure(st.Code());
    }
    if (ok && !out.empty()) {
        CStatement cat(m_pDb,
                       "SELECT attempt, category, seen, missed FROM attempt_categories WHERE "
                       "attempt >= ? AND attempt <= ? ORDER BY attempt, rowid");
        // The id range also takes in attempts of other kinds that lie between these; the walk
        // below drops their rows.
        cat.Bind(1, out.back().id).Bind(2, out.front().id);
        size_t i = out.size();  // out is newest first here: walk it from the back
        while (cat.Row()) {
            const int64_t id = cat.Int(0);
            while (i > 0 && out[i - 1].id < id) --i;
            // Both sides are walked in rising id order, so i never has to go back. With out
            // holding 9, 7, 4, a row for attempt 5 passes 4, stops at 7 and is skipped as another
            // kind's; a row for 7 then matches there.
            if (i == 0 || out[i - 1].id != id) continue;
            out[i - 1].categories.push_back(
                {cat.Text(1), static_cast<int>(cat.Int(2)), static_cast<int>(cat.Int(3))});
        }
        ok = cat.Code() == SQLITE_DONE;
        if (!ok) error = Failure(cat.Code());
    }
    // Runs after a failed read as well: an open transaction would make the next BEGIN fail.
    sqlite3_exec(m_pDb, "COMMIT", nullptr, nullptr, nullptr);
    // Has to follow the merge, which relies on the newest-first order.
    std::reverse(out.begin(), out.end());
    return ok;
}

bool CSqlitePracticeHistory::CountAttempts(EExerciseKind kind, int64_t& count, std::string& error) {
    count = 0;
    if (!m_pDb) {
        error = "The practice history is not open.";
        return false;
    }
    CStatement st(m_pDb, "SELECT COUNT(*) FROM attempts WHERE kind = ?");
    st.Bind(1, std::string(KindName(kind)));
    // COUNT(*) gives a row even when nothing matches, so a missing row here means a real failure.
    if (st.Row()) {
        count = st.Int(0);
        return true;
    }
    error = Failure(st.Code());
    return false;
}
