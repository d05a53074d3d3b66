// The real-music library: every score of a corpus (a folder of `score.mxl` files, each with
// an `analysis.txt` beside it where there is one) cut into phrases, each phrase made into the
// exercises of the sets "Melodies", "Bass Lines", "Two Voices" and "Harmony", each placed at
// its level by the difficulty estimator and written with its source beside it. What cannot
// be graded fairly is left out and named in the build's report.
#pragma once
#include <string>
#include <vector>

#include "generate/GenerateSettings.h"
#include "import/Excerpt.h"

// One set of the library.
struct RealMusicSet {
    const char* folder;  // "1 Melodies"
    const char* what;    // "Melody": the title box's first word
    EExcerptVoices voices;
    EExerciseKind kind;  // the level scale it is placed on
    bool analysis;       // the student writes the analysis too
};

// What the build did.
struct RealMusicReport {
    int scores = 0;                  // scores read
    int refused = 0;                 // scores that did not import
    int excerpts = 0;                // exercises written
    int leftOut = 0;                 // excerpts left out
    std::vector<std::string> lines;  // one per score refused and per excerpt left out
    // The report as written beside the library.
    std::string Text() const;
};

class CRealMusicLibrary {
  public:
    // The sets, in the order of the browser.
    static const std::vector<RealMusicSet>& Sets();
    // The name of a set's exercise set of one level, without its ".lvq": "Level 3", or
    // "Level 03" on a scale of ten levels.
    static std::string LevelFolder(const RealMusicSet& set, int level);
    // The library's folder name inside the exercise library.
    static constexpr const char* kFolder = "5 Real Music";
    // Beside it in the library: the build's report and the credits ("About the Music").
    static constexpr const char* kReportFile = "5 Real Music - build report.txt";
    static constexpr const char* kCreditsFile = "5 Real Music - about the music.txt";
    // The credits of the works the library was built from: the corpus and its licences, then
    // each work with its analyst.
    static std::string CreditsText(const std::vector<std::string>& works);
    // The name of an excerpt: "Schubert, Die Sterne, mm. 17–22" from the score's path
    // below the corpus (`lieder/Schubert,_Franz/4_Lieder,_Op.96/1_Die_Sterne,_D.939/score.mxl`).
    static std::string ExcerptName(const std::string& relativePath, const std::string& first,
                                   const std::string& last);
    // Builds the library from the corpus into `out` (which becomes `out/5 Real Music`),
    // writing its report beside it; false when the output cannot be written.
    static bool Build(const std::string& corpus, const std::string& out, RealMusicReport& report,
                      std::string& error);
    // Cuts one imported score (its analysis laid on) into the excerpts of one set: each
    // excerpt's compiled bytes, source text, name and level; what is left out goes to the
    // report with the reason.
    struct Excerpt {
        std::string name;
        int level = 1;
        std::vector<uint8_t> bytes;
        std::string source;
    };
    static std::vector<Excerpt> CutScore(const ImportResult& score, const std::string& rel,
                                         const RealMusicSet& set, const std::string& credit,
                                         RealMusicReport& report);
};
