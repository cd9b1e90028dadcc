#pragma once

#include <ostream>

class CTalvexDoc;

// Describes every stored field of a scene as JSON, in file order.
void WriteSceneInfo(const CTalvexDoc& doc, std::ostream& out);
