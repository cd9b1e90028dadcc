/*
 * Installs an event filter, owned by the field, that decides for each undo or redo key whether the
 * field or the window's shortcut receives it.
 */
#include "toolkit/DocumentUndoKeys.h"

#include "toolkit/CommandActions.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

class CDocumentUndoKeys : public QObject
{
public:
    CDocumentUndoKeys(QWidget* field, std::function<bool()> hasTyping, std::function<void()> dropTyping)
        : QObject(field), m_hasTyping(std::move(hasTyping)), m_dropTyping(std::move(dropTyping))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        if (!IsDocumentUndoKey(*static_cast<QKeyEvent*>(event)))
            return false;
        if (!m_hasTyping()) {
            // Not taken here: the window's shortcut runs.
            event->ignore();
            return true;
        }
        // Accepting ShortcutOverride makes Qt deliver the key to the field instead of the
        // shortcut. The KeyPress is then consumed here, so the field's own undo never runs, only
        // dropTyping.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            m_dropTyping();
        return true;
    }

private:
    std::function<bool()> m_hasTyping;
    std::function<void()> m_dropTyping;
};

} // namespace

void PassDocumentUndoKeys(QWidget* field, std::function<bool()> hasTyping, std::function<void()> dropTyping)
{
    new CDocumentUndoKeys(field, std::move(hasTyping), std::move(dropTyping));
}
