#include "stage/Timeline.h"

#include "model/TalvexDoc.h"
#include "stage/Playback.h"
#include "stage/TalvexView.h"
#include "toolkit/DocumentHistory.h"
#include "toolkit/DocumentUndoKeys.h"
#include "toolkit/Selection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>

// A slider with tick marks at given values.
class CTimeline::CMarkedSlider : public QSlider
{
public:
    CMarkedSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

    std::vector<int> m_marks;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // A click beside the handle goes to the frame under the pointer (not a page
        // away), and the handle, now under it, drags on from there.
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        if (event->button() == Qt::LeftButton && !handle.contains(event->position().toPoint())) {
            const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
            const int x = event->position().toPoint().x() - groove.x() - handle.width() / 2;
            setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), x, groove.width() - handle.width()));
        }
        QSlider::mousePressEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        QSlider::paintEvent(event);
        if (m_marks.empty())
            return;
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const int span = groove.width() - handle.width();
        QPainter painter(this);
        painter.setPen(QPen(QColor(51, 77, 204), 2));
        for (const int mark : m_marks) {
            if (mark < minimum() || mark > maximum())
                continue;
            const int x = groove.x() + handle.width() / 2
                          + QStyle::sliderPositionFromValue(minimum(), maximum(), mark, span);
            painter.drawLine(x, height() - 5, x, height() - 1);
        }
    }
};

CTimeline::CTimeline(CTalvexDoc& doc, CTalvexView& view, CSelection& selection, CDocumentHistory& history,
                     QWidget* parent)
    : QWidget(parent), m_doc(doc), m_view(view), m_selection(selection), m_pSlider(new CMarkedSlider(this)),
      m_pFrameBox(new QSpinBox(this))
{
    m_pSlider->setAccessibleName("Frame");
    m_pSlider->setObjectName("timelineSlider");
    m_pFrameBox->setAccessibleName("Frame");
    m_pFrameBox->setObjectName("timelineFrame");
    m_pFrameBox->setKeyboardTracking(false); // a typed number counts once it is complete
    PassDocumentUndoKeys(
        m_pFrameBox, [this] { return m_pFrameBox->findChild<QLineEdit*>()->isModified(); },
        [this] { m_pFrameBox->setValue(m_pFrameBox->value()); });
    auto* label = new QLabel("Frame", this);
    label->setBuddy(m_pFrameBox);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_pSlider, 1);
    layout->addWidget(label);
    layout->addWidget(m_pFrameBox);

    // Taking the slider stops playback, as a press on the stage does.
    connect(m_pSlider, &QSlider::sliderPressed, &m_view, &CTalvexView::StopPlayback);
    connect(m_pSlider, &QSlider::valueChanged, this, &CTimeline::Seek);
    connect(m_pFrameBox, &QSpinBox::valueChanged, this, &CTimeline::Seek);
    connect(&m_view, &CTalvexView::FrameChanged, this, &CTimeline::Refresh);
    connect(&history, &CDocumentHistory::DocumentChanged, this, &CTimeline::InvalidateMarks);
    connect(&m_selection, &CSelection::Changed, this, &CTimeline::Refresh);
    Refresh();
}

QSlider* CTimeline::Slider() const
{
    return m_pSlider;
}

const std::vector<int>& CTimeline::Marks() const
{
    return m_pSlider->m_marks;
}

void CTimeline::Seek(int frame)
{
    m_view.StopPlayback();
    m_view.SeekFrame(frame); // the view's FrameChanged refreshes the timeline
}

void CTimeline::Refresh()
{
    const QSignalBlocker sliderQuiet(m_pSlider);
    const QSignalBlocker boxQuiet(m_pFrameBox);
    const int last = LastMovieFrame(m_doc.m_nLength);
    const int frame = m_view.CurrentFrame();
    // A spin box repaints on every set, changed or not, and each repaint outside the
    // stage's flush composes the whole window again: set only what changed.
    if (m_pSlider->maximum() != last)
        m_pSlider->setRange(0, last);
    if (m_pFrameBox->maximum() != last)
        m_pFrameBox->setRange(0, last);
    if (m_pSlider->value() != frame)
        m_pSlider->setValue(frame);
    if (m_pFrameBox->value() != frame)
        m_pFrameBox->setValue(frame);

    RefreshMarks();
}

void CTimeline::InvalidateMarks()
{
    m_marksKey.reset();
    Refresh();
}

void CTimeline::RefreshMarks()
{
    // Every repaint refreshes the timeline: the marks are computed only when they may
    // have moved, in one pass over the records.
    const CTxObject* object = m_selection.Object();
    const CMarksKey key = object ? CMarksKey {object, object->m_nStartFrame, object->GetSegmentCount(),
                                              object->GetFrameCount()}
                                 : CMarksKey {};
    if (key == m_marksKey)
        return;
    m_marksKey = key;
    std::vector<int> marks = object ? object->GetSegmentStartFrames() : std::vector<int> {};
    if (marks != m_pSlider->m_marks) {
        m_pSlider->m_marks = std::move(marks);
        m_pSlider->update();
    }
}
