#pragma once

#include <functional>

class QWidget;

// A text field takes Ctrl+Z and its kin as its own undo. With this, the document's undo
// and redo keys reach the document wherever the focus is, unless the field holds typing
// not yet committed (`hasTyping`): then the key drops the typing (`dropTyping` shows the
// value again).
void PassDocumentUndoKeys(QWidget* field, std::function<bool()> hasTyping, std::function<void()> dropTyping);
