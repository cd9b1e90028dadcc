#include "toolkit/ValueField.h"

#include "toolkit/DataExchange.h"
#include "toolkit/DocumentUndoKeys.h"
#include "toolkit/TextFit.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

namespace {

constexpr int kWheelStepAngle = 120; // one notch of a common wheel

} // namespace

CValueField::CValueField(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    PassDocumentUndoKeys(this, [this] { return isModified(); },
                         [this] {
                             setText(m_shown);
                             setModified(false);
                             selectAll();
                         });
}

void CValueField::ShowValue(std::int64_t value)
{
    m_shown = QString::number(value);
    if (text() != m_shown && !isModified())
        setText(m_shown);
}

void CValueField::ShowNothing()
{
    m_shown.clear();
    setText(m_shown);
    setModified(false);
}

void CValueField::SetWidestValue(CValueLimit limit)
{
    const QString lo = QString::number(limit.lo), hi = QString::number(limit.hi);
    SetWidestText(this, lo.size() > hi.size() ? lo : hi);
}

void CValueField::Commit()
{
    const QString typed = text();
    setModified(false);
    const auto number = ParseSignedField(typed);
    if (number && QString::number(*number) != m_shown)
        emit Edited({ESpinAction::Typed, *number});
    // The field shows what was stored: the value held within its limits, or the old
    // value for text that is no number.
    setText(m_shown);
    if (hasFocus())
        selectAll();
}

bool CValueField::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && !isModified()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CValueField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter commits the value and stays in the field; OK is a Tab away.
        Commit();
        emit EnterPressed();
        return;
    case Qt::Key_Escape:
        // The dialog closes as before; what was typed is dropped.
        setText(m_shown);
        setModified(false);
        event->ignore();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        Commit();
        // A key held down is one run of steps.
        emit Edited({event->key() == Qt::Key_Up ? ESpinAction::LineUp : ESpinAction::LineDown, 0, true,
                     !event->isAutoRepeat(), event->isAutoRepeat()});
        selectAll();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CValueField::wheelEvent(QWheelEvent* event)
{
    if (m_bWheelNeedsFocus && !hasFocus()) {
        event->ignore();
        return;
    }
    m_nWheelAngle += event->angleDelta().y();
    while (std::abs(m_nWheelAngle) >= kWheelStepAngle) {
        const bool bUp = m_nWheelAngle > 0;
        m_nWheelAngle -= bUp ? kWheelStepAngle : -kWheelStepAngle;
        emit Edited({bUp ? ESpinAction::LineUp : ESpinAction::LineDown, 0, true});
    }
    event->accept();
}

void CValueField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // After the mouse press that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void CValueField::focusOutEvent(QFocusEvent* event)
{
    if (isModified())
        Commit();
    QLineEdit::focusOutEvent(event);
}
