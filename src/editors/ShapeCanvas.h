#pragma once

#include "model/ShapeGeometry.h"
#include "toolkit/SelfDrawnControl.h"

#include <QColor>

#include <cstdint>
#include <functional>
#include <optional>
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
        ModeMove, // drags an element by its handle, a text by its letters, a polygon or box inside
    };

    CShapeCanvas(CUserPrompts& prompts, QWidget* parent = nullptr);

    CTxShape* m_pShape = nullptr;   // shown and edited; not owned
    CTxObject* m_pObject = nullptr; // whose seeds are shown; not owned
    bool m_bShowSeeds = false;
    bool m_bCentreTexts = false;    // a new text is centred on the click, not hung from it
    bool m_bShowCounter = false;    // while a spray shows its progress
    int m_nCounter = 0;
    int m_nMode = ModeEllipse;
    int m_nStarStage = 0;
    CCanvasPoint m_ptPress, m_ptCurrent;
    CCanvasPoint m_ptStarCenter, m_ptStarOuter, m_ptStarInner;
    bool m_bButtonDown = false;
    std::vector<std::uint16_t> m_pendingX, m_pendingY; // the free polygon being built, stored form
    // Called after the shape or the seeds changed: whatever shows them may redraw.
    std::function<void()> m_onEdited;

    // Draws everything and shows it at once.
    void RedrawCanvas() { Redraw(); }

    // Places each of the object's seeds on a random pixel of the element fill colour (the
    // inside of shapes, and the glyphs of texts), as the canvas picture shows them, with the spray generator seeded by `generatorSeed`,
    // and makes these the object's seed positions. Says so and changes nothing when there
    // is no element, or when the seeds find no room within a bounded number of draws.
    bool SpraySeeds(std::uint32_t generatorSeed);
    // The most candidate pixels a seed may draw before the spray gives up.
    static constexpr int kMaxDrawsPerSeed = 1 << 22;

    // The colours of the canvas.
    static const QColor kBackground, kGrid, kAxes, kOutline, kFill, kHandle, kPreview, kSeedMark;
    // The spray's counter: not the fill colour, so that it takes no seeds.
    static const QColor kCounter;

protected:
    void DrawPicture(QImage& picture) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CCanvasPoint CanvasPoint(const QMouseEvent* event) const;
    // The current point as the mode holds it: a square grows right and down.
    CCanvasPoint HeldPoint(CCanvasPoint p) const;
    CSeedPoint Stored(CCanvasPoint p) const { return CanvasToStored(p, width(), height()); }
    void OnLeftDown(CCanvasPoint p);
    void Edited();
    void OnLeftUp(CCanvasPoint p);
    void OnRightDown();
    void DeleteElementsAt(CCanvasPoint p);
    // Whether a click at p picks element i of a kind: on its handle, or for a text on its
    // letters; with `bInside`, anywhere within a box's or polygon's bounds too.
    bool Picks(EShapeElement kind, int i, CCanvasPoint p, bool bInside) const;
    // The element a move starts on (the last drawn first), if any.
    struct CPicked
    {
        EShapeElement kind;
        int index;
    };
    std::optional<CPicked> m_moving;
    CCanvasPoint m_ptMoved; // where the moved element has been taken so far
    // The number of sides or points from the polygon sides dialog, or 0 after Cancel.
    int AskSides();

    // Which pixels of a picture accept a seed: those of the element fill colour.
    struct CSprayTargets
    {
        std::vector<bool> bits;
        int width = 0, height = 0, count = 0;

        bool Accepts(int x, int y) const
        {
            // Nothing outside the drawing area accepts a seed.
            return x < width && y < height
                   && bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        }
    };
    static CSprayTargets SprayTargets(const QImage& picture);
    // Draws the picture that spraying shows: the counter, no seed marks.
    void DrawSprayProgress(int counter);

    void DrawGrid(QPainter& painter, int w, int h) const;
    void DrawElements(QPainter& painter) const;
    void DrawPreview(QPainter& painter) const;
    void DrawSeedMarks(QPainter& painter) const;

    CUserPrompts& m_prompts;
};
