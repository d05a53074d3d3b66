// Finding notes written in the other layer.
#include "evaluate/LayerSwaps.h"

#include <array>

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"

namespace {

using CLayerCounts = std::vector<std::array<long long, 2>>;

// Notes and rests of each staff's two layers over the whole score, given notes left out.
CLayerCounts CountLayers(const CMusicDoc& score) {
    CLayerCounts counts;
    for (int i = 0; i < score.GetMeasureCount(); ++i) {
        const CMeasure* m = score.GetMeasure(i);
        // Measures may differ in staff count, so the table only grows; added staffs start at zero
        // in both layers.
        if (static_cast<int>(counts.size()) < m->GetSize()) counts.resize(m->GetSize());
        for (int s = 0; s < m->GetSize(); ++s) {
            const auto& layers = m->GetStaff(s)->Layers();
            // The table has two slots per staff, so further layers are not counted.
            for (size_t l = 0; l < layers.size() && l < 2; ++l)
                for (POSITION p = layers[l]->GetHeadPosition(); p; p = p->pNext)
                    if (!static_cast<const CNote*>(p->pObject)->m_bLocked) ++counts[s][l];
        }
    }
    return counts;
}

const char* LayerName(int layer) {
    return layer == 0 ? "Layer 1 (upper)" : "Layer 2 (lower)";
}

}  // namespace

std::vector<CLayerSwap> FindLayerSwaps(const CMusicDoc& exercise, const CMusicDoc& student) {
    const CLayerCounts ex = CountLayers(exercise);
    const CLayerCounts st = CountLayers(student);
    std::vector<CLayerSwap> swaps;
    // Staffs present in only one score are skipped, as there is nothing to compare them with.
    for (size_t s = 0; s < ex.size() && s < st.size(); ++s)
        for (int a = 0; a < 2; ++a) {
            const int b = 1 - a;
            // Each side must use exactly one layer, and not the same one. Exercise counts {12, 0}
            // against student counts {0, 9} match at a = 0 and push {s, 1, 0}; the totals need not
            // agree. Student counts {3, 9} report nothing, because the expected layer is partly
            // used.
            if (ex[s][a] > 0 && ex[s][b] == 0 && st[s][b] > 0 && st[s][a] == 0)
                swaps.push_back({static_cast<int>(s), b, a});
        }
    return swaps;
}

std::string LayerSwapText(const CLayerSwap& swap) {
    // Staff indexes start at 0 but the text counts from 1, so index 0 reads "Staff 1".
    return "Staff " + std::to_string(swap.nStaff + 1) + ": your notes are in " +
           LayerName(swap.nStudentLayer) + "; the exercise has them in " +
           LayerName(swap.nExerciseLayer) + ".";
}
