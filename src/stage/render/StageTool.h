#pragma once

// The stage's mouse tools; exactly one is active.
enum StageTool
{
    ToolDrawPath,
    ToolPan,
    ToolZoom,
    ToolWindowZoom,
    ToolMoveKey,
    ToolDeleteKey,
    ToolMoveObject,
    ToolEditObject,
    ToolDeleteObject,
};
