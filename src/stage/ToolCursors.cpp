/*
 * Builds the pointer shown over the stage for each tool from SVG cursor artwork in the resources,
 * rendered at the primary screen's pixel ratio with a hotspot chosen per tool; Edit object keeps
 * the standard arrow.
 */
#include "stage/ToolCursors.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

namespace {

constexpr int kCursorSize = 32;

QCursor FromArtwork(const char* name, int hotX, int hotY)
{
    // Rendered at the screen's pixel density, so the cursor stays sharp on high-DPI.
    const qreal ratio = qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1.0;
    QPixmap pixmap = QIcon(QString(":/icons/%1.svg").arg(name)).pixmap(QSize(kCursorSize, kCursorSize), ratio);
    // Setting the ratio makes the larger pixmap count as 32 logical pixels, for example 64 by 64
    // device pixels at ratio 2.
    pixmap.setDevicePixelRatio(ratio);
    return QCursor(pixmap, hotX, hotY);
}

} // namespace

QCursor CursorForTool(StageTool tool)
{
    switch (tool) {
    case ToolDrawPath:
        return FromArtwork("cursor-draw-path", 0, 0);
    case ToolPan:
        return FromArtwork("cursor-pan", 12, 1);
    case ToolZoom:
        return FromArtwork("cursor-zoom", 7, 7);
    case ToolWindowZoom:
        return FromArtwork("cursor-window-zoom", 2, 2);
    case ToolMoveKey:
        return FromArtwork("cursor-move-key", 0, 0);
    case ToolDeleteKey:
    case ToolDeleteObject:
        return FromArtwork("cursor-delete", 0, 0);
    case ToolMoveObject:
        return FromArtwork("cursor-move-object", 0, 0);
    case ToolEditObject:
        break;
    }
    // Edit object, and any value the switch does not name, gets the standard arrow.
    return QCursor(Qt::ArrowCursor);
}
