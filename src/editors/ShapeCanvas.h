#pragma once

#include "model/ShapeGeometry.h"
#include "toolkit/SelfDrawnControl.h"

#include <QColor>

#include <cstdint>
#include <vector>

class CTxObject;
class CTxShape;
class CUserPrompts;

// The drawing control of the shape editors: a shape over a green grid, edited with the
// mouse in one of eight modes; in the distribution editor also the object's seeds.
// Coordinates are canvas pixels of the drawing area; shapes store them relative to the
// centre (see ShapeGeometry.h).
class CShapeCanvas : public CSelfDrawnControl
{
public:
    enum EMode
    {
        ModeEllipse,
        ModeRectangle,
        ModePolygon,
        ModeNPolygon,
        ModeStar,
        ModeSquare,
        ModeDelete,
        ModeText,
    };

    CShapeCanvas(CUserPrompts& prompts, QWidget* parent = nullptr);

    CTxShape* m_pShape = nullptr;   // shown and edited; not owned
    CTxObject* m_pObject = nullptr; // whose seeds are shown; not owned
    bool m_bShowSeeds = false;
    bool m_bShowCounter = false;    // while a spray shows its progress
    int m_nCounter = 0;
    int m_nMode = ModeEllipse;
    int m_nStarStage = 0;
    CCanvasPoint m_ptPress, m_ptCurrent;
    CCanvasPoint m_ptStarCenter, m_ptStarOuter, m_ptStarInner;
    bool m_bButtonDown = false;
    std::vector<std::uint16_t> m_pendingX, m_pendingY; // the free polygon being built, stored form

    // Draws everything and shows it at once.
    void RedrawCanvas() { Redraw(); }

    // The colours of the canvas.
    static const QColor kBackground, kGrid, kAxes, kOutline, kFill, kHandle, kPreview, kSeedMark;
    static const QColor kTextBeforeSeeds, kTextAfterSeeds;

protected:
    void DrawPicture(QImage& picture) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    CCanvasPoint CanvasPoint(const QMouseEvent* event) const;
    // The current point as the mode holds it: a square grows right and down.
    CCanvasPoint HeldPoint(CCanvasPoint p) const;
    CSeedPoint Stored(CCanvasPoint p) const { return CanvasToStored(p, width(), height()); }
    void OnLeftDown(CCanvasPoint p);
    void OnLeftUp(CCanvasPoint p);
    void OnRightDown();
    void DeleteElementsAt(CCanvasPoint p);
    // The number of sides or points from the polygon sides dialog, or 0 after Cancel.
    int AskSides();

    void DrawGrid(QPainter& painter, int w, int h) const;
    void DrawElements(QPainter& painter) const;
    void DrawPreview(QPainter& painter) const;
    void DrawSeedMarks(QPainter& painter);

    CUserPrompts& m_prompts;
    QColor m_textColor = kTextBeforeSeeds;
};
