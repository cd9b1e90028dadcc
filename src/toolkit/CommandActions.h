#pragma once

#include "toolkit/CommandIds.h"

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

class QAction;
class QKeyEvent;
class QMenu;
class QToolBar;
class QWidget;

// The QActions of the command table, one per command, owned by a window. Menus,
// toolbars and accelerators are built from them; handlers are bound by id.
class CCommandActions : public QObject
{
public:
    explicit CCommandActions(QWidget* owner);

    QAction* Action(ECommandId id) const;
    void Bind(ECommandId id, std::function<void()> handler);

    // Appends the commands of a layout; ID_NONE becomes a separator.
    void FillMenu(QMenu* menu, const std::vector<ECommandId>& layout) const;
    void FillToolBar(QToolBar* toolbar, const std::vector<ECommandId>& layout) const;

private:
    std::map<ECommandId, QAction*> m_actions;
};

// The keys of a command, as its row in the command table lists them.
QList<QKeySequence> CommandKeys(ECommandId id);
// Whether the key is one of Edit > Undo's or Edit > Redo's: text fields let them through
// to the document.
bool IsDocumentUndoKey(const QKeyEvent& event);

// A menu text without its mnemonic marks and its accelerator: what a screen reader says.
QString PlainMenuText(const QString& menuText);
// "Play movie (Space)": a tooltip that names the key of its command.
QString TooltipWithKey(const QString& tooltip, const QKeySequence& key);
