/*
 * Turns the command table into one QAction per command, owned by the given window, and gives
 * helpers that derive keys, tooltips and plain texts from the table's strings. Menus and toolbars
 * are filled from id layouts after construction, so every id that a layout or Bind names must have
 * an action. Action throws std::out_of_range for any other id.
 */
#include "toolkit/CommandActions.h"

#include "toolkit/CommandTable.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

QString PlainMenuText(const QString& menuText)
{
    // Keeps the part before the tab, then swaps doubled ampersands for a placeholder so that
    // removing the single marks leaves a literal one: "&Open...\tCtrl+O" gives "Open...", and "A
    // && B" gives "A & B".
    QString text = menuText.section('\t', 0, 0);
    text.replace("&&", "\x01");
    text.remove('&');
    text.replace("\x01", "&");
    return text;
}

QString TooltipWithKey(const QString& tooltip, const QKeySequence& key)
{
    return QString("%1 (%2)").arg(tooltip, key.toString(QKeySequence::NativeText));
}

QList<QKeySequence> CommandKeys(ECommandId id)
{
    QList<QKeySequence> keys;
    // The shortcuts field separates keys with "; ", so "Ctrl+Z; Alt+Backspace" gives two
    // sequences; an empty field gives an empty list.
    for (const QString& key : QString::fromUtf8(FindCommand(id).shortcuts).split("; ", Qt::SkipEmptyParts))
        keys.append(QKeySequence(key));
    return keys;
}

bool IsDocumentUndoKey(const QKeyEvent& event)
{
    const QKeySequence pressed(event.keyCombination());
    for (const ECommandId id : {ID_EDIT_UNDO, ID_EDIT_REDO}) {
        if (CommandKeys(id).contains(pressed))
            return true;
    }
    return false;
}

CCommandActions::CCommandActions(QWidget* owner) : QObject(owner)
{
    for (const auto& command : CommandTable()) {
        auto* action = new QAction(QString::fromUtf8(command.menuText), owner);
        action->setObjectName(QString("command%1").arg(command.id));
        action->setData(static_cast<int>(command.id));
        action->setStatusTip(QString::fromUtf8(command.prompt));
        // An empty icon string means no icon; otherwise it names an SVG among the resources.
        if (*command.icon)
            action->setIcon(QIcon(QString(":/icons/%1.svg").arg(command.icon)));
        const QList<QKeySequence> keys = CommandKeys(command.id);
        action->setShortcuts(keys);
        // Menus show the keys after the text; tooltips name the first.
        if (*command.tooltip)
            action->setToolTip(keys.isEmpty() ? QString::fromUtf8(command.tooltip)
                                              : TooltipWithKey(QString::fromUtf8(command.tooltip), keys.first()));
        // Keys work anywhere in the window, also for commands that are in no menu.
        action->setShortcutContext(Qt::WindowShortcut);
        owner->addAction(action);
        m_actions[command.id] = action;
    }
}

QAction* CCommandActions::Action(ECommandId id) const
{
    return m_actions.at(id);
}

void CCommandActions::Bind(ECommandId id, std::function<void()> handler)
{
    connect(Action(id), &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void CCommandActions::FillMenu(QMenu* menu, const std::vector<ECommandId>& layout) const
{
    for (const ECommandId id : layout) {
        if (id == ID_NONE) {
            menu->addSeparator();
            continue;
        }
        menu->addAction(Action(id));
    }
}

void CCommandActions::FillToolBar(QToolBar* toolbar, const std::vector<ECommandId>& layout) const
{
    for (const ECommandId id : layout) {
        if (id == ID_NONE) {
            toolbar->addSeparator();
            continue;
        }
        QAction* action = Action(id);
        toolbar->addAction(action);
        // The toolbar's button for the action takes the command's bare tooltip as its accessible
        // name, without the key that the action's own tooltip adds.
        if (QWidget* button = toolbar->widgetForAction(action))
            button->setAccessibleName(QString::fromUtf8(FindCommand(id).tooltip));
    }
}
