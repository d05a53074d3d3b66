// The current user's progress report: identification, the report file, records.
#include "progress/ProgressReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "notation/Archive.h"
#include "notation/Dialogs.h"
#include "notation/FileIO.h"
#include "notation/Prompts.h"
#include "progress/KeptRecords.h"
#include "progress/ReportLock.h"

namespace fs = std::filesystem;

namespace {
// The smallest stored record after the first: class tag, two empty strings, score, time.
constexpr size_t kMinRecordBytes = 2 + 1 + 8 + 4 + 1;
// Its length of four is written out as a number in ListReports, Identify and Load, which must
// change with it.
constexpr const char* kReportExtension = ".lvr";
// "DefaultPath.txt" holds one folder name; anything longer is not that file.
constexpr uint64_t kMaxDefaultPathBytes = 64 * 1024;

// Only the first occurrence is replaced, and a text without the key comes back unchanged.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
    const size_t at = text.find(key);
    if (at != std::string::npos) text.replace(at, key.size(), value);
    return text;
}

// The text with "%1" and "%2" replaced in one pass, so that a value holding "%2" (a folder's
// name may) is not replaced in its turn.
std::string Fill(const std::string& text, const std::string& v1, const std::string& v2) {
    // Inserted values go straight to the output and are not scanned again: "%1: %2" with "a%2" and
    // "b" gives "a%2: b".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? v1 : v2;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// to_chars ignores the locale, so the decimal sign is a point everywhere: 87.456 gives "87.46".
std::string FormatScore(double score) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, score, std::chars_format::fixed, 2);
    if (ec != std::errc()) return "0.00";
    return std::string(buf, end);
}

// An empty folder must not turn the name into a path below the root, and a folder ending in a
// slash gets no second one.
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    // The casts matter because tolower is undefined for negative values, which bytes of non-ASCII
    // names can be where char is signed.
    return std::equal(tail.begin(), tail.end(), s.end() - tail.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// The report files in a folder (names ending in ".lvr" in any case), sorted by name.
std::vector<std::string> ListReports(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error code forms of the iterator calls do not throw on a missing or unreadable folder;
    // the loop ends and the names found so far are returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code tec;
        // A file called just ".lvr" has no name before the extension and is left out.
        // is_regular_file follows links, so a link to a report is listed too.
        if (name.size() > 4 && EndsWithNoCase(name, kReportExtension) && it->is_regular_file(tec))
            names.push_back(name);
    }
    // Directory order is arbitrary; sorting makes the first entry, which Identify falls back on,
    // the same every time.
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(JoinPath(folder, name));
    return paths;
}

// A name the user may give a report: a single file name, not a path.
bool IsValidReportName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return false;
    // A file name may have 255 bytes on common file systems, so 251 are left for the name before
    // the extension.
    return name.size() + std::strlen(kReportExtension) <= 255;
}

// Returns null for errors that are to be passed over silently, which ShowOpenError relies on.
const char* OpenErrorMessage(int err, bool creating) {
    switch (err) {
        case ENOENT:
            // When a file is being created its own absence is no error, so ENOENT then means that
            // a folder of the path is missing.
            return creating ? kReportBadPath : kReportNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
        case ELOOP:
            return kReportBadPath;
        case EMFILE:
        case ENFILE:
            return kReportTooManyFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return kReportAccessDenied;
        case EBADF:
            return kReportInvalidHandle;
        case ESPIPE:
            return kReportBadSeek;
        case EIO:
            return kReportHardware;
        // A full disk, a busy or locked file: no message of their own.
        case ENOSPC:
        case EDQUOT:
        case EBUSY:
        case ETXTBSY:
        case EAGAIN:
            return nullptr;
        default:
            return kReportUnspecified;
    }
}

// A name beside the report that no file has yet: "NAME.lvr.bak", "NAME.lvr.bak2", ...;
// empty when none could be found.
std::string FreeBackupName(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = path + ".bak" + (n > 1 ? std::to_string(n) : "");
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as a taken name;
        // otherwise the rename to this name would replace it.
        if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) return candidate;
    }
    return std::string();
}

// Serialize reads this same layout: the count, then an object header and the fields for every
// record. Both must change together.
void StoreRecords(CArchive& ar, const CProgressReport::Records& records) {
    ar.WriteCount(records.size());
    for (const auto& record : records) {
        ar.WriteObjectHeader(CProgressNode::kClassName);
        record->Store(ar);
    }
}

CProgressReport::Records CloneAll(const CProgressReport::Records& records) {
    CProgressReport::Records out;
    out.reserve(records.size());
    for (const auto& r : records) out.push_back(r->Clone());
    return out;
}

// The records, followed by those of more.
CProgressReport::Records Joined(CProgressReport::Records records, CProgressReport::Records more) {
    for (auto& r : more) records.push_back(std::move(r));
    return records;
}

// A report's own records for a file that vanished, and the kept records it does not hold.
CProgressReport::Records WithKeptRecords(const CProgressReport::Records& own,
                                         CProgressReport::Records kept) {
    // Equal records are matched by number, not just by presence: with two of a kind in own and
    // three in kept, two are dropped and the third is added.
    std::unordered_map<std::string, int> held;
    for (const auto& r : own) ++held[r->Identity()];
    // Copies are written, so this report's records stay intact if the save fails.
    CProgressReport::Records out = CloneAll(own);
    for (auto& r : kept) {
        auto it = held.find(r->Identity());
        if (it != held.end() && it->second > 0) {
            --it->second;
            continue;
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

// The records added and deleted since the file was last read or written.
struct CProgressReport::Changes {
    // The pointers lead into the report's m_Records and are good only until those records are
    // replaced or erased.
    std::vector<const CProgressNode*> added;       // in the report's order
    std::unordered_map<std::string, int> removed;  // record key -> how many to delete

    bool Empty() const { return added.empty() && removed.empty(); }

    // The records of a file with these changes laid over them: the deleted records go (the
    // first ones of equal value), the added ones follow the rest.
    Records ApplyTo(const Records& file) const {
        // A working copy of the counts, used up as records are dropped. With A, A, B in the file,
        // one A removed and C added, the result is A, B, C. A deletion whose record is already
        // gone from the file has no effect.
        std::unordered_map<std::string, int> toRemove = removed;
        Records out;
        out.reserve(file.size() + added.size());
        for (const auto& r : file) {
            // Once every deletion is used up, the remaining records are copied without building
            // their keys.
            if (!toRemove.empty()) {
                auto it = toRemove.find(r->Identity());
                if (it != toRemove.end()) {
                    if (--it->second == 0) toRemove.erase(it);
                    continue;
                }
            }
            out.push_back(r->Clone());
        }
        for (const CProgressNode* r : added) out.push_back(r->Clone());
        return out;
    }
};

// A report made this way names no file, so Load and Save return at once. ReadBytes depends on that
// for its scratch report, whose destructor calls Save as well.
CProgressReport::CProgressReport() = default;

CProgressReport::CProgressReport(const std::string& exeFolder)
    : CProgressReport(CReportEnvironment::FromSystem(exeFolder)) {}

// Identify must come first, because it settles m_FilePath and m_bNew, from which Load decides
// whether to create a file or read one.
CProgressReport::CProgressReport(CReportEnvironment env) : m_Env(std::move(env)) {
    Identify();
    Load();
    ReadDefaultPath(m_Env.m_ExeFolder);
}

// Save has to run while the records still exist: it compares them with m_Synced, and an emptied
// list would look like a deletion of everything.
CProgressReport::~CProgressReport() {
    Save();
    DeleteRecords();
}

std::string CProgressReport::GetFolder() {
    return CReportEnvironment::FromSystem().UserFolder();
}

std::string CProgressReport::GetFolder(const CReportEnvironment& env) {
    return env.UserFolder();
}

// Settles m_Folder, m_FilePath and m_bNew without reading a report. With a usable user name only
// that user's file is considered; otherwise the folder's reports are listed, and the student
// chooses when there are several.
void CProgressReport::Identify() {
    // The current folder is a last resort the student would not look in: say so.
    std::string whyCurrentDir;
    m_Folder = m_Env.UserFolder(&whyCurrentDir);
    if (!whyCurrentDir.empty())
        Prompts().Message(Fill(kReportInCurrentFolder, m_Folder, whyCurrentDir),
                          EPromptIcon::Information);

    std::optional<std::string> user = m_Env.m_UserName;
    // A user name that cannot be a file name is treated like a missing one, so it never becomes
    // part of a path.
    if (user && !IsValidReportName(*user)) user.reset();

    std::vector<std::string> found;
    std::string userPath;
    if (user) {
        userPath = JoinPath(m_Folder, *user + kReportExtension);
        std::error_code ec;
        if (fs::exists(userPath, ec)) found.push_back(userPath);
    } else {
        found = ListReports(m_Folder);
    }

    if (found.empty()) {
        // The name is asked for only when no user name supplies it. m_bNew then makes Load create
        // the file.
        m_FilePath = user ? userPath : JoinPath(m_Folder, AskReportName() + kReportExtension);
        m_bNew = 1;
        return;
    }

    size_t pick = 0;
    if (found.size() > 1) {
        std::vector<std::string> names;
        for (const std::string& path : found) {
            const std::string name = FileName(path);
            // The extension is cut by length because ListReports accepts it in any case.
            names.push_back(name.substr(0, name.size() - 4));
        }
        // Dismissing the chooser takes the first report listed: one must be chosen.
        std::optional<size_t> choice = Dialogs().ChooseProgressReport(names);
        // An index outside the list is ignored like a dismissal, so found[pick] stays in range.
        if (choice && *choice < found.size()) pick = *choice;
    }
    m_FilePath = found[pick];
    m_bNew = 0;
}

// Asks until the name is valid; dismissing the question ends the loop with the default name.
std::string CProgressReport::AskReportName() {
    for (;;) {
        std::optional<std::string> name = Dialogs().ProgressReportName(kNewReportName);
        if (!name) return kNewReportName;
        if (IsValidReportName(*name)) return *name;
        Prompts().Message(kReportBadPath, EPromptIcon::Warning);
    }
}

// Returns true when the records mirror the file, which includes a newly created empty one. On a
// false return the records are empty, and either the path was left as it is, the file was moved to
// m_BackupPath, or m_bSaveBlocked bars saving over it.
bool CProgressReport::Load() {
    if (m_FilePath.empty()) return true;

    m_Name = FileName(m_FilePath);
    if (m_Name.size() >= 4 && m_Name.compare(m_Name.size() - 4, 4, kReportExtension) == 0)
        m_Name.resize(m_Name.size() - 4);
    DeleteRecords();
    // Cleared together with the records, because AttachFile can load a second file into the same
    // object: entries left here would count as deletions from the new file.
    m_Synced.clear();
    m_bMadeEmptyFile = false;
    m_BackupPath.clear();
    m_bSaveBlocked = false;
    m_bChangesLeft = false;

    if (m_bNew) {
        // A new report starts as an empty file; one that appeared meanwhile is read instead.
        const int fd = ::open(m_FilePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat st {};
            // Device and inode identify exactly this file, so that RemoveOwnEmptyFile can tell it
            // from another one that later takes the same name.
            if (::fstat(fd, &st) == 0) {
                m_bMadeEmptyFile = true;
                m_nMadeDevice = static_cast<uint64_t>(st.st_dev);
                m_nMadeInode = static_cast<uint64_t>(st.st_ino);
            }
            ::close(fd);
            // An empty list is passed, yet the report may still get records, because SetSynced
            // adds those kept in side files.
            SetSynced(Records());
            return true;
        }
        // EEXIST means another program made the file after Identify looked, so control goes on to
        // the reading below.
        if (errno != EEXIST) {
            ShowOpenError(errno, true);
            return false;
        }
    }

    std::vector<uint8_t> bytes;
    try {
        const CFileResult read = ReadInputFile(m_FilePath, bytes);
        // Turned into the exception so that one handler deals with memory running out here and
        // during the parsing.
        if (read.m_Problem == EFileProblem::NoMemory) throw std::bad_alloc();
        if (read.m_Problem == EFileProblem::TooLarge) {
            // Not a report this program wrote: kept aside, like a damaged one.
            KeepUnreadableFile(kReportTooLarge);
            return false;
        }
        if (!read.Ok()) {
            // This already tells the student what went wrong, which is why KeepUnreadableFile gets
            // an empty lead.
            ShowReadError(read);
            // Only a regular file is set aside; a folder, device or pipe stays where it is,
            // and saving refuses to replace it.
            if (read.m_Problem != EFileProblem::NotFound) KeepUnreadableFile(std::string());
            return false;
        }
        std::string detail;
        // Parsed into a local list, so a damaged file never leaves half its records in the report.
        Records records;
        if (!ReadBytes(bytes.data(), bytes.size(), records, &detail)) {
            KeepUnreadableFile(kReportDamaged);
            return false;
        }
        // The records become both the current list and the base that later changes are measured
        // against.
        SetSynced(std::move(records));
    } catch (const std::bad_alloc&) {
        // The file may well be sound; it is left untouched and never overwritten.
        DeleteRecords();
        m_Synced.clear();
        m_bSaveBlocked = true;
        Prompts().Message(kGenericMemoryError, EPromptIcon::Error);
        return false;
    }
    return true;
}

// Errors for which OpenErrorMessage has no text, such as a full disk or a busy file, show nothing.
void CProgressReport::ShowOpenError(int err, bool creating) {
    if (const char* text = OpenErrorMessage(err, creating))
        Prompts().Message(text, EPromptIcon::Warning);
}

void CProgressReport::ShowReadError(const CFileResult& result) {
    switch (result.m_Problem) {
        case EFileProblem::Folder:
            Prompts().Message(Replace(kReportIsFolder, "%1", m_FilePath), EPromptIcon::Warning);
            return;
        case EFileProblem::NotRegular:
            Prompts().Message(Replace(kReportNotRegular, "%1", m_FilePath), EPromptIcon::Warning);
            return;
        case EFileProblem::Changed:
            // A file that changed during the read carries no error number of its own, so it is
            // reported as EIO, which selects the hardware message.
            ShowOpenError(EIO, false);
            return;
        default:
            ShowOpenError(result.m_nErrno, false);
    }
}

// Moves the file to a free backup name, which leaves its path open for the next save. If that
// fails, saving is blocked instead, so the unread contents are not overwritten. lead is the
// sentence put before the outcome; it is empty when the student has already been told the cause.
void CProgressReport::KeepUnreadableFile(const std::string& lead) {
    std::error_code ec;
    if (!fs::is_regular_file(m_FilePath, ec)) {
        if (!lead.empty()) Prompts().Message(lead, EPromptIcon::Warning);
        return;
    }
    const std::string backup = FreeBackupName(m_FilePath);
    if (backup.empty())
        ec = std::make_error_code(std::errc::file_exists);
    else
        fs::rename(m_FilePath, backup, ec);
    if (!ec) {
        // m_bSaveBlocked stays false here: the old contents lie under the backup name and a new
        // file may be written.
        m_BackupPath = backup;
        std::string text = Replace(kReportKeptAs, "%1", backup);
        if (!lead.empty()) text = lead + "\n" + text;
        Prompts().Message(text, EPromptIcon::Warning);
        return;
    }
    // Write checks this flag and then puts new results into a side file instead of replacing the
    // report.
    m_bSaveBlocked = true;
    std::string text = Replace(Replace(kReportNotSetAside, "%1", m_FilePath), "%2", ec.message());
    if (!lead.empty()) text = lead + "\n" + text;
    Prompts().Message(text, EPromptIcon::Error);
}

// Takes the first line as the folder: "/music\r\nmore" gives "/music". A missing, oversized or
// empty file gives the current folder.
void CProgressReport::ReadDefaultPath(const std::string& exeFolder) {
    std::string line;
    std::vector<uint8_t> bytes;
    if (ReadInputFile(JoinPath(exeFolder, "DefaultPath.txt"), bytes, kMaxDefaultPathBytes).Ok()) {
        line.assign(bytes.begin(), bytes.end());
        // Without a newline find returns npos, and erase(npos) would throw; the minimum makes it
        // erase nothing at the end.
        line.erase(std::min(line.find('\n'), line.size()));
        // Some editors put a UTF-8 byte order mark first, which would otherwise become part of the
        // folder's name.
        if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    m_DefaultPath = line.empty() ? m_Env.m_CurrentDir : line;
}

// Load discards the current records without saving them, so changes to the previous file must be
// saved before this call.
bool CProgressReport::AttachFile(const std::string& path) {
    std::error_code ec;
    m_FilePath = path;
    m_bNew = fs::exists(path, ec) ? 0 : 1;
    return Load();
}

// Asks at most one question, about the first record of the same exercise. Yes replaces that
// record, and any other answer keeps both. The new record goes to the end and reaches the disk
// only with the next save.
void CProgressReport::AddResult(const std::string& exercise, double score,
                                const std::string& options) {
    // The question is about the records the file holds now, also those another program
    // added since it was read.
    Refresh();
    auto record = std::make_unique<CProgressNode>(exercise, score, std::time(nullptr), options);
    for (auto it = m_Records.begin(); it != m_Records.end(); ++it) {
        if ((*it)->m_Exercise != exercise) continue;
        const std::string text =
            Replace(kDuplicateScoreQuestion, "%1", FormatScore((*it)->m_dScore));
        // Erasing invalidates the iterator, so the loop has to end right after it; the break also
        // limits the question to one record.
        if (Prompts().YesNo(text, EPromptIcon::Question, kDuplicateScoreTitle) ==
            EPromptAnswer::Yes)
            m_Records.erase(it);
        break;
    }
    m_Records.push_back(std::move(record));
}

// A null pointer is dropped here, since the other methods dereference every entry of m_Records
// unchecked.
void CProgressReport::AppendRecord(std::unique_ptr<CProgressNode> record) {
    if (record) m_Records.push_back(std::move(record));
}

bool CProgressReport::Save(bool showMessages) {
    return Write(showMessages, false);
}

// Merges rather than overwrites: the file is read again under the lock, this report's changes and
// the side files' records are laid over it, and the result replaces it atomically. If that fails,
// the added records go into a side file of their own. evenUnchanged lets MergeKept take in side
// files although this report has no changes. True means that nothing needed writing or that the
// file was replaced.
bool CProgressReport::Write(bool showMessages, bool evenUnchanged) {
    m_LastSaveMessage.clear();
    if (m_FilePath.empty()) return true;
    const CKeptRecords kept(m_FilePath);
    std::string why, keptAs, text;
    bool saved = false;
    Changes changes;
    try {
        // The added pointers are needed again by KeepAdded after a failure, so m_Records must not
        // change before then; only SetSynced on the successful path replaces it.
        changes = UnsavedChanges();
        if (m_bSaveBlocked) {
            text = Replace(kReportSaveRefused, "%1", m_FilePath);
            // A side file can hold added records but not deletions, so a deletion still counts as
            // a change left over.
            m_bChangesLeft = !KeepAdded(changes.added, text) || !changes.removed.empty();
            m_LastSaveMessage = text;
            if (showMessages) Prompts().Message(text, EPromptIcon::Error);
            return false;
        }
        // A report without changes of its own leaves the kept records to a writer (or to a
        // merge asked for): reading a report never waits for its lock.
        if (changes.Empty()) m_bChangesLeft = false;
        if (changes.Empty() && !evenUnchanged) return true;
        // Looked up without the lock, which is good enough for deciding whether taking it is
        // worthwhile; Take scans again once it is held.
        m_bKeptOnDisk = kept.Any();
        if (changes.Empty() && !m_bKeptOnDisk) return true;
        // Messages wait until the lock is released: other writers must not wait for the
        // student to read them.
        CReportLock lock(m_FilePath, m_LockWait);
        if (!lock.Locked()) {
            why = lock.Error();
        } else {
            Records file;
            bool missing = false;
            // The file may have changed since it was last read, and merging into the old copy
            // would lose what other writers added.
            if (ReadUnderLock(file, missing, keptAs, why)) {
                // Take gives the side files their second name before the report is replaced, and
                // they are deleted only afterwards. In the reverse order, a stop in between would
                // lose their records.
                CKeptRecords::CTaken taken = kept.Take(file);
                // A file that is gone gets every record of this report, not only the new ones.
                Records merged =
                    missing ? WithKeptRecords(m_Records, std::move(taken.records))
                            : changes.ApplyTo(Joined(std::move(file), std::move(taken.records)));
                const std::vector<uint8_t> bytes = BytesOf(merged);
                const CFileResult written =
                    ReplaceFileAtomically(m_FilePath, bytes.data(), bytes.size());
                if (written.Ok()) {
                    kept.Finish(taken);
                    // Keep needs no lock, so a new side file may have appeared since Take;
                    // SetSynced looks for it and counts its records as stored.
                    SetSynced(std::move(merged));
                    // The file now holds a real report and must no longer be a candidate for
                    // RemoveOwnEmptyFile.
                    m_bMadeEmptyFile = false;
                    saved = true;
                } else {
                    // The side files get their first names back, so the next writer takes their
                    // records as not yet added.
                    kept.GiveBack(taken);
                    why = written.Reason();
                }
            }
            // A report created empty by Load should not stay behind when its first save fails.
            if (!saved) RemoveOwnEmptyFile();
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory joins the ordinary failure path below, so the new records still
        // get their chance at a side file.
        why = kGenericMemoryError;
    }
    const std::string damaged =
        keptAs.empty() ? std::string() : Fill(kReportDamagedOnSave, m_FilePath, keptAs);
    if (saved) {
        m_bChangesLeft = false;
        if (!damaged.empty() && showMessages) Prompts().Message(damaged, EPromptIcon::Warning);
        return true;
    }
    // Only records kept beside the report by others were to be taken in: they stay there,
    // and nothing of this report is at stake.
    if (changes.Empty() && keptAs.empty()) return false;
    std::error_code ec;
    // Whether any file exists selects the wording. symlink_status counts a dangling link as
    // something present.
    const bool noFile = fs::symlink_status(m_FilePath, ec).type() == fs::file_type::not_found;
    text = Fill(noFile ? kReportSaveFailedNoFile : kReportSaveFailed, m_FilePath, why);
    if (!keptAs.empty()) text += "\n" + Replace(kReportKeptAside, "%1", keptAs);
    // KeepAdded stands first so that it runs even when there are deletions; the other way round,
    // the short circuit would skip it and the new results would not be kept.
    const bool allKept = KeepAdded(changes.added, text) && changes.removed.empty();
    m_bChangesLeft = !allKept;
    m_LastSaveMessage = text;
    // A warning is enough when everything is stored in a side file; an error means some change
    // exists only in memory.
    if (showMessages) Prompts().Message(text, allKept ? EPromptIcon::Warning : EPromptIcon::Error);
    return false;
}

// Appends to text a sentence on how it went. True means no added record is left unstored, which
// holds at once for an empty list. After a failure m_Synced is unchanged, so the next save tries
// the same records again.
bool CProgressReport::KeepAdded(const std::vector<const CProgressNode*>& added, std::string& text) {
    if (added.empty()) return true;
    std::string why;
    std::string side;
    try {
        side = CKeptRecords(m_FilePath).Keep(added, why);
    } catch (const std::bad_alloc&) {
        why = kGenericMemoryError;
    }
    if (side.empty()) {
        text += "\n" + Replace(kReportResultsNotKept, "%1", why);
        return false;
    }
    // Stored now, though not yet in the file: the next save takes them from beside it.
    for (const CProgressNode* r : added) m_Synced.push_back(*r);
    m_bKeptOnDisk = true;
    text += "\n" + Replace(kReportResultsKept, "%1", side);
    return true;
}

// A quick attempt that neither waits for the lock nor shows messages. The result comes from the
// two flags instead of Write's return value, because Write also returns false when only other
// writers' side files could not be taken in.
bool CProgressReport::MergeKept() {
    const std::chrono::milliseconds wait = m_LockWait;
    m_LockWait = std::chrono::milliseconds(0);
    Write(false, true);
    // The usual waiting time is put back for later saves.
    m_LockWait = wait;
    return !m_bKeptOnDisk && !m_bChangesLeft;
}

// Goes back to the last synchronised state, undoing additions and deletions alike. Records already
// kept in a side file are part of m_Synced and therefore stay.
void CProgressReport::DropUnsavedChanges() {
    Records stored;
    stored.reserve(m_Synced.size());
    for (const CProgressNode& r : m_Synced) stored.push_back(r.Clone());
    // Replaced only after every copy is made, so an allocation failure leaves the current records
    // as they were.
    m_Records = std::move(stored);
    m_bChangesLeft = false;
}

// The caller must hold the report's lock, since a damaged file is renamed here. True with missing
// set means there is no file to merge with, either because it is gone or because it was just set
// aside. False means the file must not be replaced, and why says the reason.
bool CProgressReport::ReadUnderLock(Records& records, bool& missing, std::string& keptAs,
                                    std::string& why) {
    missing = false;
    std::vector<uint8_t> bytes;
    const CFileResult read = ReadInputFile(m_FilePath, bytes);
    if (read.m_Problem == EFileProblem::NotFound) {
        missing = true;
        return true;
    }
    // Left to Write's handler, so that a sound file is not taken for a damaged one just because
    // memory ran out.
    if (read.m_Problem == EFileProblem::NoMemory) throw std::bad_alloc();
    // A file that merely cannot be read may be intact and stays in place. One that is too large
    // goes on to be set aside.
    if (!read.Ok() && read.m_Problem != EFileProblem::TooLarge) {
        why = read.Reason();
        return false;
    }
    if (read.Ok() && ReadBytes(bytes.data(), bytes.size(), records)) return true;
    // Damaged (or far too large) since this report read it: set aside like a damaged report
    // at start-up, and this report's records make the new file.
    const std::string backup = FreeBackupName(m_FilePath);
    std::error_code ec;
    if (backup.empty())
        ec = std::make_error_code(std::errc::file_exists);
    else
        fs::rename(m_FilePath, backup, ec);
    if (ec) {
        why = "its contents are damaged, and it could not be set aside: " + ec.message();
        return false;
    }
    // A filled keptAs makes Write mention the backup whether or not the save then succeeds.
    m_BackupPath = keptAs = backup;
    records.clear();
    // With missing set, Write stores all of this report's records and not just its changes,
    // because the damaged file contributes none.
    missing = true;
    return true;
}

// Deletes the file only if it is still the very one Load created and still empty. A report another
// program put in its place has a different inode or a size above zero and is spared. The flag is
// cleared either way, so this is tried once.
void CProgressReport::RemoveOwnEmptyFile() {
    if (!m_bMadeEmptyFile) return;
    struct stat st {};
    if (::lstat(m_FilePath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
        static_cast<uint64_t>(st.st_dev) == m_nMadeDevice &&
        static_cast<uint64_t>(st.st_ino) == m_nMadeInode)
        ::unlink(m_FilePath.c_str());
    m_bMadeEmptyFile = false;
}

// Brings in what other programs stored while keeping this report's own changes. With A and B
// synchronised, B deleted and C added here, a file that now holds A, B and D gives A, D and C.
// When the file cannot be read or parsed, the method returns false and the records stay as they
// are.
bool CProgressReport::Refresh() {
    if (m_FilePath.empty() || m_bSaveBlocked) return false;
    try {
        std::vector<uint8_t> bytes;
        if (!ReadInputFile(m_FilePath, bytes).Ok()) return false;
        Records file;
        if (!ReadBytes(bytes.data(), bytes.size(), file)) return false;
        // Has to be worked out against the old m_Synced, before the lines below replace it.
        const Changes changes = UnsavedChanges();
        Records kept = CKeptRecords(m_FilePath).Pending(file);
        m_bKeptOnDisk = !kept.empty();
        Records stored = Joined(std::move(file), std::move(kept));
        // ApplyTo copies the added records through pointers into m_Records, so it must finish
        // before that list is replaced.
        Records merged = changes.ApplyTo(stored);
        m_Synced.clear();
        m_Synced.reserve(stored.size());
        for (const auto& r : stored) m_Synced.push_back(*r);
        m_Records = std::move(merged);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CProgressReport::HasUnsavedChanges() const {
    return !UnsavedChanges().Empty();
}

// Compares the two lists by the number of equal records, regardless of order. With A, A, B
// synchronised and A, C now present, C is added and one A and one B are removed. An edited record
// appears as a removal plus an addition.
CProgressReport::Changes CProgressReport::UnsavedChanges() const {
    Changes changes;
    // An alias for the result: every match lowers a count, and what remains at the end is the list
    // of deletions.
    std::unordered_map<std::string, int>& left = changes.removed;
    for (const CProgressNode& r : m_Synced) ++left[r.Identity()];
    for (const auto& r : m_Records) {
        auto it = left.find(r->Identity());
        if (it != left.end()) {
            if (--it->second == 0) left.erase(it);
        } else {
            changes.added.push_back(r.get());
        }
    }
    return changes;
}

// Makes records the new base for UnsavedChanges, which therefore finds nothing until the next
// change. Records waiting in side files are appended first.
void CProgressReport::SetSynced(Records records) {
    // What was kept beside the report counts as stored: a later writer adds it to the file.
    if (!m_FilePath.empty()) {
        Records kept = CKeptRecords(m_FilePath).Pending(records);
        m_bKeptOnDisk = !kept.empty();
        records = Joined(std::move(records), std::move(kept));
    }
    m_Synced.clear();
    m_Synced.reserve(records.size());
    // Copies by value, so that later edits in m_Records show up as differences. They must be made
    // before the move below empties records.
    for (const auto& r : records) m_Synced.push_back(*r);
    m_Records = std::move(records);
}

// m_Synced is left alone, so on its own this counts as deleting every record. Load clears both,
// and the destructor calls it only after saving.
void CProgressReport::DeleteRecords() {
    m_Records.clear();
}

void CProgressReport::Store(CArchive& ar) const {
    StoreRecords(ar, m_Records);
}

void CProgressReport::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Store(ar);
        return;
    }
    // Filled separately and moved in at the end, so an exception halfway leaves m_Records
    // unchanged.
    Records records;
    const uint32_t count = ar.ReadCount(kMinRecordBytes);
    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const CObjectHeader header = ar.ReadObjectHeader();
        // A report holds nothing but new CProgressNode objects; anything else counts as damage,
        // and ReadBytes turns the exception into false.
        if (header.kind != CObjectHeader::New || header.className != CProgressNode::kClassName)
            throw CArchiveError("record " + std::to_string(i) + " is not a " +
                                CProgressNode::kClassName);
        // The fields are overwritten at once; passing a time of 0 avoids the clock call in the
        // default constructor.
        auto record = std::make_unique<CProgressNode>(std::string(), 0.0, 0, std::string());
        // The address stays good after the record moves into the list, because moving a unique_ptr
        // does not move the object it owns.
        ar.BindObject(header.objectIndex, record.get());
        record->Serialize(ar);
        records.push_back(std::move(record));
    }
    m_Records = std::move(records);
}

std::vector<uint8_t> CProgressReport::WriteBytes() const {
    return BytesOf(m_Records);
}

// CKeptRecords::Keep writes its side files with this too, so a change of format affects them as
// well as the report.
std::vector<uint8_t> CProgressReport::BytesOf(const Records& records) {
    std::vector<uint8_t> bytes;
    // Only an estimate to save reallocations: 10 records reserve 672 bytes, and longer paths
    // simply make the vector grow.
    bytes.reserve(records.size() * 64 + 32);
    CArchive ar(bytes);
    StoreRecords(ar, records);
    return bytes;
}

bool CProgressReport::ReadBytes(const uint8_t* data, size_t size, Records& records,
                                std::string* detail) {
    // Load creates a new report as a file of zero bytes, so this has to read as no records and not
    // as damage.
    if (size == 0) {
        records.clear();
        return true;
    }
    // Parsing into a scratch report leaves the caller's records untouched when the data is
    // damaged.
    CProgressReport report;
    try {
        CArchive ar(data, size);
        report.Serialize(ar);
        // Leftover bytes mean that the count and the contents disagree, so the whole file is
        // treated as damaged.
        if (ar.Remaining() != 0) throw CArchiveError("data after the last record");
    } catch (const CArchiveError& e) {
        if (detail) *detail = e.what();
        return false;
    }
    records = std::move(report.m_Records);
    return true;
}
