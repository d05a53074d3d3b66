// CCommandActions: one QAction per command id, made from the command table (menu text
// with its key name, status prompt, tooltip, window accelerators), triggering the
// window's command routine and showing the state the window computes for it.
#pragma once
#include <QAction>
#include <QMenu>
#include <functional>
#include <map>

#include "app/TesmaraDoc.h"

class CCommandActions {
  public:
    using StateFn = std::function<CCommandState(int)>;
    using RunFn = std::function<void(int)>;
    // Actions are parented to the owner, whose window the accelerators act in.
    CCommandActions(QWidget* owner, StateFn state, RunFn run);

    // The menu action of a command, created on first use.
    QAction* Action(int id);
    // A new action for an item of a context menu: the command without its key name or keys.
    QAction* ContextAction(int id);
    // Brings the state of one action up to date.
    void Update(QAction* action);
    // Brings every action of a menu, and of its sub-menus, up to date.
    void UpdateMenu(QMenu* menu);
    // Every menu action made so far.
    const std::map<int, QAction*>& Actions() const { return m_Actions; }
    // Builds a menu of command ids (0: separator) with context-menu actions.
    void AddContextItems(QMenu* menu, std::initializer_list<int> ids);
    void AddMenuItems(QMenu* menu, std::initializer_list<int> ids);

    // The command an action stands for (0 for none).
    static int CommandOf(const QAction* action);
    // The status prompt and tooltip texts of a command.
    static QString StatusTip(int id);
    static QString ToolTip(int id);
    // The Alt letter of a menu text ("E&xit": x), in lower case, or a null character.
    static QChar MnemonicOf(const QString& text);
    // The text with its Alt letter on the first occurrence of a letter (any case).
    static QString WithMnemonic(const QString& text, QChar letter);
    // Gives every item of a menu, and of its sub-menus, an Alt letter of its own: an item
    // whose letter an earlier item of the same menu has takes the first free letter of its
    // text. The context menus share their items' texts with the menu bar, whose letters
    // clash there with other neighbours.
    void ResolveMnemonics(QMenu* menu);

  private:
    QAction* Make(int id, bool context);
    QWidget* m_pOwner;
    StateFn m_State;
    RunFn m_Run;
    std::map<int, QAction*> m_Actions;
};
