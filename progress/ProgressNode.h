// CProgressNode: one record of a progress report, the result of one evaluated exercise.
#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

class CArchive;

class CProgressNode {
  public:
    // The class name under which records are stored.
    static constexpr const char* kClassName = "CProgressNode";

    // An empty record: no exercise, score 0, the current time, no options.
    CProgressNode();
    // A record with the given values.
    CProgressNode(std::string exercise, double score, std::time_t time, std::string options);

    // Writes or reads the four fields in stored order.
    void Serialize(CArchive& ar);
    // Writes the four fields in stored order.
    void Store(CArchive& ar) const;
    // An independent copy of the record.
    std::unique_ptr<CProgressNode> Clone() const;

    bool operator==(const CProgressNode&) const = default;

    // What tells records apart when reports are merged: every stored field, the time as the
    // file keeps it (32 bits) and the score by its bits.
    std::string Identity() const;

    std::string m_Exercise;  // full path of the evaluated exercise file (UTF-8); the record's key
    double m_dScore = 0.0;   // the percentage score
    std::time_t m_Time = 0;  // when the record was made, seconds since 1970 (stored in 32 bits)
    std::string m_Options;   // the options text of the evaluation (UTF-8)
};

// Writes text as an archive string in the files' single-byte code page. Text with
// characters that code page lacks is written in the archive's wide form instead,
// so that nothing is lost.
void WriteReportString(CArchive& ar, const std::string& utf8);
// Reads an archive string in any of its forms and returns it as UTF-8.
std::string ReadReportString(CArchive& ar);
