// The analysis comparison on symbols parsed from their texts by the analysis module.
#include <gtest/gtest.h>

#include "analysis/HarmonyParser.h"
#include "tests/evaluate/EvalScore.h"

namespace {

// Adds a symbol parsed from a text at a time of a measure.
void Add(CTestScore& score, int measure, int time, const std::string& text) {
    std::unique_ptr<CHarmony> h = MakeHarmony(text);
    ASSERT_TRUE(h);
    h->m_nAbsTime = time;
    h->m_pOwner = score.Measure(measure)->m_pHarmonyTrack.get();
    score.Measure(measure)->m_pHarmonyTrack->InsertByTime(h.release());
}

struct Options {
    int rootCase = 0, pivots = 0, checkKeys = 0, cadential = 1;
};

// Compares exercise and answer texts, one symbol per half measure in one measure.
CEvaluator Compare(const std::vector<std::string>& exercise, const std::vector<std::string>& answer,
                   Options o = {}) {
    CTestScore ex(1), st(1);
    for (size_t i = 0; i < exercise.size(); ++i) Add(ex, 0, static_cast<int>(i) * 960, exercise[i]);
    for (size_t i = 0; i < answer.size(); ++i) Add(st, 0, static_cast<int>(i) * 960, answer[i]);
    CEvaluator ev;
    ev.m_bPitch = ev.m_bRhythm = 0;
    ev.m_bRootCase = o.rootCase;
    ev.m_bPivots = o.pivots;
    ev.m_bCheckKeys = o.checkKeys;
    ev.m_bCadential64 = o.cadential;
    ev.Evaluate(ex.Doc(), st.Doc());
    return ev;
}

TEST(ParsedSymbols, Table) {
    struct Case {
        std::vector<std::string> exercise, answer;
        Options options;
        int root, inversion, key;
    } cases[] = {
        {{"V"}, {"V53"}, {}, 0, 0, 0},
        {{"V65"}, {"V653"}, {}, 0, 0, 0},
        {{"V7"}, {"V"}, {}, 0, 1, 0},
        {{"ii6"}, {"II6"}, {}, 0, 0, 0},
        {{"ii6"}, {"II6"}, {1}, 1, 0, 0},
        {{"V7/V"}, {"V7/IV"}, {}, 1, 0, 0},
        {{"I64", "V"}, {"V64", "53"}, {}, 0, 0, 0},
        {{"I64", "V"}, {"V64", "53"}, {0, 0, 0, 0}, 1, 0, 0},
        // With case required, the resolution written as figures only is still the major V.
        {{"I64", "V"}, {"V64", "53"}, {1}, 0, 0, 0},
        {{"V64", "53"}, {"I64", "V"}, {1}, 0, 0, 0},
        {{"I64", "V"}, {"I64", "v"}, {1}, 1, 0, 0},
        {{"C:IPF:V"}, {"C:I"}, {}, 0, 0, 0},
        {{"C:IPF:V"}, {"C:I"}, {0, 1}, 1, 0, 0},
        {{"C:viPG:ii"}, {"C:IPG:ii"}, {}, 0, 0, 0},
        {{"C:V"}, {"a:V"}, {0, 0, 1}, 0, 0, 0},
        {{"C:viPG:ii"}, {"a:viPD:ii"}, {0, 0, 1}, 0, 0, 1},
        {{"C:viPG:ii"}, {"a:viPG:ii"}, {0, 0, 1}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CEvaluator ev = Compare(c.exercise, c.answer, c.options);
        const std::string what = c.exercise[0] + " / " + c.answer[0];
        EXPECT_EQ(ev.m_nErrors[ErrorRoot], c.root) << what;
        EXPECT_EQ(ev.m_nErrors[ErrorInversion], c.inversion) << what;
        EXPECT_EQ(ev.m_nErrors[ErrorKey], c.key) << what;
    }
}

}  // namespace
