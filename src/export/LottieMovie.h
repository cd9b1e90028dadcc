#pragma once

#include "engine/MovieFit.h"
#include "export/ExportProgress.h"

#include <optional>
#include <string>
#include <vector>

class CTalvexDoc;

// The movie's frames first..last as a Lottie animation (JSON), in the features every
// major player shares: precompositions, shape layers with paths and fills, image layers
// with embedded PNGs, transforms; no expressions, repeaters or effects.
//
// Each object's seed shape is a precomposition defined once (its fill follows the object's
// colour, its scale the object's scale); each seed is a layer that places it; each object
// is a layer holding its seeds, with the object's alpha as its opacity, which players
// apply to the flattened layer, as the stage does. Motion, scale, colour and alpha are
// keyframes fitted to the engine's values (see KeyframeFit.h): a seed stands within 0.25
// pixel of its position in every frame. Nothing, with a reason in `error` (empty when
// stopped by `progress`), when the movie does not fit the format.
// With a fit, the animation has the fit's size and shows the movie scaled and centred.
std::optional<std::string> BuildLottieMovie(const CTalvexDoc& doc, int first, int last, bool bTransparent,
                                            const FExportProgress& progress, std::string& error,
                                            const std::optional<CMovieFit>& fit = std::nullopt);

// A Lottie animation in a dotLottie container: a zip of manifest.json, which names the
// animation "movie" and has it loop, and animations/movie.json.
std::optional<std::vector<std::uint8_t>> PackDotLottie(const std::string& json, std::string& error);

// The rate written: 50/3 frames per second, one frame per 60 ms.
inline constexpr double kLottieFrameRate = 50.0 / 3.0;
// The largest distance of a written seed from the engine's position, in pixels.
inline constexpr double kLottiePositionTolerance = 0.25;
