// Actions of the command table.
#include "gui/CommandActions.h"

#include "app/CommandTable.h"
#include "gui/Accelerators.h"

namespace {
constexpr const char* kIdProperty = "lorvaneCommand";
constexpr const char* kContextProperty = "lorvaneContext";
constexpr const char* kMnemonicProperty = "lorvaneMnemonic";

// The prompt is "status text\ntooltip" (a few entries use a tab instead of the line feed).
QStringList SplitPrompt(int id) {
    const CCommandInfo* info = FindCommand(id);
    QString prompt = info ? QString::fromUtf8(info->pszPrompt) : QString();
    // The first line feed or tab, found by hand: compiling a regular expression for each of
    // the hundreds of actions made at start-up cost a few per cent of it.
    int cut = -1;
    for (int i = 0; i < prompt.size() && cut < 0; ++i)
        if (prompt[i] == '\n' || prompt[i] == '\t') cut = i;
    if (cut < 0) return {prompt, prompt};
    return {prompt.left(cut), prompt.mid(cut + 1)};
}

QString WithoutKeyName(const QString& text) {
    const int tab = text.indexOf('\t');
    return tab < 0 ? text : text.left(tab);
}
}  // namespace

CCommandActions::CCommandActions(QWidget* owner, StateFn state, RunFn run)
    : m_pOwner(owner), m_State(std::move(state)), m_Run(std::move(run)) {}

QString CCommandActions::StatusTip(int id) {
    return SplitPrompt(id).value(0);
}

QString CCommandActions::ToolTip(int id) {
    return SplitPrompt(id).value(1);
}

QChar CCommandActions::MnemonicOf(const QString& text) {
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;  // "&&" is a plain ampersand
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

QString CCommandActions::WithMnemonic(const QString& text, QChar letter) {
    QString plain;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            if (text[i + 1] == '&') plain += "&&";
            ++i;
            if (text[i] != '&') plain += text[i];
            continue;
        }
        plain += text[i];
    }
    // The key name after the tab takes no letter.
    const int tab = plain.indexOf('\t');
    const QString label = tab < 0 ? plain : plain.left(tab);
    for (int i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            ++i;
            continue;
        }
        if (label[i].toLower() == letter.toLower()) return plain.left(i) + '&' + plain.mid(i);
    }
    return plain;
}

namespace {
// The letters an item may take: its own first, then the others of its label in order.
QString CandidateLetters(const QString& label) {
    QString letters;
    const QChar own = CCommandActions::MnemonicOf(label);
    if (!own.isNull()) letters += own;
    for (QChar c : label)
        if (c.isLetterOrNumber() && !letters.contains(c.toLower())) letters += c.toLower();
    return letters;
}

// Kuhn's matching of items to letters: item i takes a free letter, or one whose owner can
// move to another of its letters.
bool TakeLetter(int i, const std::vector<QString>& candidates, std::map<QChar, int>& owner,
                QString& visited) {
    for (QChar c : candidates[i]) {
        if (visited.contains(c)) continue;
        visited += c;
        auto it = owner.find(c);
        if (it == owner.end() || TakeLetter(it->second, candidates, owner, visited)) {
            owner[c] = i;
            return true;
        }
    }
    return false;
}
}  // namespace

void CCommandActions::ResolveMnemonics(QMenu* menu) {
    std::vector<QAction*> items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items.push_back(a);
    std::vector<QString> candidates;
    for (QAction* a : items) candidates.push_back(CandidateLetters(WithoutKeyName(a->text())));
    // Items in menu order keep their own letters while they can.
    std::map<QChar, int> owner;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        QString visited;
        TakeLetter(i, candidates, owner, visited);
    }
    for (const auto& [letter, i] : owner) {
        QAction* a = items[i];
        if (MnemonicOf(a->text()) == letter) continue;
        a->setText(WithMnemonic(a->text(), letter));
        if (!a->menu()) a->setProperty(kMnemonicProperty, QString(letter));
    }
    for (QAction* a : items)
        if (a->menu()) ResolveMnemonics(a->menu());
}

// An action without the property, such as a separator, also gives 0, which Update takes as nothing
// to do.
int CCommandActions::CommandOf(const QAction* action) {
    return action ? action->property(kIdProperty).toInt() : 0;
}

QAction* CCommandActions::Make(int id, bool context) {
    const CCommandInfo* info = FindCommand(id);
    QString text = info ? QString::fromUtf8(info->pszMenuText) : QString::number(id);
    if (context) text = WithoutKeyName(text);
    auto* action = new QAction(text, m_pOwner);
    action->setProperty(kIdProperty, id);
    action->setProperty(kContextProperty, context);
    action->setStatusTip(StatusTip(id));
    action->setToolTip(ToolTip(id));
    // Context actions get no keys: a second action with the same shortcut in one window would make
    // it ambiguous, and Qt would then trigger neither.
    if (!context) {
        const QList<QKeySequence> keys = WindowAccelerators(id);
        if (!keys.isEmpty()) {
            action->setShortcuts(keys);
            action->setShortcutContext(Qt::WindowShortcut);
            m_pOwner->addAction(action);  // the keys act while the window is active
        }
    }
    // The lambda keeps this, so this object must exist as long as its actions can fire.
    QObject::connect(action, &QAction::triggered, m_pOwner, [this, id] { m_Run(id); });
    return action;
}

QAction* CCommandActions::Action(int id) {
    auto it = m_Actions.find(id);
    if (it != m_Actions.end()) return it->second;
    QAction* a = Make(id, false);
    m_Actions.emplace(id, a);
    return a;
}

QAction* CCommandActions::ContextAction(int id) {
    // One action per context-menu item: each menu gives its items their own Alt letters.
    return Make(id, true);
}

void CCommandActions::Update(QAction* action) {
    const int id = CommandOf(action);
    if (id == 0) return;
    const CCommandState s = m_State(id);
    // An action disabled by Qt also loses its keys, so the command's own rule decides.
    action->setEnabled(s.bEnabled);
    // A disabled command says why, on its button and in the status bar while pointed at.
    const QString why = QString::fromStdString(s.strWhyDisabled);
    const QString tip = why.isEmpty() ? ToolTip(id) : ToolTip(id) + ": " + why;
    const QString status = why.isEmpty() ? StatusTip(id) : why;
    if (action->toolTip() != tip) action->setToolTip(tip);
    if (action->statusTip() != status) action->setStatusTip(status);
    const bool checkable = s.bChecked || action->isCheckable();
    if (checkable) {
        action->setCheckable(true);
        action->setChecked(s.bChecked);
    }
    if (!s.strText.empty()) {
        QString text = QString::fromStdString(s.strText);
        if (action->property(kContextProperty).toBool()) text = WithoutKeyName(text);
        // A text that changes with the state ("Undo Add note") keeps the letter of its
        // menu item; an item moved off a clashing letter keeps the letter it was given.
        const QString moved = action->property(kMnemonicProperty).toString();
        if (!moved.isEmpty()) {
            text = WithMnemonic(text, moved[0]);
        } else if (MnemonicOf(text).isNull()) {
            const CCommandInfo* info = FindCommand(id);
            const QChar letter = info ? MnemonicOf(QString::fromUtf8(info->pszMenuText)) : QChar();
            if (!letter.isNull()) text = WithMnemonic(text, letter);
        }
        if (action->text() != text) action->setText(text);
    }
}

void CCommandActions::UpdateMenu(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (a->menu())
            UpdateMenu(a->menu());
        else
            Update(a);
    }
}

void CCommandActions::AddMenuItems(QMenu* menu, std::initializer_list<int> ids) {
    for (int id : ids) {
        if (id == 0)
            menu->addSeparator();
        else
            menu->addAction(Action(id));
    }
}

void CCommandActions::AddContextItems(QMenu* menu, std::initializer_list<int> ids) {
    for (int id : ids) {
        if (id == 0)
            menu->addSeparator();
        else
            menu->addAction(ContextAction(id));
    }
}
