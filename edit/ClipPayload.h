// The clips of a copy or paste and their clipboard payload: the clip array as object
// records (CTrackClip, CTrackList, CNote), written and read back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "notation/TrackClip.h"
#include "notation/TrackList.h"

class CNote;

// Clips of one copy or paste. Each clip holds plain track lists of notes, in staff order.
// A copy's track lists borrow the score's own notes; a paste's lists own the notes read
// from the payload until the paste has moved them into the score (ReleaseNotes).
class CClipSet {
  public:
    explicit CClipSet(bool ownsNotes) : m_bOwnsNotes(ownsNotes) {}
    ~CClipSet();
    CClipSet(const CClipSet&) = delete;
    CClipSet& operator=(const CClipSet&) = delete;

    // Track list i of a clip, or null when the clip has fewer.
    static CTrackList* ListAt(const CTrackClip& clip, size_t i);
    // Number of track lists of the first clip (0 without clips).
    size_t FirstClipLists() const;
    // Empties track list i of every clip without deleting its notes, which now live elsewhere.
    void ReleaseNotes(size_t i);
    // Destroys every clip (borrowed notes are left alone).
    void Clear();
    // Exchanges the clips of two sets.
    void Swap(CClipSet& other) { m_Clips.swap(other.m_Clips); }

    std::vector<std::unique_ptr<CTrackClip>> m_Clips;

  private:
    bool m_bOwnsNotes;
};

// Longest note a payload may carry: a breve under a 3:2 tuplet with three dots.
inline constexpr int kMaxClipNoteDuration = 11040;
// Most records (clips, track lists and notes) one payload may carry in all: a copy of every
// note of a long four-staff score stays far below.
inline constexpr size_t kMaxClipRecords = size_t{1} << 18;

// The payload of a clip array: clip count, then each clip with its track lists and notes.
// Throws std::bad_alloc when memory runs out.
std::vector<uint8_t> WriteClipPayload(const CClipSet& clips);
// Reads a payload into an empty clip set that owns its notes. Bytes after the last note are
// ignored. Anything but a complete stream of clips, plain track lists and well-formed notes
// is rejected whole: false with the reason, and the set left empty.
bool ReadClipPayload(const uint8_t* data, size_t size, CClipSet& clips, std::string* error);
// True when a note read from a payload has usable rhythm values.
bool IsValidClipNote(const CNote& note);
