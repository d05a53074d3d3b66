// Building the real-music library from the corpus.
#include "repertoire/RealMusicLibrary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "import/ScoreImport.h"
#include "notation/CodePage.h"
#include "notation/FileIO.h"
#include "notation/Note.h"
#include "repertoire/Difficulty.h"
#include "repertoire/PhraseCutter.h"
#include "source/ExerciseCompiler.h"
#include "source/SourceWriter.h"

namespace fs = std::filesystem;

namespace {
// Spelled as its three UTF-8 bytes, so code that replaces it in a name has to take out three chars
// at a time.
const char* const kDash = "\xE2\x80\x93";  // the en dash of "mm. 7–10"

// The name has to be one the parser knows, because SetOption uses the result as the place in
// m_Options as it comes.
int OptionIndexOf(const char* name) {
    return CSourceParser::OptionIndex(name);
}

void SetOption(CExerciseSource& src, const char* name, int value) {
    src.m_Options[OptionIndexOf(name)] = {{}, value};
}

// The words of a folder name: underscores as spaces.
std::string Words(std::string s) {
    // The underscores are turned first, so that one at either end becomes a space and is trimmed
    // by the loops below. A name of underscores alone comes out empty.
    std::replace(s.begin(), s.end(), '_', ' ');
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The accidental counts in semitones on top of the natural pitch, so two results subtract to an
// interval in semitones, which Unfair needs.
int MidiOf(const SourceNote& n) {
    return CNote::NaturalPitch(n.pos) + n.acc;
}

// Why an excerpt cannot be graded fairly, or empty.
std::string Unfair(const ImportResult& excerpt, const RealMusicSet& set) {
    // The checks run over the excerpt as already cut, so staffs that CExcerpt::Make dropped do not
    // count against it. The first check that fails gives the reason, which CutScore puts in the
    // report.
    const CExerciseSource& src = excerpt.source;
    std::set<int> staffs;
    for (const SourceVoice& v : src.m_Voices) {
        staffs.insert(v.staff);
        // Both start outside the pitch range, so the first sounding note sets both. A voice of
        // rests alone keeps 128 and -1, and its difference of -129 passes the test below.
        int low = 128, high = -1;
        for (const SourceMeasure& m : v.measures)
            for (const SourceChord& c : m.chords) {
                if (c.notes.size() > 2) return "more than two voices in one layer";
                for (const SourceNote& n : c.notes)
                    if (!n.rest) {
                        low = std::min(low, MidiOf(n));
                        high = std::max(high, MidiOf(n));
                    }
            }
        // Exactly two octaves (24 semitones) still pass, and 25 do not. The set's own voices are
        // tested, not the ones CutScore narrows them to, so the harmony set has no limit of range.
        if (set.voices != EExcerptVoices::All && high - low > 24)
            return "a line beyond two octaves";
    }
    // The grader compares two staffs when it compares voices; every staff is graded here,
    // but an excerpt of more than two staffs is more than a student can take down.
    if (staffs.size() > 2) return "more than two staffs";
    return {};
}

// The printed measures that the importer warned about notes in ("measure 12: grace notes
// are left out"): excerpts holding them are left out.
std::set<std::string> WarnedMeasures(const ImportResult& score) {
    // The labels are kept as the warning words them: "measure 12: grace notes are left out" gives
    // "measure 12". CutScore looks them up by the label of each printed measure, so the wording of
    // the two has to stay the same.
    std::set<std::string> labels;
    for (const SourceError& w : score.warnings) {
        const std::string& m = w.message;
        const size_t colon = m.find(": ");
        if (colon == std::string::npos) continue;
        const std::string head = m.substr(0, colon);
        const std::string rest = m.substr(colon + 2);
        // Only the part after the colon is searched, and for bare pieces of words, so "note" also
        // finds "notes" and "tie" finds "ties". A warning about something else leaves its measure
        // usable.
        const bool aboutNotes = rest.find("note") != std::string::npos ||
                                rest.find("tie") != std::string::npos ||
                                rest.find("tuplet") != std::string::npos;
        if (aboutNotes && head.rfind("measure", 0) == 0) labels.insert(head);
        if (aboutNotes && head.rfind("the measure after", 0) == 0) labels.insert(head);
    }
    return labels;
}

// Gives the first note of every line (when the excerpt starts with it): the student writes
// the rest, as in the bundled exercises.
void GiveFirstNotes(CExerciseSource& src) {
    for (SourceVoice& v : src.m_Voices) {
        if (v.measures.empty() || v.measures.front().chords.empty()) continue;
        SourceChord& c = v.measures.front().chords.front();
        // A first chord that starts later than the measure does is no opening note, and that line
        // is left for the student entirely.
        if (c.time != 0) continue;
        // All notes of the chord are locked, so two notes on one layer are both given. An opening
        // rest stays unlocked, and the search does not go on to the first note after it.
        for (SourceNote& n : c.notes)
            if (!n.rest) n.locked = true;
    }
}

const char* VoicesWord(EExcerptVoices voices) {
    switch (voices) {
        case EExcerptVoices::Melody:
            return "melody";
        case EExcerptVoices::Bass:
            return "bass";
        case EExcerptVoices::Outer:
            return "outer";
        case EExcerptVoices::Piano:
            return "piano";
        case EExcerptVoices::Choir:
            return "choir";
        case EExcerptVoices::All:
            return "all";
    }
    return "all";
}

std::string TitleText(const RealMusicSet& set, std::string name) {
    // The score's text blocks show an en dash as a box: the title says "mm. 7-10".
    for (size_t at; (at = name.find(kDash)) != std::string::npos;) name.replace(at, 3, "-");
    std::string what;
    // The wording follows the set and not the staffs it is narrowed to, so harmony excerpts cut as
    // choir or as piano ask for the same work.
    switch (set.voices) {
        case EExcerptVoices::Melody:
            what = "Write the melody.";
            break;
        case EExcerptVoices::Bass:
            what = "Write the bass line.";
            break;
        case EExcerptVoices::Outer:
            what = "Write the melody and the bass.";
            break;
        case EExcerptVoices::All:
        case EExcerptVoices::Piano:
        case EExcerptVoices::Choir:
            what = "Write every voice and the roman-numeral analysis.";
            break;
    }
    return std::string(set.what) + " from " + name + ". " + what + " The first notes are given.";
}
}  // namespace

// The refused scores are among the scores read. Excerpts and those left out are counted per set,
// so one passage of a score can count several times.
std::string RealMusicReport::Text() const {
    std::string t = "Real-music library: " + std::to_string(scores) + " scores read, " +
                    std::to_string(refused) + " refused; " + std::to_string(excerpts) +
                    " excerpts written, " + std::to_string(leftOut) + " left out.\n";
    for (const std::string& l : lines) t += l + "\n";
    return t;
}

// The licence terms here are fixed text, while Build words the line of each work by whether its
// path starts with "lieder/". Music under other terms needs a change in both places.
std::string CRealMusicLibrary::CreditsText(const std::vector<std::string>& works) {
    std::string t =
        "About the music\n"
        "===============\n\n"
        "The exercises of \"5 Real Music\" are excerpts of real music, cut from scores and\n"
        "roman-numeral analyses of the \"When in Rome\" corpus of harmonic analyses\n"
        "(github.com/MarkGotham/When-in-Rome, Mark Gotham and contributors), copied unchanged\n"
        "into the program's source tree (exercises/corpus/):\n\n"
        "- Art songs for voice and piano from the OpenScore Lieder corpus: the scores are\n"
        "  dedicated to the public domain (CC0 1.0,\n"
        "  https://creativecommons.org/publicdomain/zero/1.0/); their analyses are licensed\n"
        "  CC BY-SA 4.0 (https://creativecommons.org/licenses/by-sa/4.0/), each by the\n"
        "  analyst named below.\n"
        "- Four-part harmony examples from N. Rimsky-Korsakov, Practical Manual of Harmony,\n"
        "  and P. I. Tchaikovsky, Guide to the Practical Study of Harmony, with analyses after\n"
        "  the key-modulation dataset of Napoles Lopez et al.: CC BY-SA 4.0.\n\n"
        "The music itself is in the public domain. The excerpts, their sources (.lvs, beside\n"
        "each exercise) and the analyses they carry are adaptations, shared under CC BY-SA 4.0\n"
        "with this attribution.\n\n"
        "The works\n"
        "---------\n";
    for (const std::string& w : works) t += w + "\n";
    return t;
}

std::string CRealMusicLibrary::LevelFolder(const RealMusicSet& set, int level) {
    // On a scale of ten levels "Level 03", so that the browser, which sorts by name, shows
    // them in order.
    const std::string n = std::to_string(level);
    return "Level " + (MaxLevel(set.kind) >= 10 && level < 10 ? "0" + n : n);
}

// Each row holds the folder, the word for the title, the voices to cut, the kind that sets the
// scale of levels, and whether the student writes the analysis. Bass lines are levelled as
// melodies. Build offers every score to each row in turn, so the same measures can become an
// exercise in more than one folder.
const std::vector<RealMusicSet>& CRealMusicLibrary::Sets() {
    static const std::vector<RealMusicSet> sets = {
        {"1 Melodies", "Melody", EExcerptVoices::Melody, EExerciseKind::Melody, false},
        {"2 Bass Lines", "Bass line", EExcerptVoices::Bass, EExerciseKind::Melody, false},
        {"3 Two Voices", "Melody and bass", EExcerptVoices::Outer, EExerciseKind::TwoPart, false},
        {"4 Harmony", "Harmony", EExcerptVoices::All, EExerciseKind::Chorale, true},
    };
    return sets;
}

// Builds the name from the folders above the score file. With
// "lieder/Schubert,_Franz/_/1_Die_Sterne/score.mxl" and measures 7 to 10, the composer is cut at
// the comma to "Schubert", the piece loses its "1_", and the result is "Schubert, Die Sterne, mm.
// 7–10". The name serves as file name, title and report entry, so a change here shows in all
// three.
std::string CRealMusicLibrary::ExcerptName(const std::string& relativePath,
                                           const std::string& first, const std::string& last) {
    std::vector<std::string> parts;
    for (const auto& p : fs::path(relativePath).parent_path()) parts.push_back(p.string());
    // corpus kind / composer / collection / piece
    std::string composer = parts.size() > 1 ? parts[1] : "";
    composer = Words(composer.substr(0, composer.find(',')));
    std::string piece = parts.empty() ? "" : parts.back();
    // A leading number of the piece in its set ("1_Die_Sterne") is no part of its title.
    size_t at = 0;
    while (at < piece.size() && std::isdigit(static_cast<unsigned char>(piece[at]))) ++at;
    // The number goes only when an underscore follows it, so a title that is all digits, or digits
    // run into letters, stays whole.
    if (at > 0 && at < piece.size() && piece[at] == '_') piece = piece.substr(at + 1);
    std::string title = Words(piece.substr(0, piece.find(',')));
    // A textbook example is named by its collection and its folder together. The folder is taken
    // anew from the path, so its leading number stays and tells the examples of one book apart.
    if (!parts.empty() && parts[0] == "textbooks" && parts.size() > 2)
        title = Words(parts[2]) + " " + Words(parts.back());
    const std::string measures = first == last ? "m. " + first : "mm. " + first + kDash + last;
    return composer + ", " + title + ", " + measures;
}

// Cuts one score for one set. Each phrase passes the cheap checks on the printed measures first,
// then is cut, checked again, given its notes, options and title, and compiled. A phrase that
// fails at any step is counted and explained in the report, and the loop goes on with the next.
std::vector<CRealMusicLibrary::Excerpt> CRealMusicLibrary::CutScore(const ImportResult& score,
                                                                    const std::string& rel,
                                                                    const RealMusicSet& set,
                                                                    const std::string& credit,
                                                                    RealMusicReport& report) {
    std::vector<Excerpt> out;
    const std::set<std::string> warned = WarnedMeasures(score);
    // A harmony example on four staffs is set as a chorale; a song's harmony is its piano's.
    EExcerptVoices voices = set.voices;
    // Four staffs become a choir, three or more than four the piano, and one or two keep the set's
    // own voices. A song with one staff for the singer and two for the piano has three, so its
    // piano is cut.
    if (set.analysis && score.source.m_Staffs.size() == 4)
        voices = EExcerptVoices::Choir;
    else if (set.analysis && score.source.m_Staffs.size() > 2)
        voices = EExcerptVoices::Piano;
    for (const Phrase& p : CPhraseCutter::Cut(score)) {
        const std::string first = score.measures[p.first].number;
        std::string lastNumber;
        // A measure divided at a repeat can lack a number, so the search goes back to the nearest
        // one that has it: numbers 7, 8 and an empty one give "8". It reaches the first measure,
        // so it finds something whenever that one is numbered.
        for (int m = p.last; m >= p.first && lastNumber.empty(); --m)
            lastNumber = score.measures[m].number;
        const std::string name = ExcerptName(rel, first, lastNumber.empty() ? first : lastNumber);
        auto leaveOut = [&](const std::string& why) {
            ++report.leftOut;
            report.lines.push_back("left out: " + std::string(set.folder) + " / " + name + ": " +
                                   why);
        };
        if (first.empty()) {
            // The rest of a measure divided at a repeat has no number of its own to name.
            ++report.leftOut;
            // The path and the label stand in for the name, which would have nothing before its
            // dash.
            report.lines.push_back("left out: " + std::string(set.folder) + " / " + rel + ", " +
                                   score.measures[p.first].label +
                                   ": it starts inside a divided measure");
            continue;
        }
        std::string warnedAt;
        for (int m = p.first; m <= p.last && warnedAt.empty(); ++m)
            if (warned.count(score.measures[m].label)) warnedAt = score.measures[m].label;
        if (!warnedAt.empty()) {
            leaveOut("the importer warned about notes in " + warnedAt);
            continue;
        }
        ImportResult excerpt;
        std::string error;
        if (!CExcerpt::Make(score, p.first, p.last, voices, excerpt, error)) {
            leaveOut(error);
            continue;
        }
        // Build has only made sure that the score has symbols somewhere; an analysis can still be
        // silent in these measures.
        if (set.analysis && excerpt.source.m_Symbols.empty()) {
            leaveOut("no analysis in these measures");
            continue;
        }
        const std::string unfair = Unfair(excerpt, set);
        if (!unfair.empty()) {
            leaveOut(unfair);
            continue;
        }
        CExerciseSource& src = excerpt.source;
        // From here on the excerpt is changed, and everything has to be done before the compile
        // below, since the exercise and its written source are both made from src. The score
        // itself stays as it was for the next set.
        GiveFirstNotes(src);
        // The options fit the kind and stay the teacher's: every line graded with its
        // durations, the analysis only where the student writes one.
        SetOption(src, "all-voices", 1);
        SetOption(src, "pitch", 1);
        SetOption(src, "rhythm", 1);
        SetOption(src, "rhythm-level", set.analysis ? 0 : 1);
        SetOption(src, "analysis", set.analysis ? 1 : 0);
        SetOption(src, "cadential64", 1);
        SetOption(src, "editable", 0);
        if (!set.analysis) {
            // The symbols go only now, from the excerpt alone. The phrases were cut with the
            // score's symbols still there, so a melody too can end at a cadence of the analysis.
            src.m_Symbols.clear();
            src.m_nAnalysisMeasures = 0;
        }
        SourceMeasureItem title;
        title.kind = SourceMeasureItem::Text;
        title.measure = 0;
        // Only the title gets the plain hyphen; the file name and the source keep the en dash.
        // TitleText has to run before the conversion, as it looks for the dash by its UTF-8 bytes.
        title.text = Utf8ToAnsi(TitleText(set, name));
        title.encl = 1;
        title.autoLoc = false;
        title.loc = {4, -64};
        src.m_Items.insert(src.m_Items.begin(), title);
        CompileResult c = CExerciseCompiler::CompileExercise(src);
        if (!c.ok) {
            leaveOut(c.errors.empty() ? "it does not compile" : c.errors.front().message);
            continue;
        }
        Excerpt e;
        e.name = name;
        // The level is measured on the compiled exercise, so it fits what the student opens. It
        // has to be read before the next line moves the bytes away.
        e.level = CDifficulty::LevelOfExercise(c.bytes, set.kind);
        e.bytes = std::move(c.bytes);
        // How the notes were cut, as a teacher would do it again.
        const std::string command =
            "Cut as: lorvane import " + rel +
            (score.source.m_Symbols.empty() ? "" : " --analysis analysis.txt") + " --measures " +
            first + "-" + (lastNumber.empty() ? first : lastNumber) + " --voices " +
            VoicesWord(voices);
        e.source =
            CSourceWriter::Write(src, name + ", " + set.what + ".\n" + credit + "\n" + command);
        out.push_back(std::move(e));
    }
    return out;
}

// Rebuilds the library from nothing. A score that cannot be imported is noted and passed over; a
// corpus that cannot be walked or a file that cannot be written ends the build with false and the
// reason in error. After a failed write the excerpts written so far remain, without a new report
// or credits.
bool CRealMusicLibrary::Build(const std::string& corpus, const std::string& out,
                              RealMusicReport& report, std::string& error) {
    std::vector<fs::path> scores;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(corpus, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().filename() == "score.mxl")
            scores.push_back(it->path());
    // This return comes before the old library is removed, so a wrong corpus path leaves the last
    // build in place.
    if (ec) {
        error = corpus + ": " + ec.message();
        return false;
    }
    // Directories are walked in no fixed order. Sorting keeps the report and the numbers given to
    // equal names the same from run to run.
    std::sort(scores.begin(), scores.end());
    const fs::path root = fs::path(out) / kFolder;
    // Clears only the library's own folder, so that excerpts no longer cut do not linger. The
    // report and the credits lie beside it in out and are overwritten at the end.
    fs::remove_all(root, ec);
    std::map<std::string, int> used;  // names already written in a level folder
    std::vector<std::string> works;   // the credits, one line a work excerpts were cut from
    for (const fs::path& path : scores) {
        ++report.scores;
        // The generic form has forward slashes on every platform, which the test for "lieder/"
        // below relies on.
        const std::string rel = fs::relative(path, corpus).generic_string();
        const fs::path analysis = path.parent_path() / "analysis.txt";
        const bool analysed = fs::exists(analysis);
        // The score comes in through the import's one door, whole; its excerpts are cut from
        // what came in.
        CImportOutcome o = ImportScore({path.string(), analysed ? analysis.string() : "", {}, {}});
        if (!o.Made()) {
            ++report.refused;
            report.lines.push_back(
                "refused: " + rel + ": " +
                (o.errors.empty() ? "not a score" : ImportErrorText(o, o.errors.front())));
            continue;
        }
        // The outcome's parts are moved into the form that CutScore and the phrase cutter take, so
        // o must not be read for them after this.
        ImportResult r;
        r.ok = true;
        r.source = std::move(o.source);
        r.measures = std::move(o.printed);
        r.warnings = std::move(o.warnings);
        std::string analyst;
        if (analysed) {
            std::vector<uint8_t> text;
            if (ReadWholeFile(analysis.string(), text, nullptr)) {
                const std::string t(text.begin(), text.end());
                const size_t a = t.find("Analyst:");
                // "Analyst:" and the space after it make 9 characters. In "Analyst: abc" with the
                // line break at 12, the name is 12 - 0 - 9 = 3 long. Without a line break the rest
                // of the text is taken.
                if (a != std::string::npos) analyst = t.substr(a + 9, t.find('\n', a) - a - 9);
            }
        }
        const bool lied = rel.rfind("lieder/", 0) == 0;
        std::string credit = std::string("From ") + rel + " of the When in Rome corpus" +
                             (lied ? " (score: OpenScore Lieder, CC0 1.0)" : " (CC BY-SA 4.0)") +
                             ".";
        if (!analyst.empty()) credit += "\nAnalysis by " + analyst + " (CC BY-SA 4.0).";
        const int before = report.excerpts;
        for (const RealMusicSet& set : Sets()) {
            if (set.analysis && r.source.m_Symbols.empty()) continue;
            for (Excerpt& e : CutScore(r, rel, set, credit, report)) {
                const fs::path dir = root / set.folder / (LevelFolder(set, e.level) + ".lvq");
                std::string name = e.name;
                const std::string key = (dir / name).string();
                // Names are counted per level folder, so the same name in another set or level
                // gets no number. The second of its kind becomes "... (2)", for the exercise and
                // its source alike, while the title inside the score stays without it.
                if (int n = ++used[key]; n > 1) name += " (" + std::to_string(n) + ")";
                fs::create_directories(dir, ec);
                std::string why;
                const std::vector<uint8_t> src(e.source.begin(), e.source.end());
                if (!WriteFileAtomic((dir / (name + ".lvq")).string(), e.bytes, &why) ||
                    !WriteFileAtomic((dir / (name + ".lvs")).string(), src, &why)) {
                    error = why;
                    return false;
                }
                ++report.excerpts;
            }
        }
        // Only a work that gave at least one excerpt in some set is credited.
        if (report.excerpts > before) {
            // "Schubert, Die Sterne": the name of an excerpt without its measures.
            std::string work = ExcerptName(rel, "1", "1");
            // Measure 1 is a filler: equal first and last numbers give the ending ", m. 1", which
            // is cut off here. The search runs from the back, so the same letters within a title
            // do no harm.
            work = work.substr(0, work.rfind(", m. "));
            works.push_back(
                "- " + work + " (" + rel + "): " +
                (lied ? "score OpenScore Lieder, CC0 1.0" : "score and analysis CC BY-SA 4.0") +
                (analyst.empty() ? std::string() : "; analysis by " + analyst + ", CC BY-SA 4.0"));
        }
    }
    const std::string text = report.Text();
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::string credits = CreditsText(works);
    const std::vector<uint8_t> creditBytes(credits.begin(), credits.end());
    // Makes out as well, as the parent of root, which matters when no excerpt was written and no
    // folder exists yet.
    fs::create_directories(root, ec);
    return WriteFileAtomic((fs::path(out) / kReportFile).string(), bytes, &error) &&
           WriteFileAtomic((fs::path(out) / kCreditsFile).string(), creditBytes, &error);
}
