// CModeInference: major or minor for key signatures written without a mode.
#include "import/ModeInference.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "import/MusicXmlReader.h"
#include "notation/Note.h"
#include "notation/PitchMath.h"

namespace {
// Places on the line of fifths of the letters C, D, E, F, G, A, B (C is 0, G 1, F -1).
constexpr int kLetterFifths[7] = {0, 2, 4, -1, 1, 3, 5};

// A note's spelling on the line of fifths (F# is 6, Bb -2).
int FifthsOf(const XmlNote& n) {
    return kLetterFifths[Mod(-n.pos, 7)] + 7 * n.alter;
}

// A spelling's name ("G#", "Bb") from its place on the line of fifths.
std::string NameOf(int fifths) {
    static const char kLetters[] = "FCGDAEB";
    const int shifted = fifths + 1;  // F is 0 here
    const int alter = (shifted - Mod(shifted, 7)) / 7;
    std::string name(1, kLetters[Mod(shifted, 7)]);
    for (int a = alter; a > 0; --a) name += "#";
    for (int a = alter; a < 0; ++a) name += "b";
    return name;
}

int PitchClass(const XmlNote& n) {
    return Mod(CNote::NaturalPitch(n.pos) + n.alter, 12);
}

// The root of a chord: the pitch class above which the others are a third, a fifth or a
// seventh, with a third and a fifth preferred; the bass when nothing decides.
int RootOf(const std::vector<const XmlNote*>& chord) {
    std::set<int> classes;
    const XmlNote* bass = chord.front();
    for (const XmlNote* n : chord) {
        classes.insert(PitchClass(*n));
        if (CNote::NaturalPitch(n->pos) + n->alter < CNote::NaturalPitch(bass->pos) + bass->alter)
            bass = n;
    }
    const int bassClass = PitchClass(*bass);
    int best = bassClass, bestScore = -1;
    for (int root : classes) {
        int score = 0;
        bool covered = true;
        bool third = false, fifth = false;
        for (int c : classes) {
            const int interval = Mod(c - root, 12);
            if (interval == 3 || interval == 4) third = true;
            if (interval == 7 || interval == 6) fifth = true;
            if (interval != 0 && interval != 3 && interval != 4 && interval != 6 && interval != 7 &&
                interval != 10 && interval != 11)
                covered = false;
        }
        score = (covered ? 4 : 0) + (third ? 2 : 0) + (fifth ? 1 : 0);
        if (score > bestScore || (score == bestScore && root == bassClass)) {
            bestScore = score;
            best = root;
        }
    }
    return best;
}
}  // namespace

std::string CModeInference::MinorTonicName(int fifths) {
    return NameOf(fifths + 3);
}

CModeInference::Verdict CModeInference::Judge(int from, int to, int fifths) const {
    Verdict v;
    std::vector<const XmlNote*> first, last;
    int leadingTone = 0, subtonic = 0;
    int firstMeasure = -1, lastMeasure = -1;
    for (int m = from; m < to; ++m) {
        bool any = false;
        for (const XmlNote& n : m_Score.measures[m].notes) {
            if (n.rest || n.hidden) continue;
            any = true;
            const int f = FifthsOf(n);
            if (f == fifths + 8) ++leadingTone;  // the raised seventh of the relative minor
            if (f == fifths + 1) ++subtonic;     // its natural seventh
        }
        if (!any) continue;
        if (firstMeasure < 0) firstMeasure = m;
        lastMeasure = m;
    }
    if (firstMeasure < 0) return v;
    // The first chord: the notes that begin the music; the last: those sounding at its last
    // onset.
    long long start = -1, end = -1;
    for (const XmlNote& n : m_Score.measures[firstMeasure].notes)
        if (!n.rest && !n.hidden && (start < 0 || n.start < start)) start = n.start;
    for (const XmlNote& n : m_Score.measures[firstMeasure].notes)
        if (!n.rest && !n.hidden && n.start == start) first.push_back(&n);
    for (const XmlNote& n : m_Score.measures[lastMeasure].notes)
        if (!n.rest && !n.hidden) end = std::max(end, n.start);
    for (const XmlNote& n : m_Score.measures[lastMeasure].notes)
        if (!n.rest && !n.hidden && n.start <= end && end < n.start + std::max(n.length, 1LL))
            last.push_back(&n);
    const int tonic = Mod(7 * fifths + 9, 12);
    const std::string name = MinorTonicName(fifths);
    if (RootOf(first) == tonic && RootOf(last) == tonic) {
        v.minor = true;
        v.why = "the first and the last chord stand on " + name;
    } else if (leadingTone >= 2 && leadingTone * 2 >= subtonic) {
        v.minor = true;
        v.why = "its leading tone " + NameOf(fifths + 8) + " is frequent (" +
                std::to_string(leadingTone) + " times; " + NameOf(fifths + 1) + " " +
                std::to_string(subtonic) + " times)";
    }
    return v;
}

void CModeInference::Apply(int mode, const std::string& file, std::vector<SourceError>& warnings) {
    const int count = static_cast<int>(m_Score.measures.size());
    std::set<std::pair<int, int>> done;                   // (measure, staff) given a mode
    std::map<std::tuple<int, int, int>, Verdict> judged;  // by (from, to, fifths)
    for (int m = 0; m < count; ++m) {
        // A copy: the keys of later measures are changed on the way.
        const std::map<int, int> modeless = m_Score.measures[m].modeless;
        for (const auto& [staff, fifths] : modeless) {
            if (!done.insert({m, staff}).second) continue;
            // The signature holds until the staff gets another one; restatements of it
            // without a mode share its verdict.
            std::vector<int> members{m};
            int to = m + 1;
            for (; to < count; ++to) {
                const XmlMeasure& xm = m_Score.measures[to];
                if (!xm.keys.count(staff)) continue;
                auto again = xm.modeless.find(staff);
                if (again == xm.modeless.end() || again->second != fifths) break;
                done.insert({to, staff});
                members.push_back(to);
            }
            int chosen = mode;
            if (chosen < 0) {
                auto [it, fresh] = judged.try_emplace({m, to, fifths});
                if (fresh) {
                    it->second = Judge(m, to, fifths);
                    if (it->second.minor) {
                        const std::string signature =
                            fifths == 0 ? "no sharps or flats"
                            : fifths > 0
                                ? std::to_string(fifths) + (fifths == 1 ? " sharp" : " sharps")
                                : std::to_string(-fifths) + (fifths == -1 ? " flat" : " flats");
                        const SourcePos at = m_Score.measures[m].keys[staff].at;
                        warnings.push_back({file, at,
                                            CMusicXmlReader::Label(m_Score.measures[m], m) +
                                                ": the key signature (" + signature +
                                                ") has no mode; it is read as " +
                                                MinorTonicName(fifths) + " minor because " +
                                                it->second.why});
                    }
                }
                chosen = it->second.minor ? 1 : 0;
            }
            for (int k : members) m_Score.measures[k].keys[staff].mode = chosen;
        }
    }
}
