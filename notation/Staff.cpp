// CStaff.
#include "notation/Staff.h"

#include "notation/Archive.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/ObjectIO.h"

// The key and the clef track are members of the staff, so their owner pointers are set here, where
// the other constructor, Clone and NewStaffLike all begin.
CStaff::CStaff() {
    m_Key.m_pOwner = this;
    m_ClefTrack.m_pOwner = this;
}

CStaff::CStaff(CMeasure* measure) : CStaff() {
    m_pOwner = measure;
    try {
        AddEmptyLayers();
        auto clef = std::make_unique<CClef>(&m_ClefTrack, CPoint{0, 0}, 0, 0);
        // AddTail comes before release, so the clef still has an owner if AddTail throws.
        m_ClefTrack.AddTail(clef.get());
        clef.release();
    } catch (...) {
        DeleteLayers();  // a constructor that throws runs no destructor
        throw;
    }
}

void CStaff::AddEmptyLayers() {
    m_Layers.reserve(m_Layers.size() + 2);
    for (int layer = 0; layer < 2; ++layer) {
        auto track = std::make_unique<CNoteTrack>(this, layer);
        m_Layers.push_back(track.release());  // reserved: cannot throw
    }
}

CStaff::~CStaff() {
    DeleteLayers();
}

// Empties m_Layers before deleting anything, so a second call finds no track to free twice.
void CStaff::DeleteLayers() {
    std::vector<CNoteTrack*> layers;
    layers.swap(m_Layers);
    for (CNoteTrack* t : layers) delete t;
}

void CStaff::RecalcTracks() {
    m_ClefTrack.RecalcLayout();
    for (CNoteTrack* layer : m_Layers) layer->RecalcLayout();
}

// Takes ownership but leaves the track's own m_pOwner alone; LinkChildren sets it.
void CStaff::AddLayer(CNoteTrack* track) {
    m_Layers.push_back(track);
}

CNoteTrack* CStaff::GetLayer(int layer) const {
    return layer >= 0 && layer < static_cast<int>(m_Layers.size()) ? m_Layers[layer] : nullptr;
}

// The order of the fields is the file format, so the storing and loading branches must change
// together. Loading appends layers to those present, so it expects a staff without any, as the
// default constructor makes it. The owner pointers of loaded layers are left to LinkChildren.
void CStaff::Serialize(CArchive& ar) {
    CTrackArray::Serialize(ar);
    if (ar.IsStoring()) {
        for (int32_t v : m_bLines) ar.WriteInt(v);
        for (int i = 0; i < kSlots; ++i) {
            ar.WriteInt(m_nTop[i]);
            ar.WriteInt(m_nHeight[i]);
        }
    } else {
        for (int32_t& v : m_bLines) v = ar.ReadInt();
        for (int i = 0; i < kSlots; ++i) {
            m_nTop[i] = ar.ReadInt();
            m_nHeight[i] = ar.ReadInt();
        }
    }
    // The container base's own array, always empty for a staff.
    if (ar.IsStoring()) {
        ar.WriteCount(0);
    } else if (ar.ReadCount() != 0) {
        throw CArchiveError("a staff holds children of its own");
    }
    // The key and the clef track are read in place into the members, while each layer is an object
    // record with a class tag.
    m_Key.Serialize(ar);
    m_ClefTrack.Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(m_Layers.size());
        for (CNoteTrack* t : m_Layers) WriteObject(ar, t);
        return;
    }
    const uint32_t n = ar.ReadCount();
    for (uint32_t i = 0; i < n; ++i) {
        std::unique_ptr<CNoteObject> obj = ReadObject(ar, "CNoteTrack");
        // The cast holds because ReadObject throws for any other class. The pointer is released
        // only once the vector has it, so a failing push_back leaks nothing.
        m_Layers.push_back(static_cast<CNoteTrack*>(obj.get()));
        obj.release();
    }
}

void CStaff::CopyFrom(const CNoteObject& src) {
    CTrackArray::CopyFrom(src);
    const auto& s = static_cast<const CStaff&>(src);
    for (int i = 0; i < 5; ++i) m_bLines[i] = s.m_bLines[i];
    for (int i = 0; i < kSlots; ++i) {
        m_nTop[i] = s.m_nTop[i];
        m_nHeight[i] = s.m_nHeight[i];
    }
    // Key and mode are copied one by one, which leaves the key's owner pointing at this staff.
    m_Key.m_nKey = s.m_Key.m_nKey;
    m_Key.m_nMode = s.m_Key.m_nMode;
    // The qualified call runs CTrackList's copy alone, whatever CClefTrack overrides; the owner is
    // then set again so that it is this staff, not the source.
    m_ClefTrack.CTrackList::CopyFrom(s.m_ClefTrack);
    m_ClefTrack.m_pOwner = this;
    m_nLeftMargin = s.m_nLeftMargin;
    m_Header = s.m_Header;
}

// Forgets the layers without deleting them, so the destructor leaves those tracks alone; whoever
// calls this must know who still owns them.
void CStaff::DetachAll() {
    CTrackArray::DetachAll();
    m_Layers.clear();
    m_ClefTrack.RemoveAll();
}

std::unique_ptr<CNoteObject> CStaff::Clone() const {
    std::unique_ptr<CStaff> p;
    if (!TryAllocate([&] {
            p = std::make_unique<CStaff>();
            p->CopyFrom(*this);
        })) {
        // p is declared outside the lambda so that a half-copied staff can still be detached
        // before it is destroyed. It is null when creating the staff was itself what failed.
        if (p) p->DetachAll();
        return nullptr;
    }
    return p;
}

void CStaff::Dump(std::vector<std::string>& lines) const {
    CTrackArray::Dump(lines);
    lines.push_back("m_bLines[] = " + std::to_string(m_bLines[0]) + " " +
                    std::to_string(m_bLines[1]) + " " + std::to_string(m_bLines[2]) + " " +
                    std::to_string(m_bLines[3]) + " " + std::to_string(m_bLines[4]));
    std::string tops = "m_nTop[] =", heights = "m_nHeight[] =";
    for (int i = 0; i < kSlots; ++i) {
        tops += " " + std::to_string(m_nTop[i]);
        heights += " " + std::to_string(m_nHeight[i]);
    }
    lines.push_back(tops);
    lines.push_back(heights);
}

void CStaff::LinkChildren() {
    CTrackArray::LinkChildren();
    m_Key.m_pOwner = this;
    m_ClefTrack.m_pOwner = this;
    m_ClefTrack.LinkChildren();
    for (CNoteTrack* t : m_Layers) {
        t->m_pOwner = this;
        t->LinkChildren();
    }
}

// The result points at the same measure but is not inserted there; the caller does that. A failure
// needs no DetachAll as in Clone, since the layers and the clef are newly made for this staff.
std::unique_ptr<CStaff> CStaff::NewStaffLike() const {
    std::unique_ptr<CStaff> p;
    if (!TryAllocate([&] {
            p = std::make_unique<CStaff>();
            p->m_pOwner = m_pOwner;
            p->m_nNum = m_nNum;
            for (int i = 0; i < 5; ++i) p->m_bLines[i] = m_bLines[i];
            for (int i = 0; i < kSlots; ++i) {
                p->m_nTop[i] = m_nTop[i];
                p->m_nHeight[i] = m_nHeight[i];
            }
            p->m_Key.m_nKey = m_Key.m_nKey;
            p->m_Key.m_nMode = m_Key.m_nMode;
            p->AddEmptyLayers();
            auto clef = std::make_unique<CClef>(&p->m_ClefTrack, CPoint{0, 0}, 0, 0);
            if (CClef* first = m_ClefTrack.FirstClef()) {
                clef->CopyFrom(*first);
                // Set after CopyFrom, so the clef belongs to the new track whatever the copy did
                // to its owner. Without a first clef the default one made above stays.
                clef->m_pOwner = &p->m_ClefTrack;
            }
            p->m_ClefTrack.AddTail(clef.get());
            clef.release();
        }))
        return nullptr;
    return p;
}

// Queues the staff first, then the clef track's targets, the key and those of the current layer.
// That layer's number comes from the score, two owners up; a staff outside a score uses layer 0.
// If the layer does not exist, the first three are still queued.
CNoteObject* CStaff::CollectTargets(CEditCursor& cursor, CQueue& targets, int command, int time,
                                    const CRect& select, CPoint origin) {
    targets.Push(this);
    m_ClefTrack.CollectTargets(cursor, targets, command, time, select, origin);
    targets.Push(&m_Key);
    auto* measure = dynamic_cast<CMeasure*>(m_pOwner);
    auto* score = measure ? dynamic_cast<CMusicDoc*>(measure->m_pOwner) : nullptr;
    CNoteTrack* track = GetLayer(score ? score->m_nCurrentLayer : 0);
    if (!track) return this;
    // With a selection, the first staff reached sets the cursor's track and later staves leave it
    // unchanged.
    if (!select.IsEmpty() && !cursor.m_pTrack) cursor.m_pTrack = track;
    track->CollectTargets(cursor, targets, command, time, select, origin);
    return this;
}
