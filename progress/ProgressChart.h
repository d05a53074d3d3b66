// CProgressChart: what the chart of the progress report window shows: one point per
// evaluation in time order, evenly apart (evaluations of one day stay apart and in order),
// the average score, the score axis, and the days labelled on the time axis. The window
// draws it; this class decides what is drawn.
#pragma once
#include <ctime>
#include <string>
#include <vector>

class CProgressNode;

class CProgressChart {
  public:
    struct CPoint {
        std::time_t tTime;
        double dScore;
        bool bReduced = false;  // made with options the student reduced (the record says so)
    };
    struct CTick {
        size_t nIndex;         // the point the label stands under
        std::time_t tTime;     // that evaluation's time
        std::string strLabel;  // the local day it was made
    };

    // The chart of the given records (any order).
    explicit CProgressChart(const std::vector<const CProgressNode*>& records);

    // Where point index stands along the time axis, from 0 (left) to 1 (right); a single
    // point stands in the middle.
    double XOf(size_t index) const;
    // Labelled days for the time axis, at most maxTicks of them: each under the first
    // evaluation of a local day, labelled with that day ("Mar 05"; with the year when the
    // points span several years), evenly thinned when there are more days than room.
    std::vector<CTick> DayTicks(int maxTicks) const;
    // Scores labelled on the vertical axis: every step from the bottom to the top.
    std::vector<double> ScoreTicks() const;

    bool IsEmpty() const { return m_Points.empty(); }

    std::vector<CPoint> m_Points;           // in time order; equal times keep the records' order
    double m_dAverage = 0;                  // mean score (0 without points)
    size_t m_nReduced = 0;                  // points made with reduced options
    std::time_t m_tFirst = 0, m_tLast = 0;  // the first and the last evaluation
    double m_dBottom = 0, m_dTop = 100;     // the score axis: 0 to 100, wider if needed
    double m_dScoreStep = 10;               // between labelled scores
};
