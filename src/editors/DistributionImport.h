#pragma once

#include "model/TxShapePolygon.h"

#include <QString>

#include <optional>
#include <vector>

class CUserPrompts;

// The file dialog's filters for an area to spray seeds into: pictures and SVG drawings.
QString DistributionImportFilter();

// The area of a picture (PNG, JPEG, BMP...) or an SVG drawing as polygon elements of a
// seed distribution: the file's picture fitted into a canvas of outerWidth x outerHeight
// and centred, its opaque pixels (alpha at least half; in a picture that is opaque all
// over, its dark pixels) outlined along their edges, one polygon per piece with its holes.
// Nothing, said to the user, for a file that does not load or covers nothing.
std::optional<std::vector<CTxShapePolygon>> ImportDistributionArea(const QString& path, int outerWidth, int outerHeight,
                                                                   CUserPrompts& prompts);
