// The current user's progress report: identification, the report file, records.
#include "ProgressReport.h"

#include <fcntl.h>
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
#include <utility>

#include "Archive.h"
#include "Dialogs.h"
#include "FileIO.h"
#include "Prompts.h"

namespace fs = std::filesystem;

namespace {
// The smallest stored record after the first: class tag, two empty strings, score, time.
constexpr size_t kMinRecordBytes = 2 + 1 + 8 + 4 + 1;
constexpr const char* kReportExtension = ".lvr";
// "DefaultPath.txt" holds one folder name; anything longer is not that file.
constexpr uint64_t kMaxDefaultPathBytes = 64 * 1024;

std::string Replace(std::string text, const std::string& key, const std::string& value) {
    const size_t at = text.find(key);
    if (at != std::string::npos) text.replace(at, key.size(), value);
    return text;
}

std::string FormatScore(double score) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, score, std::chars_format::fixed, 2);
    if (ec != std::errc()) return "0.00";
    return std::string(buf, end);
}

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
    return std::equal(tail.begin(), tail.end(), s.end() - tail.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// The report files in a folder (names ending in ".lvr" in any case), sorted by name.
std::vector<std::string> ListReports(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code tec;
        if (name.size() > 4 && EndsWithNoCase(name, kReportExtension) && it->is_regular_file(tec))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(JoinPath(folder, name));
    return paths;
}

// A name the user may give a report: a single file name, not a path.
bool IsValidReportName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return false;
    return name.size() + std::strlen(kReportExtension) <= 255;
}

const char* OpenErrorMessage(int err, bool creating) {
    switch (err) {
        case ENOENT:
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
        if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) return candidate;
    }
    return std::string();
}

}  // namespace

CProgressReport::CProgressReport() = default;

CProgressReport::CProgressReport(const std::string& exeFolder)
    : CProgressReport(CReportEnvironment::FromSystem(exeFolder)) {}

CProgressReport::CProgressReport(CReportEnvironment env) : m_Env(std::move(env)) {
    Identify();
    Load();
    ReadDefaultPath(m_Env.m_ExeFolder);
}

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

void CProgressReport::Identify() {
    m_Folder = GetFolder(m_Env);

    std::optional<std::string> user = m_Env.m_UserName;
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
        m_FilePath = user ? userPath : JoinPath(m_Folder, AskReportName() + kReportExtension);
        m_bNew = 1;
        return;
    }

    size_t pick = 0;
    if (found.size() > 1) {
        std::vector<std::string> names;
        for (const std::string& path : found) {
            const std::string name = FileName(path);
            names.push_back(name.substr(0, name.size() - 4));
        }
        // Dismissing the chooser takes the first report listed: one must be chosen.
        std::optional<size_t> choice = Dialogs().ChooseProgressReport(names);
        if (choice && *choice < found.size()) pick = *choice;
    }
    m_FilePath = found[pick];
    m_bNew = 0;
}

std::string CProgressReport::AskReportName() {
    for (;;) {
        std::optional<std::string> name = Dialogs().ProgressReportName(kNewReportName);
        if (!name) return kNewReportName;
        if (IsValidReportName(*name)) return *name;
        Prompts().Message(kReportBadPath, EPromptIcon::Warning);
    }
}

bool CProgressReport::Load() {
    if (m_FilePath.empty()) return true;

    m_Name = FileName(m_FilePath);
    if (m_Name.size() >= 4 && m_Name.compare(m_Name.size() - 4, 4, kReportExtension) == 0)
        m_Name.resize(m_Name.size() - 4);
    DeleteRecords();
    m_BackupPath.clear();
    m_bSaveBlocked = false;

    if (m_bNew) {
        // A new report starts as an empty file; one that appeared meanwhile is read instead.
        const int fd = ::open(m_FilePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        if (errno != EEXIST) {
            ShowOpenError(errno, true);
            return false;
        }
    }

    std::vector<uint8_t> bytes;
    try {
        const CFileResult read = ReadInputFile(m_FilePath, bytes);
        if (read.m_Problem == EFileProblem::NoMemory) throw std::bad_alloc();
        if (read.m_Problem == EFileProblem::TooLarge) {
            // Not a report this program wrote: kept aside, like a damaged one.
            KeepUnreadableFile(kReportTooLarge);
            return false;
        }
        if (!read.Ok()) {
            ShowReadError(read);
            // Only a regular file is set aside; a folder, device or pipe stays where it is,
            // and saving refuses to replace it.
            if (read.m_Problem != EFileProblem::NotFound) KeepUnreadableFile(std::string());
            return false;
        }
        std::string detail;
        if (!ReadBytes(bytes.data(), bytes.size(), m_Records, &detail)) {
            KeepUnreadableFile(kReportDamaged);
            return false;
        }
    } catch (const std::bad_alloc&) {
        // The file may well be sound; it is left untouched and never overwritten.
        DeleteRecords();
        m_bSaveBlocked = true;
        Prompts().Message(kGenericMemoryError, EPromptIcon::Error);
        return false;
    }
    return true;
}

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
            ShowOpenError(EIO, false);
            return;
        default:
            ShowOpenError(result.m_nErrno, false);
    }
}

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
        m_BackupPath = backup;
        std::string text = Replace(kReportKeptAs, "%1", backup);
        if (!lead.empty()) text = lead + "\n" + text;
        Prompts().Message(text, EPromptIcon::Warning);
        return;
    }
    m_bSaveBlocked = true;
    std::string text = Replace(Replace(kReportNotSetAside, "%1", m_FilePath), "%2", ec.message());
    if (!lead.empty()) text = lead + "\n" + text;
    Prompts().Message(text, EPromptIcon::Error);
}

void CProgressReport::ReadDefaultPath(const std::string& exeFolder) {
    std::string line;
    std::vector<uint8_t> bytes;
    if (ReadInputFile(JoinPath(exeFolder, "DefaultPath.txt"), bytes, kMaxDefaultPathBytes).Ok()) {
        line.assign(bytes.begin(), bytes.end());
        line.erase(std::min(line.find('\n'), line.size()));
        if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    m_DefaultPath = line.empty() ? m_Env.m_CurrentDir : line;
}

bool CProgressReport::AttachFile(const std::string& path) {
    std::error_code ec;
    m_FilePath = path;
    m_bNew = fs::exists(path, ec) ? 0 : 1;
    return Load();
}

void CProgressReport::AddResult(const std::string& exercise, double score,
                                const std::string& options) {
    auto record = std::make_unique<CProgressNode>(exercise, score, std::time(nullptr), options);
    for (auto it = m_Records.begin(); it != m_Records.end(); ++it) {
        if ((*it)->m_Exercise != exercise) continue;
        const std::string text =
            Replace(kDuplicateScoreQuestion, "%1", FormatScore((*it)->m_dScore));
        if (Prompts().YesNo(text, EPromptIcon::Question, kDuplicateScoreTitle) ==
            EPromptAnswer::Yes)
            m_Records.erase(it);
        break;
    }
    m_Records.push_back(std::move(record));
}

void CProgressReport::AppendRecord(std::unique_ptr<CProgressNode> record) {
    if (record) m_Records.push_back(std::move(record));
}

bool CProgressReport::Save() {
    if (m_FilePath.empty()) return true;
    if (m_bSaveBlocked) {
        Prompts().Message(Replace(kReportSaveRefused, "%1", m_FilePath), EPromptIcon::Error);
        return false;
    }
    std::string why;
    try {
        const std::vector<uint8_t> bytes = WriteBytes();
        const CFileResult written = ReplaceFileAtomically(m_FilePath, bytes.data(), bytes.size());
        if (written.Ok()) return true;
        why = written.Reason();
    } catch (const std::bad_alloc&) {
        why = kGenericMemoryError;
    }
    Prompts().Message(Replace(Replace(kReportSaveFailed, "%1", m_FilePath), "%2", why),
                      EPromptIcon::Error);
    return false;
}

void CProgressReport::DeleteRecords() {
    m_Records.clear();
}

void CProgressReport::Store(CArchive& ar) const {
    ar.WriteCount(m_Records.size());
    for (const auto& record : m_Records) {
        ar.WriteObjectHeader(CProgressNode::kClassName);
        record->Store(ar);
    }
}

void CProgressReport::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Store(ar);
        return;
    }
    Records records;
    const uint32_t count = ar.ReadCount(kMinRecordBytes);
    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const CObjectHeader header = ar.ReadObjectHeader();
        if (header.kind != CObjectHeader::New || header.className != CProgressNode::kClassName)
            throw CArchiveError("record " + std::to_string(i) + " is not a " +
                                CProgressNode::kClassName);
        auto record = std::make_unique<CProgressNode>(std::string(), 0.0, 0, std::string());
        ar.BindObject(header.objectIndex, record.get());
        record->Serialize(ar);
        records.push_back(std::move(record));
    }
    m_Records = std::move(records);
}

std::vector<uint8_t> CProgressReport::WriteBytes() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(m_Records.size() * 64 + 32);
    CArchive ar(bytes);
    Store(ar);
    return bytes;
}

bool CProgressReport::ReadBytes(const uint8_t* data, size_t size, Records& records,
                                std::string* detail) {
    if (size == 0) {
        records.clear();
        return true;
    }
    CProgressReport report;
    try {
        CArchive ar(data, size);
        report.Serialize(ar);
        if (ar.Remaining() != 0) throw CArchiveError("data after the last record");
    } catch (const CArchiveError& e) {
        if (detail) *detail = e.what();
        return false;
    }
    records = std::move(report.m_Records);
    return true;
}
