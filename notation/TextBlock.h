// CTextBlock and CTextBlockTrack: text blocks of a measure.
#pragma once
#include "notation/TrackList.h"

// Text-box styles (CTextBlock::m_nEncl, the enclosure drawn around the text), as the files
// store them.
namespace TextBox {
inline constexpr int None = 0;
inline constexpr int Box = 1;
inline constexpr int ShadowBox = 2;
inline constexpr int Shaded = 3;
inline constexpr int Count = 4;
}  // namespace TextBox

class CTextBlock : public CTimedNode {
  public:
    CTextBlock() = default;
    CTextBlock(CNoteObject* owner, int time, const std::string& text);
    const char* GetClassName() const override { return "CTextBlock"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;

    std::string m_Text;  // single-byte code page; may hold line breaks
    CRect m_Rect;        // text area of a block that does not size itself
    int32_t m_nEncl = TextBox::None;
    int32_t m_bAutoSize = 0;
    int32_t m_bAutoLoc = 0;
};

class CTextBlockTrack : public CTrackList {
  public:
    using CTrackList::CTrackList;
    const char* GetClassName() const override { return "CTextBlockTrack"; }
    const char* ElementClass() const override { return "CTextBlock"; }
};
