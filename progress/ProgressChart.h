// CProgressChart: what the chart of the progress report window shows: one point per
// evaluation in time order, the average score, the ranges of both axes and the dates
// labelled on the time axis. The window draws it; this class decides what is drawn.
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
    };
    struct CTick {
        std::time_t tTime;
        std::string strLabel;
    };

    // The chart of the given records (any order).
    explicit CProgressChart(const std::vector<const CProgressNode*>& records);

    // Labelled dates for the time axis, at most maxTicks of them, on whole days, months
    // or years in local time, all within the time range.
    std::vector<CTick> TimeTicks(int maxTicks) const;
    // Scores labelled on the vertical axis: every step from the bottom to the top.
    std::vector<double> ScoreTicks() const;

    bool IsEmpty() const { return m_Points.empty(); }

    std::vector<CPoint> m_Points;           // in time order; equal times keep the records' order
    double m_dAverage = 0;                  // mean score (0 without points)
    std::time_t m_tFirst = 0, m_tLast = 0;  // the time axis (a day wide at least)
    double m_dBottom = 0, m_dTop = 100;     // the score axis: 0 to 100, wider if needed
    double m_dScoreStep = 10;               // between labelled scores
};
