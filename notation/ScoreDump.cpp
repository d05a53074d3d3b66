// Text dump of a whole score.
#include "notation/ScoreDump.h"

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"

namespace {
// Walks the score from the document down to single elements and appends text lines to one shared
// vector. DumpObject chooses a branch by dynamic type, EmitList prints a list and calls DumpObject
// again for its elements, and Emit writes an object's name followed by its own Dump lines. Each
// level of containment adds one to the depth.
void Emit(const CNoteObject& obj, const char* name, int depth, std::vector<std::string>& out) {
    // Two spaces per level: at depth 2 the name is indented by 4 spaces and its fields by 6.
    const std::string pad(static_cast<size_t>(depth) * 2, ' ');
    out.push_back(pad + name);
    std::vector<std::string> lines;
    obj.Dump(lines);
    for (const std::string& l : lines) out.push_back(pad + "  " + l);
}

void EmitList(const CTrackList& list, int depth, std::vector<std::string>& out) {
    Emit(list, list.GetClassName(), depth, out);
    for (CNoteObject* e : list.Elements()) DumpObject(*e, depth + 1, out);
}
}  // namespace

void DumpObject(const CNoteObject& obj, int depth, std::vector<std::string>& out) {
    if (auto* m = dynamic_cast<const CMeasure*>(&obj)) {
        Emit(*m, "CMeasure", depth, out);
        Emit(m->m_Meter, "CMeter", depth + 1, out);
        Emit(m->m_Barline, "CBarline", depth + 1, out);
        EmitList(*m->m_pTempoTrack, depth + 1, out);
        EmitList(*m->m_pHarmonyTrack, depth + 1, out);
        EmitList(*m->m_pTextTrack, depth + 1, out);
        EmitList(*m->m_pMidiTrack, depth + 1, out);
        for (CTrackArray* s : m->Children()) DumpObject(*s, depth + 1, out);
        return;
    }
    if (auto* s = dynamic_cast<const CStaff*>(&obj)) {
        Emit(*s, "CStaff", depth, out);
        Emit(s->m_Key, "CKey", depth + 1, out);
        EmitList(s->m_ClefTrack, depth + 1, out);
        // Layers are walked through Layers(), because the child array a staff inherits stays
        // empty.
        for (CNoteTrack* t : s->Layers()) EmitList(*t, depth + 1, out);
        return;
    }
    if (auto* list = dynamic_cast<const CTrackList*>(&obj)) {
        EmitList(*list, depth, out);
        return;
    }
    // What is neither measure, staff nor list is printed as a leaf, without descending further.
    Emit(obj, obj.GetClassName(), depth, out);
}

std::vector<std::string> DumpScore(const CMusicDoc& score) {
    std::vector<std::string> out;
    // The document is printed here because DumpObject has no branch for it and would stop at its
    // header.
    Emit(score, "CMusicDoc", 0, out);
    for (CTrackArray* m : score.Children()) DumpObject(*m, 1, out);
    return out;
}
