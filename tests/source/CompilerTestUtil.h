// Helpers for the compiler tests: compiling texts and finding notes in the result.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "source/ExerciseCompiler.h"

// Compiles a source text named test.lvs in the current folder.
inline CompileResult CompileSource(const std::string& text, const std::string& file = "test.lvs") {
    return CExerciseCompiler::CompileText(text, file);
}

// Note i (in track order) of a layer of a staff of a measure, all from 0; null when missing.
inline CNote* NoteAt(const CMusicDoc& score, int measure, int staff, int layer, int index) {
    if (measure >= score.GetMeasureCount()) return nullptr;
    CMeasure* m = score.GetMeasure(measure);
    if (staff >= m->GetSize()) return nullptr;
    CNoteTrack* t = m->GetStaff(staff)->GetLayer(layer);
    if (!t) return nullptr;
    auto notes = t->ElementsAs<CNote>();
    return index < static_cast<int>(notes.size()) ? notes[index] : nullptr;
}

// All error texts of a result, one per line, for failure messages.
inline std::string ErrorList(const CompileResult& r) {
    std::string s;
    for (const SourceError& e : r.errors) s += e.Text() + "\n";
    return s;
}

// A temporary folder removed at the end of a test.
class CTempFolder {
  public:
    CTempFolder() {
        static int counter = 0;
        m_Path = std::filesystem::temp_directory_path() /
                 ("lorvane-compiler-test-" + std::to_string(::getpid()) + "-" +
                  std::to_string(counter++));
        std::filesystem::create_directories(m_Path);
    }
    ~CTempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    // Writes a file in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const {
        const auto p = m_Path / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string Path(const std::string& name) const { return (m_Path / name).string(); }

  private:
    std::filesystem::path m_Path;
};
