/*
 * Maps each stage tool to the command that picks it; CommandOfTool looks up a tool's command by a
 * linear search of this table.
 */
#pragma once

#include "stage/render/StageTool.h"
#include "toolkit/CommandIds.h"

#include <utility>

// The command that picks each stage tool.
inline constexpr std::pair<ECommandId, StageTool> kToolCommands[] = {
    {ID_TOOL_PAN, ToolPan},
    {ID_TOOL_ZOOM, ToolZoom},
    {ID_TOOL_WINDOW_ZOOM, ToolWindowZoom},
    {ID_TOOL_EDIT_OBJECT, ToolEditObject},
    {ID_TOOL_DRAW_PATH, ToolDrawPath},
    {ID_TOOL_MOVE_KEY, ToolMoveKey},
    {ID_TOOL_MOVE_OBJECT, ToolMoveObject},
    {ID_TOOL_DELETE_KEY, ToolDeleteKey},
    {ID_TOOL_DELETE_OBJECT, ToolDeleteObject},
};

inline ECommandId CommandOfTool(StageTool tool)
{
    for (const auto& [id, candidate] : kToolCommands) {
        if (candidate == tool)
            return id;
    }
    // A tool absent from the table yields ID_NONE; if a tool appeared twice, its first entry would
    // win.
    return ID_NONE;
}
