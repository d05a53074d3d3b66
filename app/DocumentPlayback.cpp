// CDocumentPlayback: which measures the playback commands play and the tonic sounds.
#include "app/DocumentPlayback.h"

#include <algorithm>
#include <memory>
#include <new>

#include "analysis/KeyTables.h"
#include "app/CommandTable.h"
#include "app/CompareMeasures.h"
#include "app/HearingAids.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "midi/GlobalPlayer.h"
#include "midi/Play.h"
#include "midi/ScorePlay.h"
#include "midi/TonicPitchPlayer.h"
#include "notation/Clef.h"
#include "notation/Dialogs.h"
#include "notation/EditAction.h"
#include "notation/Measure.h"
#include "notation/Prompts.h"
#include "notation/Staff.h"

namespace {}  // namespace

// This list must match the cases of Run: an id missing here never reaches its case, and one listed
// only here is reported as handled without playing anything.
bool CDocumentPlayback::Handles(int id) {
    switch (id) {
        case ID_PLAY_DOCUMENT:
        case ID_PLAY_RANGE:
        case ID_PLAY_MEASURE:
        case ID_STOP:
        case ID_PLAY_YOUR_DOCUMENT:
        case ID_PLAY_YOUR_RANGE:
        case ID_PLAY_YOUR_MEASURE:
        case ID_PLAY_TONIC_TRIAD:
        case ID_PLAY_TONIC_PITCHES:
        case ID_COMPARE_MEASURE:
        case ID_COMPARE_ALL:
        case ID_PLAY_VOICE:
        case ID_PLAY_CADENCE:
            return true;
        default:
            return false;
    }
}

// False means only that the command is none of these. A playback command counts as handled even
// when there is no player or nothing to play, so the caller need not look for another handler.
bool CDocumentPlayback::Run(int id) {
    if (!Handles(id)) return false;
    CGlobalPlayer* player = m_Doc.m_pPlayer;
    if (!player) return true;
    // Opening the output waits while the built-in synthesizer still loads its sounds.
    m_Doc.Host().RunPlayback([&] {
        CMusicDoc& exercise = *m_Doc.m_pExercise;
        CMusicDoc& answer = *m_Doc.m_pAnswer;
        // Every hearing of the exercise before its evaluation counts for the practice history.
        if (!m_Doc.m_bEvaluated &&
            (id == ID_PLAY_DOCUMENT || id == ID_PLAY_RANGE || id == ID_PLAY_MEASURE ||
             id == ID_PLAY_VOICE || id == ID_PLAY_CADENCE))
            ++m_Doc.m_nHearings;
        switch (id) {
            case ID_PLAY_DOCUMENT:
                // The cadence goes first only before the evaluation. The score made with true is
                // played instead of the exercise's own, hence the break; when no such score can be
                // made, PlayAid returns false and the exercise plays by itself.
                if (m_Doc.m_pApp && m_Doc.m_pApp->m_bCadenceFirst && !m_Doc.m_bEvaluated &&
                    PlayAid(MakeCadenceScore(exercise, true, player),
                            "Cadence Before the Exercise"))
                    break;
                CScorePlay::Of(exercise, player).PlayScore(0, -1);
                break;
            case ID_PLAY_VOICE: {
                const CEditCursor& c = answer.m_Cursor;
                if (c.m_pMeasure && c.m_pStaff)
                    PlayAid(MakeVoiceScore(exercise, c.m_pStaff->m_nNum, answer.m_nCurrentLayer,
                                           player),
                            "Play Voice");
                break;
            }
            case ID_PLAY_CADENCE:
                PlayAid(MakeCadenceScore(exercise, false, player), "Play Cadence");
                break;
            case ID_PLAY_RANGE:
                PlayRange(false);
                break;
            case ID_PLAY_MEASURE:
                PlayMeasure(exercise);
                break;
            case ID_STOP:
                CScorePlay::Of(exercise, player).Stop();
                if (m_Doc.m_pCompare && m_Doc.m_pCompare->score) m_Doc.m_pCompare->score->Stop();
                if (m_Doc.m_pAidScore) m_Doc.m_pAidScore->Stop();
                break;
            case ID_COMPARE_MEASURE:
                if (const CMeasure* m = answer.m_Cursor.m_pMeasure) Compare(m->m_nNum, m->m_nNum);
                break;
            case ID_COMPARE_ALL:
                // The shorter score sets the end: 8 and 10 measures give 0 to 7. If either is
                // empty the end is -1, MakeCompareScore refuses the range and nothing plays.
                Compare(0, std::min(answer.GetMeasureCount(), exercise.GetMeasureCount()) - 1);
                break;
            case ID_PLAY_YOUR_DOCUMENT:
                CScorePlay::Of(answer, player).PlayScore(0, -1);
                break;
            case ID_PLAY_YOUR_RANGE:
                PlayRange(true);
                break;
            case ID_PLAY_YOUR_MEASURE:
                PlayMeasure(answer);
                break;
            case ID_PLAY_TONIC_TRIAD:
                PlayTonicTriad();
                break;
            case ID_PLAY_TONIC_PITCHES:
                PlayTonicPitches();
                break;
            default:
                break;
        }
    });
    return true;
}

// The count-off before the music counts as playing too.
bool CDocumentPlayback::IsPlaying() const {
    const CGlobalPlayer* player = m_Doc.m_pPlayer;
    return player && (player->m_bPlaying.load(std::memory_order_acquire) ||
                      player->m_bCountoffPlaying.load(std::memory_order_acquire));
}

// Writes tick and exercise only when it returns true. The tick is in the time of the answer or the
// exercise, even while a comparison made of copies is what plays.
bool CDocumentPlayback::PlayheadTime(double* tick, bool* exercise) const {
    CGlobalPlayer* player = m_Doc.m_pPlayer;
    if (!IsPlaying() || !player->Timer()) return false;
    const CScorePlay* active = player->m_pActivePlayer.load(std::memory_order_acquire);
    if (!active) return false;
    // A comparison plays copies: its playhead stands in the measure it copies, in the answer
    // or the exercise, so that the notes sounding are drawn as they sound (none in a pause).
    const CCompareScore* compare = m_Doc.m_pCompare.get();
    if (compare && compare->score && active->m_pScore == compare->score.get()) {
        const double at = active->PlayheadTick(player->Timer()->NowMs());
        const CMusicDoc& played = *compare->score;
        // Searching back from the end finds the last measure that has started. With starts at 0,
        // 1920 and 2400, a time of 2500 lies 100 into the third measure; if its original starts at
        // 7680, the playhead stands at 7780.
        for (int i = played.GetMeasureCount() - 1; i >= 0; --i) {
            const CMeasure* m = played.GetMeasure(i);
            if (at < m->m_nAbsTime) continue;
            const CCompareScore::Part& part = compare->parts[static_cast<size_t>(i)];
            const CMusicDoc& original = part.student ? *m_Doc.m_pAnswer : *m_Doc.m_pExercise;
            if (part.measure < 0 || part.measure >= original.GetMeasureCount()) return false;
            *tick = original.GetMeasure(part.measure)->m_nAbsTime + (at - m->m_nAbsTime);
            *exercise = !part.student;
            return true;
        }
        return false;
    }
    const bool isExercise = active->m_pScore == m_Doc.m_pExercise.get();
    // An aid score, such as a single voice or the cadence, is neither of the two, so it shows no
    // playhead.
    if (!isExercise && active->m_pScore != m_Doc.m_pAnswer.get()) return false;
    *tick = active->PlayheadTick(player->Timer()->NowMs());
    *exercise = isExercise;
    return true;
}

// Gives notes only after an evaluation and while the comparison itself is the active score; once
// it stops or another score plays, the list is empty.
std::vector<const CNote*> CDocumentPlayback::ComparedDifferences() const {
    std::vector<const CNote*> out;
    const CCompareScore* compare = m_Doc.m_pCompare.get();
    if (!compare || !compare->score || !m_Doc.m_bEvaluated || !IsPlaying()) return out;
    const CGlobalPlayer* player = m_Doc.m_pPlayer;
    const CScorePlay* active = player->m_pActivePlayer.load(std::memory_order_acquire);
    if (!active || active->m_pScore != compare->score.get()) return out;
    int last = -1;
    for (const CCompareScore::Part& part : compare->parts) {
        // A measure stands in the parts twice with a pause between, and DifferingNotes already
        // covers both scores, so the second is skipped: 2, -1, 2 asks once. This works because the
        // pause leaves last as it is.
        if (part.measure < 0 || part.measure == last) continue;
        last = part.measure;
        const std::vector<const CNote*> notes = DifferingNotes(m_Doc.m_Evaluator, part.measure);
        out.insert(out.end(), notes.begin(), notes.end());
    }
    return out;
}

// PlayAid and Compare call this before they replace the score the document holds, since the old
// one may still be sounding when it is destroyed.
void CDocumentPlayback::StopAll() {
    if (!m_Doc.m_pPlayer) return;
    m_Doc.m_pExercise->Stop();
    m_Doc.m_pAnswer->Stop();
    if (m_Doc.m_pCompare && m_Doc.m_pCompare->score) m_Doc.m_pCompare->score->Stop();
    if (m_Doc.m_pAidScore) m_Doc.m_pAidScore->Stop();
}

void CDocumentPlayback::CompareMeasure(int measure) {
    if (!m_Doc.m_bEvaluated || !m_Doc.m_pPlayer || measure < 0) return;
    m_Doc.Host().RunPlayback([&] { Compare(measure, measure); });
}

// A null score changes nothing: what is playing goes on and no hint is counted.
bool CDocumentPlayback::PlayAid(std::unique_ptr<CMusicDoc> score, const char* name) {
    if (!score) return false;
    StopAll();
    m_Doc.m_pAidScore = std::move(score);
    if (!m_Doc.m_bEvaluated) ++m_Doc.m_HintsUsed[name];
    CScorePlay::Of(*m_Doc.m_pAidScore, m_Doc.m_pPlayer).PlayScore(0, -1);
    return true;
}

void CDocumentPlayback::Compare(int first, int last) {
    StopAll();
    // The score that played before goes only once nothing of it plays.
    auto compare = std::make_unique<CCompareScore>(
        MakeCompareScore(*m_Doc.m_pAnswer, *m_Doc.m_pExercise, first, last, m_Doc.m_pPlayer));
    // The old comparison is dropped even when the new one could not be built, so that none is left
    // for PlayheadTime to match.
    m_Doc.m_pCompare.reset();
    if (!compare->score) return;
    m_Doc.m_pCompare = std::move(compare);
    CScorePlay::Of(*m_Doc.m_pCompare->score, m_Doc.m_pPlayer).PlayScore(0, -1);
}

// Falls back to treble when there is no measure, staff or clef to read, and for a percussion clef,
// whose lines stand for no pitches to show a tonic on.
int CDocumentPlayback::TonicClef(const CMusicDoc& answer) {
    if (answer.GetMeasureCount() == 0) return Clef::Treble;
    const CMeasure* m = answer.GetMeasure(0);
    const CStaff* staff = m ? m->GetStaff(0) : nullptr;
    const CClef* clef = staff ? staff->m_ClefTrack.FirstClef() : nullptr;
    if (!clef || clef->m_nClef == Clef::Percussion) return Clef::Treble;
    return clef->m_nClef;
}

void CDocumentPlayback::PlayRange(bool answer) {
    CMusicDoc& played = answer ? *m_Doc.m_pAnswer : *m_Doc.m_pExercise;
    // The range proposed is the selection's measures. Before an evaluation only the answer
    // is selected in, so it gives the range for the exercise too; it collects its targets
    // once to know them.
    CMusicDoc& source = (answer || !m_Doc.m_bEvaluated) ? *m_Doc.m_pAnswer : *m_Doc.m_pExercise;
    CEditCursor& c = source.m_Cursor;
    // Cleared before, so that targets gathered for another action aren't reused, and again after,
    // so that these don't pass for the targets of the next action.
    c.m_bTargetsValid = false;
    c.CollectTargets(kActDeleteNote);
    c.m_bTargetsValid = false;
    // True only for the exercise before an evaluation; its cursor then takes over the measures
    // selected in the answer.
    if (&source != &played) {
        played.m_Cursor.m_nFirstSel = c.m_nFirstSel;
        played.m_Cursor.m_nLastSel = c.m_nLastSel;
    }
    // -1 stands for no selection and becomes the first measure.
    const int first = c.m_nFirstSel == -1 ? 1 : c.m_nFirstSel;
    const std::optional<CPlayRange> range =
        Dialogs().PlayRange(1, played.GetMeasureCount(), first, c.m_nLastSel);
    if (!range) return;
    // The dialog counts measures from 1 and PlayScore's start from 0, so a choice of 3 to 5 is
    // passed as 2 and 5.
    CScorePlay::Of(played, m_Doc.m_pPlayer).PlayScore(range->nStart - 1, range->nEnd);
}

void CDocumentPlayback::PlayMeasure(CMusicDoc& score) {
    CMeasure* measure = score.m_Cursor.m_pMeasure;
    if (!measure) return;
    CMeasurePlay play(measure, &CScorePlay::Of(score, m_Doc.m_pPlayer));
    play.PlayMeasure();
}

// Without a key there is no tonic to sound. The leading :: reaches the free function, which this
// method's own name would otherwise hide.
void CDocumentPlayback::PlayTonicTriad() {
    if (m_Doc.m_nKeyIndex == CKeyTables::kNoKey) return;
    const int length = m_Doc.m_pApp ? m_Doc.m_pApp->m_nTonicLength : kDefaultTonicMs;
    ::PlayTonicTriad(*m_Doc.m_pPlayer, m_Doc.m_nKeyIndex, length, m_Doc.Host().PlaybackWait());
}

void CDocumentPlayback::PlayTonicPitches() {
    if (m_Doc.m_nKeyIndex == CKeyTables::kNoKey) return;
    const int speed = m_Doc.m_pApp ? m_Doc.m_pApp->m_nPitchSpeed : kDefaultTonicMs;
    std::unique_ptr<CTonicPitchPlayer> pitches;
    // Only building the object is guarded; a failure comes before the host shows anything, so
    // there is nothing to hide.
    try {
        pitches = std::make_unique<CTonicPitchPlayer>(m_Doc.m_nKeyIndex, m_Doc.m_nTonicLetter,
                                                      m_Doc.m_nTonicAccidental, m_Doc.m_strKeyName,
                                                      TonicClef(*m_Doc.m_pAnswer), speed);
    } catch (const std::bad_alloc&) {
        Prompts().Message(kTonicPitchesError);
        return;
    }
    CDocumentHost& host = m_Doc.Host();
    // Shown before the first pitch, so that the highlights have something to act on, and hidden
    // once Play returns. The object is local, so the host must not use it after that.
    host.ShowTonicPitches(*pitches);
    pitches->Play(
        *m_Doc.m_pPlayer, [&host](int i) { host.HighlightTonicPitch(i); }, host.PlaybackWait());
    host.HideTonicPitches();
}
