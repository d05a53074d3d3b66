// CMusicXmlExerciseImporter: the document's reader of MusicXML scores (".musicxml", ".xml"
// and compressed ".mxl"): the score imported through the import door as `lorvane import`
// takes it, its warnings kept for the student, a refusal with the importer's own message.
#pragma once
#include "import/ExerciseImporter.h"

class CMusicXmlExerciseImporter : public CExerciseImporter {
  public:
    // True for a name ending in ".musicxml", ".xml" or ".mxl", in any case.
    bool Handles(const std::string& path) const override;
    // Imports and compiles the score, with a RomanText analysis when one is named (see
    // CRomanTextAligner); the warnings without their file and line.
    bool Import(const std::string& path, const std::string& analysis,
                std::vector<uint8_t>& exercise, std::vector<std::string>& warnings,
                std::string& error) override;
};
