#pragma once

#include "stage/render/StageTool.h"

#include <QCursor>

// The pointer over the stage for each tool, drawn from our cursor artwork.
QCursor CursorForTool(StageTool tool);
