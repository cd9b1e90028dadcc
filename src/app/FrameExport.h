#pragma once

#include "app/FrameRange.h"

#include <ostream>

class CTalvexDoc;

// Writes, for every frame of the range, each object's seed scale, colour and alpha and
// every seed's scene position, as JSON.
void WriteFramesJson(const CTalvexDoc& doc, const CFrameRange& range, std::ostream& out);
