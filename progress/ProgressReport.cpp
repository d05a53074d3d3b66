// The current user's progress report: identification, the report file, records.
#include "ProgressReport.h"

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
#include <fstream>
#include <new>
#include <system_error>
#include <utility>

#include "Archive.h"
#include "Dialogs.h"
#include "Prompts.h"

namespace fs = std::filesystem;

namespace {
// The smallest stored record after the first: class tag, two empty strings, score, time.
constexpr size_t kMinRecordBytes = 2 + 1 + 8 + 4 + 1;
constexpr const char* kReportExtension = ".lvr";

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

// Writes bytes to a temporary file beside the target, then renames it over the target,
// so that the old file stays whole until the new one is complete.
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes,
                        std::string* why) {
    std::string target = path;
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        // Replace the file the link points to, not the link.
        fs::path real = fs::canonical(path, ec);
        if (!ec) target = real.string();
    }
    mode_t mode = 0666;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        // A file the user may not write stays as it is, although renaming could replace it.
        if (::access(target.c_str(), W_OK) != 0) {
            *why = std::strerror(errno);
            return false;
        }
        mode = st.st_mode & 07777;
    }

    const std::string temp = target + ".tmp-" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    int err = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temp.c_str());
        *why = std::strerror(err);
        return false;
    }
    // Make the rename itself durable.
    const std::string dir = fs::path(target).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Reads a whole file; on failure returns the errno value.
int ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    bytes.clear();
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return err;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    ::close(fd);
    return 0;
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
        const int err = ReadWholeFile(m_FilePath, bytes);
        if (err != 0) {
            ShowOpenError(err, false);
            if (err != ENOENT) KeepUnreadableFile(std::string());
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
    std::ifstream in(JoinPath(exeFolder, "DefaultPath.txt"));
    if (in && std::getline(in, line)) {
        if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
    } else {
        line.clear();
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
        if (WriteFileReplacing(m_FilePath, WriteBytes(), &why)) return true;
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
