// lorvane play: runs the playback engine on a manual clock into the built-in
// synthesizer and writes the sound as a WAV file, optionally listing every message.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "midi/GlobalPlayer.h"
#include "midi/ManualClock.h"
#include "midi/PlaybackRecorder.h"
#include "midi/ScorePlay.h"
#include "notation/FileIO.h"
#include "notation/MusicDoc.h"
#include "platform/FluidRenderer.h"
#include "platform/RecordingPort.h"
#include "tools/Commands.h"
#include "tools/ToolSupport.h"

namespace {
// The usage: on standard error after a wrong use (exit 1), on standard output when asked for
// with --help (exit 0).
int PlayUsage(std::FILE* out = stderr) {
    std::fprintf(
        out,
        "usage: lorvane play FILE.lvq [--answer ANSWER.lvz] [--measures A-B] [--click]"
        " [--countoff N] [--events] -o OUT.wav|OUT.mid\n"
        "A .mid output is a type-1 Standard MIDI File of exactly what the player sends: a\n"
        "tempo track, one track per staff and, with --click or --countoff, a click track.\n");
    // The stream also decides the exit code, so callers can return this result directly.
    return out == stderr ? 1 : 0;
}

// A number of the options: digits only (the tool's one rule for numbers).
bool ParseInt(const std::string& s, int& v) {
    // The limits 0 and 1000000 fit in an int, so the cast loses nothing. On a failure v keeps its
    // former value.
    unsigned long long n = 0;
    if (!ReadWholeNumber(s, 0, 1000000, n)) return false;
    v = static_cast<int>(n);
    return true;
}
}  // namespace

// Goes through four stages: read the options, load the scores, play them on the manual clock into
// a recording, and write that recording out. A failure at any stage ends the command with 1.
int RunPlay(const CommandArgs& args) {
    if (AsksForHelp(args)) return PlayUsage(stdout);
    std::string exercise, answer, out;
    // Measures are counted from 1 here. Without --measures, last stays -1 and is handed on like
    // that.
    int first = 1, last = -1, countoff = 0;
    bool click = false, events = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that lacks its value matches none of the branches asking for one and, as it
        // starts with a dash, ends in the usage message.
        bool more = i + 1 < args.size();
        if (a == "--answer" && more) {
            answer = args[++i];
        } else if (a == "--measures" && more) {
            std::string r = args[++i];
            // "3-7" splits at the first dash into first 3 and last 7. A value without a dash, a
            // start of 0 or a reversed range such as "7-3" brings up the usage.
            size_t dash = r.find('-');
            if (dash == std::string::npos || !ParseInt(r.substr(0, dash), first) ||
                !ParseInt(r.substr(dash + 1), last) || first < 1 || last < first)
                return PlayUsage();
        } else if (a == "--click") {
            click = true;
        } else if (a == "--countoff" && more) {
            if (!ParseInt(args[++i], countoff) || countoff < 0 || countoff > 255)
                return PlayUsage();
        } else if (a == "--events") {
            events = true;
        } else if (a == "-o" && more) {
            out = args[++i];
            if (!AcceptsOutputName("play", out)) return 1;
        } else if (!a.empty() && a[0] != '-' && exercise.empty()) {
            // Taken once; a second bare name falls through to the usage.
            exercise = a;
        } else {
            return PlayUsage();
        }
    }
    // An output file may be left out when --events is given, since the listing is then the result.
    if (exercise.empty() || (out.empty() && !events)) return PlayUsage();
    // Tested before any file is opened, so that a mistyped -o cannot replace the exercise or the
    // answer.
    if (WritesOverInput("play", out, {exercise, answer})) return 1;

    // The clock comes first because the MIDI system and the player are given its address; locals
    // are destroyed in reverse order, so it outlives both.
    CManualClock clock;
    CRecordingMidiSystem midi(&clock);
    CGlobalPlayer player(&midi, &clock);
    player.m_nOutputPort = 0;
    player.m_bClickTrack = click ? 1 : 0;
    // A count of 0 leaves the countoff off, the same as not giving the option.
    player.m_bCountoff = countoff > 0 ? 1 : 0;
    player.m_nCountoffMeasures = countoff;

    CMusicDoc score(nullptr, &player);
    CEvaluator options;
    std::string error, detail;
    size_t trailing = 0;
    if (!ReadExerciseFile(exercise, score, options, &error, &detail, &trailing))
        return ReportUnreadable(error, detail, exercise);
    PrintReadWarning(TrailingDataWarning(exercise, trailing, "exercise"));
    CMusicDoc answerScore(nullptr, &player);
    // The exercise is read even when an answer is given; the answer then just takes its place as
    // the score to be played.
    CMusicDoc* played = &score;
    if (!answer.empty()) {
        std::string path;
        if (!ReadStateFile(answer, path, answerScore, &error, &detail, &trailing))
            return ReportUnreadable(error, detail, answer);
        PrintReadWarning(TrailingDataWarning(answer, trailing, "state"));
        played = &answerScore;
    }
    played->RecalcLayout();
    if (played->GetMeasureCount() == 0) {
        std::fprintf(stderr, "lorvane: the score has no measures\n");
        return 1;
    }

    // A MIDI file records what the engine sends through its tap; a WAV file renders it.
    std::string ext = std::filesystem::path(out).extension().string();
    // Lets "OUT.MID" count as a MIDI file. The cast to unsigned char is needed because tolower is
    // undefined for negative char values other than EOF.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool midiFile = ext == ".mid" || ext == ".midi";
    CPlaybackRecorder recorder;
    // Has to be attached before PlayScore, or messages sent at the start would be absent from the
    // file.
    if (midiFile) player.m_pTap = &recorder;

    CScorePlay& sp = CScorePlay::Of(*played, &player);
    // The start turns zero-based while last is passed unchanged: "3-7" becomes 2 and 7. MidiFile
    // below gets the same pair, and the two calls must agree.
    sp.PlayScore(first - 1, last);
    if (!player.m_bPlaying) {
        std::fprintf(stderr, "lorvane: the playback did not start\n");
        return 1;
    }
    // Time moves by the manual clock, so the piece need not be waited for in real time. The
    // messages are fetched after the clock is idle and the feeder is joined, not before.
    clock.RunUntilIdle();
    player.JoinFeeder();

    std::vector<CRecordedMessage> messages = midi.m_Recording.Messages();
    if (events) {
        for (const CRecordedMessage& m : messages) {
            // The marker is the recording's own entry, so it is left out of the listing. The other
            // messages are packed with the lowest byte first: 0x643C90 prints as 144 60 100.
            if (m.message == kResetMarker) continue;
            std::printf("%.3f %u %u %u\n", m.ms, m.message & 0xFF, (m.message >> 8) & 0xFF,
                        (m.message >> 16) & 0xFF);
        }
    }
    // With --events alone the work ends here and no synthesizer is loaded.
    if (out.empty()) return 0;
    if (midiFile) {
        // The recorder is declared after the player and so destroyed before it; the player lets go
        // of it once the playback is over.
        player.m_pTap = nullptr;
        // The title comes from the exercise's name even when an answer was played:
        // "songs/Waltz.lvq" gives "Waltz".
        const std::string title = std::filesystem::path(exercise).stem().string();
        std::string error;
        if (!WriteFileAtomic(out, recorder.MidiFile(*played, first - 1, last, player, title),
                             &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    CFluidRenderer renderer;
    CMidiResult r = renderer.Load();
    if (!r.Ok()) {
        std::fprintf(stderr, "%s\n", r.strText.c_str());
        return 1;
    }
    // The sample rate is asked of the renderer that made the samples, so the file's rate matches
    // them.
    r = WriteWavFile(out, renderer.Render(messages, 1000), renderer.SampleRate());
    if (!r.Ok()) {
        std::fprintf(stderr, "%s\n", r.strText.c_str());
        return 1;
    }
    return 0;
}
