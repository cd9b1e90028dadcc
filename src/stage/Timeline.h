#pragma once

#include <QSlider>
#include <QWidget>

#include <optional>
#include <vector>

class CTalvexDoc;
class CTalvexView;
class QSpinBox;

// The frames of the movie as a slider under the stage, with the frame number beside it.
// Dragging shows each frame at once; the slider follows playback and stepping; tick marks
// show where the selected object's anchors fall.
class CTimeline : public QWidget
{
    Q_OBJECT

public:
    CTimeline(CTalvexDoc& doc, CTalvexView& view, QWidget* parent = nullptr);

    QSlider* Slider() const;
    QSpinBox* FrameBox() const { return m_pFrameBox; }
    // Movie length, current frame and anchor marks as the document and view hold them.
    void Refresh();
    // The document changed in a way the marks' key may not show (undo, a finished edit).
    void InvalidateMarks();

private:
    class CMarkedSlider;

    // What the marks were computed from: the selected object and what moves its anchors.
    struct CMarksKey
    {
        const void* object = nullptr;
        int startFrame = 0, segments = 0, frames = 0;
        bool operator==(const CMarksKey&) const = default;
    };

    void Seek(int frame);
    void RefreshMarks();

    CTalvexDoc& m_doc;
    CTalvexView& m_view;
    CMarkedSlider* m_pSlider;
    QSpinBox* m_pFrameBox;
    std::optional<CMarksKey> m_marksKey;
};
