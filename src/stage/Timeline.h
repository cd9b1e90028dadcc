#pragma once

#include <QSlider>
#include <QWidget>

#include <optional>
#include <vector>

class CDocumentHistory;
class CSelection;
class CTalvexDoc;
class CTalvexView;
class QSpinBox;

// The frames of the movie as a slider under the stage, with the frame number beside it.
// Dragging shows each frame at once, a click on the groove goes to the frame clicked; the
// slider follows playback, stepping and the movie's length; tick marks show where the
// selected object's anchors fall.
class CTimeline : public QWidget
{
    Q_OBJECT

public:
    CTimeline(CTalvexDoc& doc, CTalvexView& view, CSelection& selection, CDocumentHistory& history,
              QWidget* parent = nullptr);

    QSlider* Slider() const;
    QSpinBox* FrameBox() const { return m_pFrameBox; }
    // The frames marked: where the selected object's anchors fall.
    const std::vector<int>& Marks() const;
    // Movie length, current frame and anchor marks as the document and view hold them.
    void Refresh();
    // The marks as they are now, whatever they were computed from before.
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
    CSelection& m_selection;
    CMarkedSlider* m_pSlider;
    QSpinBox* m_pFrameBox;
    std::optional<CMarksKey> m_marksKey;
};
