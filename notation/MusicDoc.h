// CMusicDoc: a score, the sequence of its measures, with its editing cursor
// and the settings the view and entry use.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "notation/ColorSet.h"
#include "notation/EditCursor.h"
#include "notation/TrackArray.h"

class CMeasure;
class CGlobalPlayer;

// The document that owns a score and learns of its changes.
class CScoreOwner {
  public:
    virtual ~CScoreOwner() = default;
    // Marks the document modified.
    virtual void SetModifiedFlag() = 0;
};

// Playback of a score, attached by the MIDI module.
class CScorePlayerBase {
  public:
    virtual ~CScorePlayerBase() = default;
    // Stops any playback of the score.
    virtual void Stop() = 0;
    // True while this score is being played (an edit of it must stop the playback first).
    virtual bool IsPlaying() const { return false; }
};

class CMusicDoc : public CTrackArray {
  public:
    // An empty score of a document, using the program's MIDI owner.
    explicit CMusicDoc(CScoreOwner* document = nullptr, CGlobalPlayer* player = nullptr);
    ~CMusicDoc() override;

    const char* GetClassName() const override { return "CMusicDoc"; }
    // Writes or reads the score section fields (default tempo and measures).
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    void SetModified() override;
    // Numbers, start times and x positions of the measures; re-sets the cursor.
    void RecalcLayout() override;
    // The whole re-layout the document runs on a score it has read: the score, every
    // measure's bounds, every clef track's visibility and every layer's times and ties.
    void RecalcLayoutAll();
    // Measure actions and the default tempo.
    int DoAction(CEditAction& action) override;
    // The score, then the cursor's measure or every measure meeting the selection.
    CNoteObject* CollectTargets(CEditCursor& cursor, CQueue& targets, int command, int time,
                                const CRect& select, CPoint origin) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;
    void LinkChildren() override;
    void Stop() override;

    // Empties the undo stacks, resets the cursor, deletes every measure, tempo 72, layer 0.
    void ClearAll();
    // Makes a layer current and puts the cursor on time 0 of the current measure and staff.
    void SetCurrentLayer(int layer);
    // Add measure (2300), Insert measure (2301), Add measures (2302).
    int AddMeasures(CEditAction& action);
    // The student's score: same structure, tempo marks, MIDI events and text blocks, locked notes
    // only.
    std::unique_ptr<CMusicDoc> MakeAnswerScore(CScoreOwner* document) const;
    // Reads a score section into this score, replacing it; on a format error the
    // score is left empty and false is returned with the reason.
    bool ReadScoreSection(CArchive& ar, std::string* error = nullptr);
    // Writes the score section.
    void WriteScoreSection(CArchive& ar) const;

    CMeasure* GetMeasure(int i) const;
    int GetMeasureCount() const { return GetSize(); }

    CScoreOwner* m_pDocument = nullptr;
    int32_t m_bAcceptInput = 1;
    int32_t m_nDefaultTempo = 72;
    int32_t m_nCurrentLayer = 0;
    int32_t m_nLayoutSlot = 0;
    // The colours the score is drawn in (the window's background is not the score's).
    CColorSet m_Colors;
    CEditCursor m_Cursor;
    std::unique_ptr<CScorePlayerBase> m_pPlayer;
    CGlobalPlayer* m_pGlobalPlayer = nullptr;
    std::string m_strMusicFont = "Petrucci";
    int32_t m_nMusicFontSize = 24;
    int32_t m_bChanged = 0;
    int32_t m_bAutoAddMeasure = 1;
    int32_t m_bJumpNextMeasure = 1;
    int32_t m_bContinuousAnalysis = 1;
    // Times (ticks, ascending) in each measure where analysis is expected besides the
    // chords: the places the exercise's harmony placeholders mark. Continuous analysis
    // stops at them too. Set by the exercise document; not part of the files.
    std::vector<std::vector<int32_t>> m_AnalysisPlaces;
    // The clipboard format registered by the score's first copy; 0 until then, so a new
    // score cannot paste what another score put on the clipboard.
    int32_t m_nClipFormat = 0;
};
