// Actions of the command table.
#include "gui/CommandActions.h"

#include "app/CommandTable.h"
#include "gui/Accelerators.h"

namespace {
constexpr const char* kIdProperty = "lorvaneCommand";
constexpr const char* kContextProperty = "lorvaneContext";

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
    if (!context) {
        const QList<QKeySequence> keys = WindowAccelerators(id);
        if (!keys.isEmpty()) {
            action->setShortcuts(keys);
            action->setShortcutContext(Qt::WindowShortcut);
            m_pOwner->addAction(action);  // the keys act while the window is active
        }
    }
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
    auto it = m_ContextActions.find(id);
    if (it != m_ContextActions.end()) return it->second;
    QAction* a = Make(id, true);
    m_ContextActions.emplace(id, a);
    return a;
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
