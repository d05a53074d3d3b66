// CErrorMark.
#include "evaluate/ErrorMark.h"

#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"

// Turns an error mark into something a reader can follow: a word for its kind, and the place it
// sits in its score. The place is found by climbing m_pOwner links, from a note to its layer,
// staff and measure, or from a symbol to its harmony track and measure. Each step up is a checked
// cast, so a broken chain keeps the time already read and leaves the fields it could not reach at
// -1.
const char* CErrorMark::KindName(int kind) {
    switch (kind) {
        case ErrorPitch:
            return "pitch";
        case ErrorRhythm:
            return "rhythm";
        case ErrorRoot:
            return "root";
        case ErrorInversion:
            return "inversion";
        case ErrorKey:
            return "key";
        default:
            return "";
    }
}

ERRORLOCATION CErrorMark::Locate() const {
    ERRORLOCATION loc;
    // A null object fails this cast as well, and the default location, time 0 and the rest -1,
    // goes back.
    const auto* node = dynamic_cast<const CTimedNode*>(m_pObject);
    if (!node) return loc;
    loc.nTime = node->m_nAbsTime;
    if (IsNoteMark()) {
        const auto* track = dynamic_cast<const CNoteTrack*>(node->m_pOwner);
        const CStaff* staff = track ? track->GetStaff() : nullptr;
        if (staff) {
            // The layer's index in its staff, which is what the comparison used.
            const auto& layers = staff->Layers();
            // A layer that its staff does not list leaves nLayer at -1.
            for (size_t i = 0; i < layers.size(); ++i)
                if (layers[i] == track) loc.nLayer = static_cast<int>(i);
            loc.nStaff = staff->m_nNum;
            if (const auto* measure = dynamic_cast<const CMeasure*>(staff->m_pOwner))
                loc.nMeasure = measure->m_nNum;
        }
        return loc;
    }
    const auto* track = dynamic_cast<const CHarmonyTrack*>(node->m_pOwner);
    if (const auto* measure = track ? dynamic_cast<const CMeasure*>(track->m_pOwner) : nullptr)
        loc.nMeasure = measure->m_nNum;
    return loc;
}
