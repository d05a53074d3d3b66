// An edit box with a spin control.
#include "gui/SpinEdit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include "notation/Prompts.h"

// Turns typed text into a 32-bit integer and puts a spin box around it that keeps whatever is
// typed. No number is stored: stepping, the arrow states and the checks each parse the line edit's
// text again, so that text is the only state to keep right. The range limits what stepping can
// reach, while a number set or typed outside it stays until Check refuses it with a message.
std::optional<int> ParseDialogInteger(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    if (t[0] == '+' || t[0] == '-') ++i;
    if (i == t.size()) return std::nullopt;
    // isDigit also accepts digits of other scripts, so the comparison with '9' keeps the text to
    // plain 0 to 9.
    for (int k = i; k < t.size(); ++k)
        if (!t[k].isDigit() || t[k].unicode() > '9') return std::nullopt;
    bool ok = false;
    // Parsing in 64 bits lets 2147483648 come through and be turned down by the range test below;
    // a number too long even for 64 bits clears ok.
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
}

CSpinEdit::CSpinEdit(int minimum, int maximum, int value, QWidget* parent)
    : QAbstractSpinBox(parent), m_nMin(minimum), m_nMax(maximum) {
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setAccelerated(true);
    SetValue(value);
}

QSize CSpinEdit::sizeHint() const {
    // Room for the widest number of the range and a digit more, and the arrows.
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    const int text = std::max(fm.horizontalAdvance(QString::number(m_nMin)),
                              fm.horizontalAdvance(QString::number(m_nMax))) +
                     fm.horizontalAdvance("0") + 4;
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    const QSize content(text, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &opt, content, this);
}

QSize CSpinEdit::minimumSizeHint() const {
    return sizeHint();
}

std::optional<int> CSpinEdit::Integer() const {
    return ParseDialogInteger(text());
}

// The value is not clamped here, so a caller can show a number outside the range.
void CSpinEdit::SetValue(int value) {
    lineEdit()->setText(QString::number(value));
}

void CSpinEdit::SetText(const QString& text) {
    lineEdit()->setText(text);
}

void CSpinEdit::stepBy(int steps) {
    // A box without a number steps from the end of the range it is nearest to.
    const std::optional<int> v = Integer();
    // The start lies one step outside the range: with 1 to 50 and no number, one step up goes 0 to
    // 1 and one step down 51 to 50. The LL suffix keeps this from overflowing at the limits of
    // int.
    const long long from = v ? *v : (steps > 0 ? m_nMin - 1LL : m_nMax + 1LL);
    const long long next = std::clamp<long long>(from + steps, m_nMin, m_nMax);
    SetValue(static_cast<int>(next));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled CSpinEdit::stepEnabled() const {
    if (!isEnabled() || isReadOnly()) return StepNone;
    const std::optional<int> v = Integer();
    if (!v) return StepUpEnabled | StepDownEnabled;
    StepEnabled e = StepNone;
    // A number beyond one end can only step back: 60 in a range of 1 to 50 leaves just the down
    // arrow, and stepBy then clamps to 50.
    if (*v < m_nMax) e |= StepUpEnabled;
    if (*v > m_nMin) e |= StepDownEnabled;
    return e;
}

QValidator::State CSpinEdit::validate(QString&, int&) const {
    // Any text may be typed; it is checked when the page is left.
    return QValidator::Acceptable;
}

void CSpinEdit::Refuse(const QString& message) {
    Prompts().Message(message.toStdString(), EPromptIcon::Warning);
    setFocus();
    selectAll();
}

bool CSpinEdit::CheckInteger() {
    if (Integer()) return true;
    Refuse(kEnterInteger);
    return false;
}

bool CSpinEdit::Check() {
    if (!CheckInteger()) return false;
    // CheckInteger has just parsed the same text, so v holds a number and can be dereferenced.
    const std::optional<int> v = Integer();
    if (*v >= m_nMin && *v <= m_nMax) return true;
    Refuse(QString(kEnterIntegerBetween).arg(m_nMin).arg(m_nMax));
    return false;
}
