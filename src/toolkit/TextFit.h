#pragma once

class QString;
class QWidget;

// The width a control needs to show all of its text: a label's text (or the widest text
// it will be given, see SetWidestText), a check box's or radio button's box and text, a
// button's text within its margins, a group box's title, a combo box's longest item, a
// value field's widest value. 0 for a control whose text may scroll or has none.
int RequiredTextWidth(const QWidget* control);

// The widest text a control will show, when it is not the text it has now.
void SetWidestText(QWidget* control, const QString& text);

// The width a window needs to show its whole title in the title bar.
int RequiredTitleWidth(const QWidget* window);
