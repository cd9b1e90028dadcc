#pragma once

#include "engine/MovieFit.h"
#include "export/ExportProgress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CTalvexDoc;

// The movie's frames first..last as a compressed SWF file: each object's seed shape is
// defined once (vector elements as SWF shapes, a raster seed as a bitmap fill), and every
// frame moves and scales the seeds and recolours the object. Opaque movies cover the
// stage with the background; transparent ones leave it uncovered. With a fit, the stage
// has the fit's size and shows the movie scaled and centred, clipped to its area. Nothing,
// with a reason in `error` (empty when stopped by `progress`), when the movie does not fit
// the format.
std::optional<std::vector<std::uint8_t>> BuildSwfMovie(const CTalvexDoc& doc, int first, int last, bool bTransparent,
                                                       const FExportProgress& progress, std::string& error,
                                                       const std::optional<CMovieFit>& fit = std::nullopt);

// The frame rate stored in SWF files, 8.8 fixed point: 50/3 frames per second as near as
// the format holds it (16 + 171/256).
inline constexpr std::uint16_t kSwfFrameRate = (16 << 8) | 171;
