#pragma once

#include <string>

// Headless rendering from the command line; both need a QGuiApplication (fonts) but no
// display. They return the process exit status and print errors on stderr.

// The stage as the editor shows it in a view of `size` ("WxH") at zoom 1 and pan 0.
int RenderSnapshot(const std::string& file, const std::string& out, const std::string& frame, const std::string& size);

// The movie itself, one PNG per frame named DIR/frame_00000.png; RGBA with bTransparent.
int ExportMoviePngs(const std::string& file, const std::string& dir, const std::string& frames, bool bTransparent);

// The movie in the format OUT's extension names (a folder: PNGs); `quality` (0 to 100)
// makes a WebP lossy.
int ExportMovieFile(const std::string& file, const std::string& out, const std::string& frames, bool bTransparent,
                    const std::string& quality);
