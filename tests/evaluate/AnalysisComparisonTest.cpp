// Analysis comparison: figure groups, roots with case and remembered values, pivot
// chords, keys and cadential six-fours.
#include <gtest/gtest.h>

#include "tests/evaluate/EvalScore.h"

namespace {

// Root codes: lower case 1 to 7, upper case 33 to 39.
constexpr int i_ = 1, ii = 2, iv = 4, v_ = 5, vi = 6;
constexpr int I = 33, II = 34, IV = 36, V = 37;
// Key codes: C major 32, G major 43, D major 44, A minor 0.
constexpr int kC = 32, kG = 43, kD = 44, kAm = 0;

CEvaluator AnalysisEvaluator() {
    CEvaluator ev;
    ev.m_bPitch = 0;
    ev.m_bRhythm = 0;
    ev.m_bAnalysis = 1;
    return ev;
}

// An exercise and an answer of some measures, with symbols added by the test.
struct Pair {
    CTestScore exercise;
    CTestScore answer;
    explicit Pair(int measures = 1) : exercise(measures), answer(measures) {}
    CEvaluator Run(CEvaluator ev) {
        ev.Evaluate(exercise.Doc(), answer.Doc());
        return ev;
    }
};

TEST(FigureGroups, TableMembership) {
    struct Case {
        std::vector<int> a, b;
        bool match;
    } cases[] = {
        {{}, {5, 3}, true},        {{6, 5}, {6, 5, 3}, true}, {{7}, {}, false},
        {{6}, {6, 3}, true},       {{8, 6, 3}, {6}, true},    {{6, 4}, {8, 6, 4}, true},
        {{4, 2}, {2}, true},       {{6, 4, 2}, {4, 2}, true}, {{4, 3}, {6, 4, 3}, true},
        {{7, 5, 3}, {7, 3}, true}, {{6, 4}, {6}, false},      {{8}, {3}, true},
        {{9}, {9}, true},          {{9}, {}, false},          {{6, 5}, {4, 3}, false},
    };
    for (const Case& c : cases) {
        SymbolChord a(V, c.a), b(V, c.b);
        Pair p;
        CHarmony* ex = p.exercise.Symbol(0, 0, a);
        CHarmony* st = p.answer.Symbol(0, 0, b);
        EXPECT_EQ(CEvaluator::FiguresMatch(ex->m_nFigures[0], st->m_nFigures[0]), c.match)
            << c.a.size() << " " << c.b.size();
        CEvaluator ev = p.Run(AnalysisEvaluator());
        EXPECT_EQ(ev.m_nErrors[ErrorInversion], c.match ? 0 : 1);
        EXPECT_EQ(ev.m_nErrors[ErrorRoot], 0);
    }
}

TEST(AnalysisComparison, MissingAnswerSymbolGivesRootAndInversionErrors) {
    Pair p(2);
    CHarmony* first = p.exercise.Symbol(0, 0, {I, {}, -1, kC}, {IV, {}, -1, kG});
    p.exercise.Symbol(1, 480, {V});
    p.answer.Symbol(1, 0, {V});  // at another time: ignored
    CEvaluator ev = AnalysisEvaluator();
    ev.m_bCheckKeys = 1;
    ev = p.Run(ev);
    EXPECT_EQ(ev.m_nErrors[ErrorRoot], 2);
    EXPECT_EQ(ev.m_nErrors[ErrorInversion], 2);
    EXPECT_EQ(ev.m_nErrors[ErrorKey], 0);
    EXPECT_EQ(ev.m_dItems, 4);
    EXPECT_EQ(ev.m_Errors[0].m_pObject, first);
    EXPECT_EQ(ev.m_Errors[0].m_nKind, ErrorRoot);
    EXPECT_EQ(ev.m_Errors[1].m_nKind, ErrorInversion);

    // An answer score without the measure counts as having no symbols there.
    CTestScore shorter(1);
    CEvaluator again = AnalysisEvaluator();
    again.Evaluate(p.exercise.Doc(), shorter.Doc());
    EXPECT_EQ(again.TotalErrors(), 4);
}

TEST(AnalysisComparison, RootCase) {
    for (int rootCase : {0, 1}) {
        Pair p;
        p.exercise.Symbol(0, 0, {II});
        p.answer.Symbol(0, 0, {ii});
        CEvaluator ev = AnalysisEvaluator();
        ev.m_bRootCase = rootCase;
        ev = p.Run(ev);
        EXPECT_EQ(ev.m_nErrors[ErrorRoot], rootCase) << rootCase;
        EXPECT_EQ(ev.m_nErrors[ErrorInversion], 0);
    }
}

TEST(AnalysisComparison, AppliedRootIsRememberedAcrossMeasures) {
    // V/V on both sides; then the exercise writes I and the answer I/V: the exercise's absent
    // applied root is the remembered V, so both agree.
    Pair p(2);
    p.exercise.Symbol(0, 0, {V, {}, V});
    p.answer.Symbol(0, 0, {V, {}, V});
    p.exercise.Symbol(1, 0, {I});
    p.answer.Symbol(1, 0, {I, {}, V});
    EXPECT_EQ(p.Run(AnalysisEvaluator()).TotalErrors(), 0);

    // Without the V/V before, the same pair differs in its applied root.
    Pair q(1);
    q.exercise.Symbol(0, 0, {I});
    q.answer.Symbol(0, 0, {I, {}, V});
    CEvaluator ev = q.Run(AnalysisEvaluator());
    EXPECT_EQ(ev.m_nErrors[ErrorRoot], 1);
}

TEST(AnalysisComparison, SymbolWithoutNumeralTakesTheLastRootOfItsSide) {
    Pair p(1);
    p.exercise.Symbol(0, 0, {IV});
    p.answer.Symbol(0, 0, {IV});
    p.exercise.Symbol(0, 960, {IV, {6}});
    p.answer.Symbol(0, 960, {-1, {6}});
    EXPECT_EQ(p.Run(AnalysisEvaluator()).TotalErrors(), 0);
}

TEST(Pivots, ExercisePivotAgainstPlainFirstFunction) {
    for (int pivots : {0, 1}) {
        Pair p;
        p.exercise.Symbol(0, 0, {I}, {IV});
        p.answer.Symbol(0, 0, {I});
        CEvaluator ev = AnalysisEvaluator();
        ev.m_bPivots = pivots;
        ev = p.Run(ev);
        EXPECT_EQ(ev.m_nErrors[ErrorRoot], pivots) << pivots;
        EXPECT_EQ(ev.m_nErrors[ErrorInversion], 0);
    }
}

TEST(Pivots, AbsentSecondChordIsFilledFromTheStudentsRememberedValues) {
    // Both write the pivot I / IV in the first measure; in the second the student writes a
    // plain I against the same pivot: his remembered second chord is IV.
    Pair p(2);
    p.exercise.Symbol(0, 0, {I}, {IV});
    p.answer.Symbol(0, 0, {I}, {IV});
    p.exercise.Symbol(1, 0, {I}, {IV});
    p.answer.Symbol(1, 0, {I});
    CEvaluator ev = AnalysisEvaluator();
    ev.m_bPivots = 1;
    EXPECT_EQ(p.Run(ev).TotalErrors(), 0);
}

TEST(Pivots, EitherFunctionSufficesWhenPivotsAreNotRequired) {
    // The student names the old-key function wrongly and the new-key one rightly.
    for (int pivots : {0, 1}) {
        Pair p;
        p.exercise.Symbol(0, 0, {vi, {}, -1, kC}, {ii, {}, -1, kG});
        p.answer.Symbol(0, 0, {I, {}, -1, kC}, {ii, {}, -1, kG});
        CEvaluator ev = AnalysisEvaluator();
        ev.m_bPivots = pivots;
        EXPECT_EQ(p.Run(ev).m_nErrors[ErrorRoot], pivots) << pivots;
    }
}

TEST(Pivots, RememberedSecondChordDoesNotAcceptAPlainWrongRoot) {
    // After a pivot whose second chord is V/V on both sides, a plain ii answered for IV is
    // wrong: the student named no second chord.
    Pair p(2);
    p.exercise.Symbol(0, 0, {I}, {V, {}, V});
    p.answer.Symbol(0, 0, {I}, {V, {}, V});
    p.exercise.Symbol(1, 0, {IV});
    p.answer.Symbol(1, 0, {ii});
    CEvaluator ev = p.Run(AnalysisEvaluator());
    EXPECT_EQ(ev.m_nErrors[ErrorRoot], 1);
}

TEST(Pivots, InversionOfTheSecondChord) {
    struct Case {
        int pivots;
        std::vector<int> answerFirst, answerSecond;
        int errors;
    } cases[] = {
        {0, {6}, {}, 0},  // first chord matches
        {0, {}, {}, 0},   // first chord differs, second matches
        {1, {}, {}, 1},   // with pivots required both must match
        {1, {6}, {}, 0}, {1, {6}, {7}, 1},
    };
    for (const Case& c : cases) {
        Pair p;
        p.exercise.Symbol(0, 0, {I, {6}}, {IV, {}});
        p.answer.Symbol(0, 0, {I, c.answerFirst}, {IV, c.answerSecond});
        CEvaluator ev = AnalysisEvaluator();
        ev.m_bPivots = c.pivots;
        EXPECT_EQ(p.Run(ev).m_nErrors[ErrorInversion], c.errors) << c.pivots;
    }
    // An answer without a second chord is judged by its first chord alone.
    Pair p;
    p.exercise.Symbol(0, 0, {I, {6}}, {IV, {6, 4}});
    p.answer.Symbol(0, 0, {I, {6}});
    CEvaluator ev = AnalysisEvaluator();
    ev.m_bPivots = 1;
    EXPECT_EQ(p.Run(ev).m_nErrors[ErrorInversion], 0);
}

TEST(Keys, KeyErrorsNeedBothKeysToDiffer) {
    struct Case {
        int checkKeys;
        SymbolChord exFirst, exSecond, stFirst, stSecond;
        int keyErrors;
    } cases[] = {
        // Ordinary symbols: both second keys are absent and equal.
        {1, {V, {}, -1, kC}, {}, {V, {}, -1, kAm}, {}, 0},
        // A pivot whose keys both differ from the answer's.
        {1, {vi, {}, -1, kC}, {ii, {}, -1, kG}, {vi, {}, -1, kAm}, {ii, {}, -1, kD}, 1},
        // The second keys agree.
        {1, {vi, {}, -1, kC}, {ii, {}, -1, kG}, {vi, {}, -1, kAm}, {ii, {}, -1, kG}, 0},
        // Keys not checked.
        {0, {vi, {}, -1, kC}, {ii, {}, -1, kG}, {vi, {}, -1, kAm}, {ii, {}, -1, kD}, 0},
    };
    for (const Case& c : cases) {
        Pair p;
        CHarmony* symbol = p.exercise.Symbol(0, 0, c.exFirst, c.exSecond);
        p.answer.Symbol(0, 0, c.stFirst, c.stSecond);
        CEvaluator ev = AnalysisEvaluator();
        ev.m_bCheckKeys = c.checkKeys;
        ev = p.Run(ev);
        EXPECT_EQ(ev.m_nErrors[ErrorKey], c.keyErrors);
        EXPECT_EQ(ev.m_dItems, 2);  // keys add no items
        if (c.keyErrors) {
            EXPECT_EQ(MarkedObjects(ev, ErrorKey)[0], symbol);
        }
    }
}

// Exercise I64 then V; answer V64 then a symbol holding only the figures 5 3.
struct CadentialPair : Pair {
    CadentialPair() {
        exercise.Symbol(0, 0, {I, {6, 4}});
        exercise.Symbol(0, 960, {V});
        answer.Symbol(0, 0, {V, {6, 4}});
        answer.Symbol(0, 960, {-1, {5, 3}});
    }
};

TEST(Cadential64, EitherSpellingIsAccepted) {
    CadentialPair p;
    CEvaluator ev = p.Run(AnalysisEvaluator());
    EXPECT_EQ(ev.TotalErrors(), 0);
    EXPECT_EQ(ev.m_dItems, 4);
}

TEST(Cadential64, WithoutTheOptionTheNumeralsDiffer) {
    CadentialPair p;
    CEvaluator ev = AnalysisEvaluator();
    ev.m_bCadential64 = 0;
    ev = p.Run(ev);
    // I against V is a root error; the 5 3 then takes the student's remembered V.
    EXPECT_EQ(ev.m_nErrors[ErrorRoot], 1);
    EXPECT_EQ(ev.m_nErrors[ErrorInversion], 0);
}

TEST(Cadential64, RecognitionRules) {
    struct Case {
        SymbolChord six, next;
        bool cadential;
    } cases[] = {
        {{I, {6, 4}}, {V}, true},
        {{i_, {8, 6, 4}}, {v_, {7}}, true},
        {{V, {6, 4}}, {-1, {7, 5, 3}}, true},
        {{IV, {6, 4}}, {V}, false},          // not on I or V
        {{I, {6}}, {V}, false},              // not a six-four
        {{I, {6, 4}}, {IV}, false},          // does not resolve to V
        {{I, {6, 4}}, {-1, {5, 3}}, false},  // an absent root resolves only a V six-four
    };
    for (const Case& c : cases) {
        CTestScore s(1);
        CHarmony* six = s.Symbol(0, 0, c.six);
        s.Symbol(0, 960, c.next);
        CEvaluator ev;
        EXPECT_EQ(ev.IsCadential64(*six), c.cadential) << int(c.six.root) << " " << c.next.root;
        if (c.cadential) {
            EXPECT_EQ(ev.m_nRememberedRoots[0][0], 5);
            EXPECT_EQ(ev.m_nRememberedRoots[1][2], 5);
        } else {
            EXPECT_EQ(ev.m_nRememberedRoots[0][0], -1);
        }
    }
    // The following symbol must be in the same measure's track.
    CTestScore s(2);
    CHarmony* last = s.Symbol(0, 1440, {I, {6, 4}});
    s.Symbol(1, 0, {V});
    CEvaluator ev;
    EXPECT_FALSE(ev.IsCadential64(*last));
}

}  // namespace
