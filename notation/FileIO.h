// Reading input files and writing output files, shared by every part of the program
// and by the lorvane tool.
//
// Input files: only regular files are read (a folder, a device, a pipe or a socket is
// refused at once, before anything is read from it), never more bytes than the file's
// size when it was opened, and never a file larger than kMaxInputFileBytes.
//
// Output files: the bytes go to an unnamed file in the target's folder, which is flushed to
// the disk, named ".NAME.PID-N.lvtmp" after the target NAME and the writing process, and
// renamed over the target, so the old file stays whole until the new one is complete and a
// writer that dies while writing leaves nothing behind. (Where the file system has no unnamed
// files the temporary file has its name from the start.) A write does not read its folder:
// the first write of a process into a folder removes what writers that no longer run left
// there (also the "NAME.tmp-PID" files of earlier versions), and later writes do not look.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The largest input file read: 256 MiB. Exercises, states and reports are a few kilobytes to
// a few megabytes (a report of a million evaluations stays under 100 MiB), so only
// something that is not one of the program's files reaches it.
inline constexpr uint64_t kMaxInputFileBytes = uint64_t{256} << 20;

// Why a file could not be read or written.
enum class EFileProblem {
    None,
    NotFound,    // no such file (also a link that points nowhere)
    Folder,      // the path names a folder
    NotRegular,  // a device, a pipe or a socket
    TooLarge,    // larger than the limit of the reader
    Changed,     // the file shrank while it was being read
    NoMemory,    // the bytes did not fit in memory
    Ownership,   // replacing the file would leave its owner or its group without access
    System,      // any other failure; m_nErrno tells which
};

// The outcome of a file operation.
struct CFileResult {
    EFileProblem m_Problem = EFileProblem::None;
    int m_nErrno = 0;  // the system's error number, where one applies

    bool Ok() const { return m_Problem == EFileProblem::None; }
    // A short reason without the file's name, e.g. "it is a folder, not a file".
    std::string Reason() const;
};

// Reads a whole regular file of at most limit bytes into bytes.
CFileResult ReadInputFile(const std::string& path, std::vector<uint8_t>& bytes,
                          uint64_t limit = kMaxInputFileBytes);
// Replaces the file at path with the given bytes through a temporary file and a rename; a
// link is followed to the file it names. A failure leaves the old file as it was. Refuses
// to replace a folder, a device, a pipe or a file the user may not write. The new file keeps
// the old one's owner (where the writer may give it away), group and permissions, and the
// replacement is refused when another user's writing would take away the access the old
// file's owner or group had (see FileOwnership.h).
CFileResult ReplaceFileAtomically(const std::string& path, const uint8_t* data, size_t size);

// True for the name of a temporary file of the writer above (".NAME.PID-N.lvtmp", or the
// "NAME.tmp-PID" of earlier versions): lists of files shown to the user leave them out.
bool IsTemporaryFileName(const std::string& name);

// A temporary name for something written beside `name` in the same folder, unique in this
// process and telling the process: ".NAME.PID-N.lvtmp".
std::string TemporaryNameBeside(const std::string& name);
// True for a temporary name (see above) of a process that no longer runs, whatever the name
// it was made beside: what a writer killed before the end left behind.
bool IsLeftByDeadWriter(const std::string& name);

// Reads a whole input file; false with the program's message when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error);
// Writes bytes atomically (see ReplaceFileAtomically); false with "PATH: reason".
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string* error);
bool WriteFileAtomic(const std::string& path, const uint8_t* data, size_t size, std::string* error);

// The program's texts for file errors.
inline constexpr const char* kUnexpectedFormat = "Unexpected file format.";
inline constexpr const char* kFailedToOpen = "Failed to open document.";
// "%1\nCannot find this file.\nPlease verify that the correct path and file name are given."
std::string CannotFindFileMessage(const std::string& path);
// The program's message for an input file that could not be read.
std::string InputFileMessage(const std::string& path, const CFileResult& result);
