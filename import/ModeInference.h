// CModeInference: the mode of key signatures written without <mode>, from the music under
// them. A signature is minor when its relative minor's tonic is the root of the first and
// of the last chord, or when that minor's raised leading tone is frequent (at least twice,
// and at least half as often as the natural seventh, which a major key's dominant is);
// else major.
#pragma once
#include <string>
#include <vector>

#include "import/MusicXmlScore.h"

class CModeInference {
  public:
    explicit CModeInference(XmlScore& score) : m_Score(score) {}

    // Gives every key written without a mode `mode` when it is 0 (major) or 1 (minor), else
    // the mode its music shows; a warning for each signature read as minor says why.
    void Apply(int mode, const std::string& file, std::vector<SourceError>& warnings);

    // What the music of measures [from, to) says of a signature of `fifths`.
    struct Verdict {
        bool minor = false;
        std::string why;  // for the warning: "the first and the last chord stand on A"
    };
    Verdict Judge(int from, int to, int fifths) const;

    // "A", "F#", "Bb": the name of the minor tonic of a signature.
    static std::string MinorTonicName(int fifths);

  private:
    XmlScore& m_Score;
};
