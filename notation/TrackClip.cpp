// CTrackClip.
#include "notation/TrackClip.h"

#include "notation/Archive.h"
#include "notation/ObjectIO.h"

// Owns a list of objects of possibly different classes, writes them as a count followed by
// records, and deletes them on destruction unless DetachAll has dropped the pointers.
CTrackClip::~CTrackClip() {
    DeleteAll();
}

void CTrackClip::DeleteAll() {
    std::vector<CNoteObject*> objects;
    objects.swap(m_Objects);
    for (CNoteObject* o : objects) delete o;
}

void CTrackClip::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_Objects.size());
        for (CNoteObject* o : m_Objects) WriteObject(ar, o);
        return;
    }
    const uint32_t n = ar.ReadCount();
    for (uint32_t i = 0; i < n; ++i) {
        std::unique_ptr<CNoteObject> obj = ReadObject(ar, nullptr);
        // Stored before the release, so that obj still frees the element if push_back throws.
        m_Objects.push_back(obj.get());
        obj.release();
    }
}

void CTrackClip::Dump(std::vector<std::string>& lines) const {
    lines.push_back(DumpLine("count", static_cast<long long>(m_Objects.size())));
}
