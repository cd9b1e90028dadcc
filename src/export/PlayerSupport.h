#pragma once

#include "export/MovieFormat.h"

#include <string>

class CTalvexDoc;

// What the common players of the vector formats cannot draw of a movie, measured side by
// side (the README's table): empty when every one of them draws all it uses.
std::string PlayerLimitsNote(EMovieFormat format, const CTalvexDoc& doc);
