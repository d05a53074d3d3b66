// CMusicXmlReader: reads the parts of a partwise MusicXML document (parsed by pugixml)
// into an XmlScore, with the document's line and column for every message.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "import/LineIndex.h"
#include "import/MusicXmlScore.h"
#include "import/Transposition.h"

namespace pugi {
class xml_node;
class xml_document;
}  // namespace pugi

class CMusicXmlReader {
  public:
    // Reads for `file`, placing messages through the line index of its text.
    CMusicXmlReader(const std::string& file, const CLineIndex& lines,
                    std::vector<SourceError>& errors, std::vector<SourceError>& warnings);
    // Notes beyond this number refuse the score.
    void SetMaxNotes(size_t notes) { m_nMaxNotes = notes; }
    // Transposing instruments as written instead of at their sounding pitch.
    void SetWrittenPitch(bool written) { m_bWrittenPitch = written; }
    // Reads the document's parts; false when it is refused (errors say why).
    bool Read(const pugi::xml_document& doc, XmlScore& score);
    // Adds the warnings gathered by kind ("slur marks are left out ...").
    void FlushNotices();

    // Where a node stands in the text.
    SourcePos Where(const pugi::xml_node& node) const;
    // "measure 12" by the measure's printed number, or its place when it has none.
    static std::string Label(const XmlMeasure& m, int index);
    // The printed number of a measure: the number shown (`text`), else its `number` when
    // that is one a score prints (it starts with a digit), else none: a measure the score
    // does not count. Its label for messages; `previous` is the label of the one before.
    static void Number(XmlMeasure& m, int index, const std::string& previous);

  private:
    struct Notice {
        SourcePos at;
        std::string measure;
        int count = 0;
    };
    struct PartState;

    void Error(SourcePos at, const std::string& text);
    void Warn(SourcePos at, const std::string& text);
    // Counts a thing left out, reported once per kind at the end.
    void Notice(const std::string& kind, SourcePos at, const std::string& measure);
    bool ReadPart(const pugi::xml_node& part, int partIndex, XmlScore& score);
    // A key signature for the staffs it names, at sounding pitch.
    bool ReadKey(const pugi::xml_node& k, PartState& ps, XmlMeasure& m, long long time,
                 const std::string& label);
    // The part's <transpose> (per staff); true when it changes what the part sounds.
    bool ReadTranspose(const pugi::xml_node& node, PartState& ps, const std::string& label);
    // Sets the key of one staff from its written fifths and mode.
    void SetKey(PartState& ps, XmlMeasure& m, int staff, int fifths, int mode, bool modeGiven,
                SourcePos at);
    bool ReadAttributes(const pugi::xml_node& node, PartState& ps, XmlMeasure& m, long long time,
                        const std::string& label);
    bool ReadNote(const pugi::xml_node& node, PartState& ps, XmlMeasure& m, long long& cursor,
                  long long& lastStart, const std::string& label, XmlScore& score,
                  int measureIndex);
    void ReadDirection(const pugi::xml_node& node, PartState& ps, XmlMeasure& m, long long time,
                       const std::string& label);
    void ReadHarmony(const pugi::xml_node& node, PartState& ps, XmlMeasure& m, long long time,
                     const std::string& label);
    void ReadBarline(const pugi::xml_node& node, XmlMeasure& m, const std::string& label);
    // A <duration> in units; false (with an error) when missing, negative or absurd.
    bool Duration(const pugi::xml_node& node, const PartState& ps, long long& units,
                  const std::string& label, bool required);

    std::string m_strFile;
    const CLineIndex& m_Lines;
    std::vector<SourceError>& m_Errors;
    std::vector<SourceError>& m_Warnings;
    std::map<std::string, struct Notice> m_Notices;
    std::vector<std::string> m_NoticeOrder;
    std::set<std::string> m_Warned;
    size_t m_nNotes = 0;
    size_t m_nMaxNotes = SIZE_MAX;
    bool m_bWrittenPitch = false;
    std::map<std::string, std::string> m_PartNames;  // <part-name> by part id
};
