/*
 * Measures the width each kind of control needs for its text, so a dialog can tell when it must
 * grow. A control may carry a widest-text property, which is measured in place of its current
 * text. Multi-line texts count their longest line, and ampersands are left out of every
 * measurement.
 */
#include "toolkit/TextFit.h"

#include "toolkit/ValueField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

constexpr const char* kWidestText = "widestText";
// What a title bar takes besides the title: the icon and the buttons of common window
// managers.
constexpr int kTitleBarExtras = 120;

int TextWidth(const QWidget* control, const QString& text)
{
    int widest = 0;
    // Every ampersand is removed and the widest line wins: "&Size\nWidth" measures "Size" and
    // "Width" and keeps the larger.
    for (const QString& line : QString(text).remove('&').split('\n'))
        widest = std::max(widest, control->fontMetrics().horizontalAdvance(line));
    return widest;
}

QString ShownText(const QWidget* control, const QString& text)
{
    const QVariant widest = control->property(kWidestText);
    // Without a widest text set, the current text is measured.
    return widest.isValid() ? widest.toString() : text;
}

} // namespace

void SetWidestText(QWidget* control, const QString& text)
{
    control->setProperty(kWidestText, text);
}

int RequiredTextWidth(const QWidget* control)
{
    if (const auto* field = qobject_cast<const CValueField*>(control)) {
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        // The text's width plus a small allowance is turned by the style into the whole field
        // width, frame and padding included.
        const QSize text(TextWidth(field, ShownText(field, field->text())) + 4, field->fontMetrics().height());
        return field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, field).width();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // Wrapped or rich text can reflow, so it asks for no width.
        if (label->wordWrap() || label->textFormat() == Qt::RichText)
            return 0;
        return TextWidth(label, ShownText(label, label->text())) + 2 * label->frameWidth() + 2 * label->margin();
    }
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control))
        return control->sizeHint().width();
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        if (button->text().isEmpty())
            return 0;
        const int margins = 2 * (button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                                 + button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        return TextWidth(button, button->text()) + margins;
    }
    // A group box title gets two average characters of room beyond its text.
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return TextWidth(group, group->title()) + 2 * group->fontMetrics().averageCharWidth();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->sizeHint().width();
    return 0;
}

int RequiredTitleWidth(const QWidget* window)
{
    return TextWidth(window, window->windowTitle()) + kTitleBarExtras;
}
