// CSpinEdit: an edit box with a spin control attached, as the option pages use them: the
// box takes any text, the arrows (buttons and keys) step its number within a range, and
// the number is checked when the page is left or the dialog ends, with the messages
// the dialogs show for a text that is not an integer or lies outside the range.
#pragma once
#include <QAbstractSpinBox>
#include <optional>

class CSpinEdit : public QAbstractSpinBox {
  public:
    CSpinEdit(int minimum, int maximum, int value, QWidget* parent = nullptr);

    // The integer in the box (spaces around it allowed), or nullopt.
    std::optional<int> Integer() const;
    // Sets the box's text to a number, or to any text as if typed.
    void SetValue(int value);
    void SetText(const QString& text);
    // Checks the box: an integer ("Please enter an integer." when not), within the range
    // (the range message when not). A refused box gets the focus with its text selected.
    bool Check();
    // Checks only that the box holds an integer (any value).
    bool CheckInteger();
    int Minimum() const { return m_nMin; }
    int Maximum() const { return m_nMax; }

    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;

  private:
    void Refuse(const QString& message);
    int m_nMin, m_nMax;
};

// The integer a dialog's edit box holds: optional spaces, an optional sign, digits, and
// nothing else; nullopt for anything else and for numbers outside 32 bits.
std::optional<int> ParseDialogInteger(const QString& text);

inline constexpr const char* kEnterInteger = "Please enter an integer.";
// %1 and %2: the range.
inline constexpr const char* kEnterIntegerBetween = "Please enter an integer between %1 and %2.";
