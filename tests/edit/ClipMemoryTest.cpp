// Running out of memory at any point of a copy or a paste: the score, the clipboard and
// the action record stay as they were, a message says why, and nothing leaks (the suite
// also runs under AddressSanitizer).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "edit/ClipPayload.h"
#include "tests/edit/ClipFixture.h"

namespace {
// Counts allocations down while armed; the allocation that reaches zero fails.
long g_nFailIn = 0;

// Zero means disarmed. The counter stays at zero after the throw, so each arming fails one
// allocation and the clean-up that follows can allocate again. A counter still above zero tells
// the tests that the failing point was never reached.
void* Allocate(std::size_t n) {
    if (g_nFailIn > 0 && --g_nFailIn == 0) throw std::bad_alloc();
    // malloc may return null for a size of zero, which would look like a failure, so one byte is
    // asked for instead.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

using ClipMemory = ClipTest;

// A paste that pushes notes over the barline on three staffs, adds staffs to existing and to
// appended measures, and appends a measure.
void BuildScore(CMusicDoc& score) {
    // Four quarters fill a measure on both staffs, so each pasted note pushes another one over the
    // barline.
    CMeasure* m0 = ClipTest::AddQuarters(score, {0, -1, -2, -3}, 2);
    for (int pos : {-4, -5, -6, -7}) AddTestNote(m0, 1, 0, NoteValue::Quarter, pos);
    CMeasure* m1 = ClipTest::AddQuarters(score, {-4});
    // The F pushed in here becomes F-sharp, so taking the paste back must also restore its pitch.
    m1->GetStaff(0)->m_Key.m_nKey = KeySignature::Sharps(2);
}

std::vector<uint8_t> Payload() {
    CClipSet set(true);
    set.m_Clips.push_back(std::make_unique<CTrackClip>());
    // One list per staff from the cursor down. The third has no staff in either measure, and its
    // nine quarters need 4 + 4 + 1, hence a third measure.
    const std::vector<std::vector<int>> lists = {{-2, -4}, {-1}, std::vector<int>(9, 0)};
    for (const auto& l : lists) {
        auto* list = new CTrackList;
        set.m_Clips[0]->m_Objects.push_back(list);
        int t = 0;
        for (int pos : l) {
            auto* n = new CNote(nullptr, t, NoteValue::Quarter, pos, 0);
            n->ComputeDuration();
            n->RestorePitch(KeySignature::None);
            list->AddTail(n);
            t += 480;
        }
    }
    return WriteClipPayload(set);
}

// Exactly one message counts, so a failure that is reported twice does not pass.
bool IsOneOf(const std::vector<std::string>& texts, std::initializer_list<const char*> allowed) {
    if (texts.size() != 1) return false;
    for (const char* a : allowed)
        if (texts[0] == a) return true;
    return false;
}
}  // namespace

// These replacements serve the whole test program, gtest and the standard library included, so the
// counter may be armed only around the call under test. Every form of delete must free what malloc
// gave.
void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

TEST_F(ClipMemory, EveryFailedAllocationOfAPasteLeavesTheScoreAsItWas) {
    const std::vector<uint8_t> payload = Payload();
    bool completed = false;
    int failures = 0;
    // Fails the first allocation, then the second, and so on until a paste gets through. If a
    // paste made 150 allocations, round 151 would end with the counter at 1.
    for (long n = 1; !completed; ++n) {
        CMusicDoc score;
        BuildScore(score);
        m_Clipboard.SetData(payload);
        score.m_nClipFormat = RegisterClipFormat();
        Place(score, 0, 0, 0, 0);
        const auto before = DumpScore(score);
        m_Prompts.m_Texts.clear();

        // Created before arming, so that only allocations of the paste itself are counted.
        CEditAction action(kActPaste, &score.m_Cursor);
        g_nFailIn = n;
        const int changes = DoClipboardAction(score, action);
        completed = g_nFailIn > 0;
        // Disarmed before the checks, because they allocate too.
        g_nFailIn = 0;
        if (completed) {
            EXPECT_EQ(changes, 2);
            EXPECT_EQ(score.GetMeasureCount(), 3);
            EXPECT_EQ(score.GetMeasure(1)->GetSize(), 3);
            break;
        }
        ++failures;
        SCOPED_TRACE("allocation " + std::to_string(n));
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(DumpScore(score), before);
        EXPECT_TRUE(action.m_Snapshots.empty());
        EXPECT_TRUE(action.m_Changed.empty());
        EXPECT_TRUE(action.m_Added.empty());
        EXPECT_TRUE(action.m_Relayout.empty());
        EXPECT_TRUE(
            IsOneOf(m_Prompts.m_Texts, {kGenericMemoryError, kClipOpenError, kClipPasteError}))
            << (m_Prompts.m_Texts.empty() ? "no message" : m_Prompts.m_Texts[0]);
        if (HasFailure()) break;
    }
    // Guards against a loop that proves nothing: if allocations were not counted, the first round
    // would already complete with no failures.
    EXPECT_GT(failures, 100);
}

TEST_F(ClipMemory, EveryFailedAllocationOfACopyLeavesTheClipboardAsItWas) {
    CMusicDoc score;
    BuildScore(score);
    Place(score, 0, 0, 0, 0);
    score.m_Cursor.m_rcSelect = CRect{0, 0, 1000, 1000};
    const auto before = DumpScore(score);
    bool completed = false;
    for (long n = 1; !completed; ++n) {
        // A single known byte, put back each round, shows whether a failed copy touched the
        // clipboard.
        m_Clipboard.SetData({9});
        m_Prompts.m_Texts.clear();
        CEditAction action(kActCopy, &score.m_Cursor);
        g_nFailIn = n;
        DoClipboardAction(score, action);
        completed = g_nFailIn > 0;
        g_nFailIn = 0;
        EXPECT_EQ(DumpScore(score), before);
        EXPECT_TRUE(action.m_Snapshots.empty());
        // A completed copy has replaced the marker byte, so the checks below hold for failed
        // rounds only.
        if (completed) break;
        SCOPED_TRACE("allocation " + std::to_string(n));
        EXPECT_EQ(m_Clipboard.m_Bytes, std::vector<uint8_t>{9});
        // A clipboard that cannot take the data fails silently.
        EXPECT_TRUE(m_Prompts.m_Texts.empty() ||
                    IsOneOf(m_Prompts.m_Texts, {kGenericMemoryError, kClipWriteError}));
        if (HasFailure()) break;
    }
    EXPECT_GT(m_Clipboard.m_Bytes.size(), 1u);
}
