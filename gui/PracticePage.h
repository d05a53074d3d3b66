// CPracticePage: what the window shows on start when no exercise is named: each kind with its
// level, its last results as a small chart and its weak spots, "Continue" (the coach's next
// exercise of the kind practised last), a button for the next exercise of each kind, "Stay at
// this level" and skipping the placement. The exercise library stays in the browser beside it.
#pragma once
#include <QWidget>
#include <functional>
#include <vector>

#include "practice/Coach.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// The last results of a kind as bars, green at 85 % and more, amber from 50 %, red below.
class CResultsChart : public QWidget {
  public:
    explicit CResultsChart(QWidget* parent = nullptr);
    void SetScores(const std::vector<double>& scores);
    const std::vector<double>& Scores() const { return m_Scores; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::vector<double> m_Scores;
};

class CPracticePage : public QWidget {
  public:
    explicit CPracticePage(QWidget* parent = nullptr);

    // Shows the kinds' status (or, when the history cannot be read, why); `last` is the kind
    // "Continue" gives, `hasLast` whether there is one.
    void Show(const std::vector<CKindStatus>& status, bool hasLast, EExerciseKind last);
    void ShowProblem(const QString& text);

    // What the buttons ask of the window.
    std::function<void(EExerciseKind)> m_Next;
    std::function<void(EExerciseKind, bool)> m_Stay;
    std::function<void(EExerciseKind)> m_SkipPlacement;

  private:
    QVBoxLayout* m_pKinds = nullptr;
    QPushButton* m_pContinue = nullptr;
    QLabel* m_pProblem = nullptr;
    EExerciseKind m_Last = EExerciseKind::Melody;
};
