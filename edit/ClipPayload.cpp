// Clip sets and the clipboard payload.
#include "edit/ClipPayload.h"

#include <new>

#include "notation/Archive.h"
#include "notation/Note.h"
#include "notation/ObjectIO.h"

CClipSet::~CClipSet() {
    Clear();
}

void CClipSet::Clear() {
    if (!m_bOwnsNotes) {
        for (auto& clip : m_Clips)
            for (CNoteObject* list : clip->m_Objects) list->DetachAll();
    }
    m_Clips.clear();  // a clip deletes its track lists, a track list the notes it still holds
}

CTrackList* CClipSet::ListAt(const CTrackClip& clip, size_t i) {
    return i < clip.m_Objects.size() ? static_cast<CTrackList*>(clip.m_Objects[i]) : nullptr;
}

size_t CClipSet::FirstClipLists() const {
    return m_Clips.empty() ? 0 : m_Clips.front()->m_Objects.size();
}

void CClipSet::ReleaseNotes(size_t i) {
    for (auto& clip : m_Clips)
        if (CTrackList* list = ListAt(*clip, i)) list->RemoveAll();
}

std::vector<uint8_t> WriteClipPayload(const CClipSet& clips) {
    std::vector<uint8_t> bytes;
    CArchive ar(bytes);
    ar.WriteCount(clips.m_Clips.size());
    for (const auto& clip : clips.m_Clips) WriteObject(ar, clip.get());
    return bytes;
}

bool IsValidClipNote(const CNote& n) {
    const bool value = NoteValue::IsValid(n.m_nValue);
    const bool tuplet = Tuplet::IsValid(n.m_nTuplet);
    return value && tuplet && n.m_nDot <= 3 && n.m_nTie <= Tie::End && n.m_nDuration > 0 &&
           n.m_nDuration <= kMaxClipNoteDuration;
}

namespace {
// Reads the class part of a record that must be a new object of one container class.
// Containers are never referenced twice, so a reference is as wrong as a null record.
void ExpectNewObject(CArchive& ar, const char* className) {
    const CObjectHeader h = ar.ReadObjectHeader();
    if (h.kind != CObjectHeader::New || h.className != className)
        throw CArchiveError(std::string("expected a ") + className + " record");
}

class CPayloadReader {
  public:
    explicit CPayloadReader(CArchive& ar) : m_Ar(ar) {}

    void ReadClips(CClipSet& clips) {
        const uint32_t count = m_Ar.ReadCount();
        for (uint32_t c = 0; c < count; ++c) {
            ExpectNewObject(m_Ar, "CTrackClip");
            Count();
            auto clip = std::make_unique<CTrackClip>();
            const uint32_t lists = m_Ar.ReadCount();
            for (uint32_t l = 0; l < lists; ++l) {
                std::unique_ptr<CTrackList> list = ReadList();
                list->m_pOwner = clip.get();
                clip->m_Objects.push_back(list.get());
                list.release();
            }
            clips.m_Clips.push_back(std::move(clip));
        }
    }

  private:
    std::unique_ptr<CTrackList> ReadList() {
        ExpectNewObject(m_Ar, "CTrackList");
        Count();
        auto list = std::make_unique<CTrackList>();
        const uint32_t notes = m_Ar.ReadCount();
        for (uint32_t i = 0; i < notes; ++i) {
            Count();
            std::unique_ptr<CNoteObject> obj = ReadObject(m_Ar, "CNote");
            if (!IsValidClipNote(static_cast<const CNote&>(*obj)))
                throw CArchiveError("a note with impossible rhythm values");
            obj->m_pOwner = list.get();  // the paste tells chords apart by their list
            list->AddTail(obj.get());
            obj.release();
        }
        return list;
    }

    // Counts one more record; a payload of absurdly many is not read on.
    void Count() {
        if (++m_nRecords > kMaxClipRecords) throw CArchiveError("too many records");
    }

    CArchive& m_Ar;
    size_t m_nRecords = 0;
};
}  // namespace

bool ReadClipPayload(const uint8_t* data, size_t size, CClipSet& clips, std::string* error) {
    CClipSet read(true);
    try {
        CArchive ar(data, size);
        CPayloadReader(ar).ReadClips(read);
    } catch (const CArchiveError& e) {
        if (error) *error = e.what();
        return false;
    } catch (const std::bad_alloc&) {
        if (error) *error = "out of memory";
        return false;
    }
    clips.Swap(read);
    return true;
}
