// lorvane-real-music CORPUS OUT: builds the real-music library ("5 Real Music") from the
// corpus into the exercise library folder OUT, with its build report beside it. Run by the
// build; a score or an excerpt that cannot be used is named in the report, never an error.
#include <cstdio>
#include <string>

#include "analysis/HarmonyParser.h"
#include "repertoire/RealMusicLibrary.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lorvane-real-music CORPUS OUT\n");
        return 2;
    }
    InstallHarmonyParser();
    RealMusicReport report;
    std::string error;
    if (!CRealMusicLibrary::Build(argv[1], argv[2], report, error)) {
        std::fprintf(stderr, "lorvane-real-music: %s\n", error.c_str());
        return 1;
    }
    std::printf(
        "Real-music library: %d excerpts from %d scores (%d refused, %d excerpts left "
        "out; see the build report)\n",
        report.excerpts, report.scores, report.refused, report.leftOut);
    return 0;
}
