// A folder of files written whole: a set of exercises that takes the place of the old set in
// one step, or not at all.
//
// The files are written into a hidden folder beside the target (".NAME.PID-N.lvtmp", a
// temporary name that the lists shown to the user leave out), which takes the target's place
// at Commit in one rename (an exchange when the target exists, the old folder then removed).
// Until then the target stays exactly as it was; a writer that fails, or is killed, leaves the
// target alone, and the hidden folder of a writer that no longer runs is removed by the next
// set written beside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CStagedFolder {
  public:
    CStagedFolder() = default;
    CStagedFolder(const CStagedFolder&) = delete;
    CStagedFolder& operator=(const CStagedFolder&) = delete;
    // A set that was not committed is removed with everything written into it.
    ~CStagedFolder();

    // Makes the hidden folder beside `target`. When the target is a folder already and
    // `carryOver` is set, its files (and links) are carried over into the new set (as hard
    // links where the file system has them, else as copies), so what this set does not write
    // stays; a target that holds a folder is refused then, since a set holds files only.
    // False with the reason (without the target's name) when the set cannot be started.
    bool Begin(const std::string& target, bool carryOver);

    // Whether the new set holds a file of this name (carried over or written).
    bool Holds(const std::string& name) const { return m_Names.count(name) != 0; }
    // The names of the new set.
    const std::set<std::string>& Names() const { return m_Names; }
    // The bytes of a file the new set holds; false when it cannot be read.
    bool Read(const std::string& name, std::vector<uint8_t>& bytes) const;

    // Writes one file of the set (replacing a file of that name carried over, never writing
    // through it into the old set). False with the reason; a name that is too long or not a
    // plain name fails this file only (NameProblem() is then true).
    bool Write(const std::string& name, const uint8_t* data, size_t size);
    bool Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        return Write(name, bytes.data(), bytes.size());
    }

    // Puts the new set in the target's place; false with the reason, the target as it was.
    bool Commit();

    const std::string& Target() const { return m_Target; }
    // Whether the target existed when the set was begun.
    bool Replaces() const { return m_bExisted; }
    // Why the last operation failed, e.g. "No space left on device".
    const std::string& Reason() const { return m_Reason; }
    // Whether the last failure of Write was about the file's name alone.
    bool NameProblem() const { return m_bNameProblem; }

  private:
    bool Fail(int err);
    bool CarryOver();

    std::string m_Target;
    std::string m_Parent;
    std::string m_Staging;
    std::set<std::string> m_Names;
    std::string m_Reason;
    bool m_bExisted = false;
    bool m_bCommitted = false;
    bool m_bNameProblem = false;
};
