// CColorsDlg: the "Notation Colors" and "Answer Colors" dialog over the ten colours of one colour
// set: a list of the slots with "&Set Color" and "&Default Color", a swatch beside the name of
// every slot,
// "&All Default". It works on its own copy; the caller takes Colors() after OK.
#pragma once
#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>

#include "notation/ColorSet.h"

class QComboBox;
class CColorSwatch;

class CColorsDlg : public QDialog {
  public:
    // title: "Notation Colors" or "Answer Colors", so the student sees which set he changes.
    CColorsDlg(const CColorSet& colors, QWidget* parent = nullptr,
               const QString& title = "Notation Colors");

    const CColorSet& Colors() const { return m_Colors; }
    // The slot the buttons act on.
    int SelectedSlot() const;
    void SelectSlot(int slot);
    // The buttons' actions.
    void OnSetColor();
    void OnDefaultColor();
    void OnAllDefault();
    CColorSwatch* Swatch(int slot) const { return m_pSwatches[slot]; }

    // The colour chooser (the system's by default): the chosen colour, or nullopt.
    std::function<std::optional<QColor>(QWidget* parent)> m_ChooseColor;

    QComboBox* m_pList;

  private:
    void Repaint(int slot);
    CColorSet m_Colors;
    CColorSwatch* m_pSwatches[CColorSet::kSlots];
};

// One swatch with its name: a square outlined in black and filled with the colour.
// A click selects its slot, a double-click selects it and chooses a colour.
class CColorSwatch : public QWidget {
  public:
    CColorSwatch(const QString& name, QWidget* parent = nullptr);
    void SetColor(const QColor& color);
    QColor Color() const { return m_Color; }

    std::function<void()> m_Clicked, m_DoubleClicked;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;

  private:
    QString m_strName;
    QColor m_Color;
};

// A colour value of the settings (red in the low byte) as a QColor, and back.
QColor ToQColor(COLORREF color);
COLORREF FromQColor(const QColor& color);
