/*
 * Lists the excerpt files of one kind and level from the library folder, gathering them over each
 * set of that kind.
 */
#include "practice/RealExcerpts.h"

#include <algorithm>
#include <filesystem>

#include "evaluate/FileExtensions.h"
#include "repertoire/RealMusicLibrary.h"

namespace fs = std::filesystem;

std::vector<std::string> RealExcerpts(const std::string& libraryRoot, EExerciseKind kind,
                                      int level) {
    std::vector<std::string> out;
    if (libraryRoot.empty()) return out;
    const fs::path library = fs::path(libraryRoot) / CRealMusicLibrary::kFolder;
    for (const RealMusicSet& set : CRealMusicLibrary::Sets()) {
        if (set.kind != kind) continue;
        const fs::path folder = library / set.folder /
                                (CRealMusicLibrary::LevelFolder(set, level) + kExerciseExtension);
        std::error_code ec;
        // A set without a folder for this level sets ec, so the loop ends at once and the next set
        // is tried.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (it->path().extension() == kExerciseExtension && it->is_regular_file(typeError))
                out.push_back(it->path().lexically_normal().string());
        }
    }
    // Directory order is unspecified; sorting gives the same list each time for the same files.
    std::sort(out.begin(), out.end());
    return out;
}
