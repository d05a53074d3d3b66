// Helpers for the import tests: MusicXML documents written in a few lines, and the
// notes of a compiled score as text.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "import/MusicXmlImporter.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "source/ExerciseCompiler.h"
#include "source/SourceWriter.h"

// A one-part score: the part's measures (the XML inside each <measure>), divisions 4.
inline std::string PartXml(const std::vector<std::string>& measures,
                           const std::string& attributes =
                               "<divisions>4</divisions><key><fifths>0</fifths></key>"
                               "<time><beats>4</beats><beat-type>4</beat-type></time>"
                               "<clef><sign>G</sign><line>2</line></clef>") {
    std::string s =
        "<?xml version=\"1.0\"?>\n<score-partwise version=\"3.1\"><part-list><score-part "
        "id=\"P1\"/></part-list>"
        "<part id=\"P1\">";
    for (size_t i = 0; i < measures.size(); ++i) {
        s += "<measure number=\"" + std::to_string(i + 1) + "\">";
        if (i == 0) s += "<attributes>" + attributes + "</attributes>";
        s += measures[i] + "</measure>\n";
    }
    return s + "</part></score-partwise>\n";
}

// A note element: pitch like "C5", "F#4", "Bb3" or "r"; duration in divisions; type name.
inline std::string NoteXml(const std::string& pitch, int duration, const std::string& type,
                           const std::string& extra = "") {
    std::string s = "<note>";
    if (pitch == "r") {
        s += "<rest/>";
    } else {
        std::string alter;
        if (pitch.size() > 2 && pitch[1] == '#') alter = "<alter>1</alter>";
        if (pitch.size() > 2 && pitch[1] == 'b') alter = "<alter>-1</alter>";
        s += std::string("<pitch><step>") + pitch[0] + "</step>" + alter + "<octave>" +
             pitch.back() + "</octave></pitch>";
    }
    return s + "<duration>" + std::to_string(duration) + "</duration>" + extra + "<type>" + type +
           "</type></note>";
}

// Every chord of one layer of one measure as "C5:4 <E4 G4>:2~ r:8 3{D5:8}", durations written out.
inline std::string LayerText(const CMusicDoc& score, int measure, int staff, int layer) {
    std::string out;
    CNoteTrack* t = score.GetMeasure(measure)->GetStaff(staff)->GetLayer(layer);
    if (!t) return out;
    std::vector<CNote*> notes = t->ElementsAs<CNote>();
    for (size_t i = 0; i < notes.size();) {
        size_t j = i;
        while (j < notes.size() && notes[j]->m_nAbsTime == notes[i]->m_nAbsTime) ++j;
        if (!out.empty()) out += " ";
        if (notes[i]->m_nTuplet) out += std::to_string(notes[i]->m_nTuplet) + "{";
        if (j - i > 1) out += "<";
        for (size_t k = i; k < j; ++k) {
            if (k > i) out += " ";
            const CNote* n = notes[k];
            out += n->IsRest() ? "r" : CSourceWriter::PitchText(n->m_nPos, n->m_nAcc - 3);
            if (n->m_nTie == Tie::Start || n->m_nTie == Tie::Middle) out += "~";
        }
        if (j - i > 1) out += ">";
        out += ":" + CSourceWriter::DurationText(notes[i]->m_nValue, notes[i]->m_nDot);
        if (notes[i]->m_nTuplet) out += "}";
        i = j;
    }
    return out;
}

// All messages of a list, one per line, for failure output.
inline std::string Messages(const std::vector<SourceError>& list) {
    std::string s;
    for (const SourceError& e : list) s += e.Text() + "\n";
    return s;
}

// The analysis symbols of an import as "measure@tick text", one per line.
inline std::string SymbolList(const ImportResult& r) {
    std::string s;
    for (const SourceSymbol& sym : r.source.m_Symbols)
        s += std::to_string(sym.measure) + "@" + std::to_string(sym.time) + " " + sym.text + "\n";
    return s;
}

// True when one of the import's warnings holds `part`.
inline bool HasWarning(const ImportResult& r, const std::string& part) {
    for (const SourceError& w : r.warnings)
        if (w.message.find(part) != std::string::npos) return true;
    return false;
}

// A MusicXML file of the test data (a path below tests/data/musicxml/).
inline std::string MusicXmlDataFile(const std::string& name) {
    return std::string(LORVANE_TEST_DATA) + "/musicxml/" + name;
}

// A score of the test data imported and compiled; a failure when either refuses.
struct Imported {
    ImportResult import;
    CompileResult compiled;
};

inline Imported ImportDataFile(const std::string& name) {
    Imported r;
    r.import = CMusicXmlImporter::ImportFile(MusicXmlDataFile(name));
    EXPECT_TRUE(r.import.ok) << Messages(r.import.errors);
    if (!r.import.ok) return r;
    r.compiled = CExerciseCompiler::CompileExercise(r.import.source);
    EXPECT_TRUE(r.compiled.ok) << Messages(r.compiled.errors);
    return r;
}
