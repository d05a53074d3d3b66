// libFuzzer target: arbitrary bytes imported as a MusicXML file (plain or compressed); an
// imported score must compile, and its written source must compile to the same exercise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "import/MusicXmlImporter.h"
#include "notation/Prompts.h"
#include "source/ExerciseCompiler.h"
#include "source/SourceWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CScriptedPrompts prompts;
    SetPrompts(&prompts);
    prompts.m_Texts.clear();
    ImportResult r =
        CMusicXmlImporter::ImportBytes(std::vector<uint8_t>(data, data + size), "fuzz.musicxml");
    if (!r.ok) return 0;
    CompileResult direct = CExerciseCompiler::CompileExercise(r.source);
    if (!direct.ok) return 0;  // refused by the compiler's checks: a message, no file
    const std::string text = CSourceWriter::Write(r.source, "");
    CompileResult again = CExerciseCompiler::CompileText(text, "fuzz.lvs");
    if (!again.ok || again.bytes != direct.bytes) std::abort();
    return 0;
}
