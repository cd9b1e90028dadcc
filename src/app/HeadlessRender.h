#pragma once

#include <string>

// Headless rendering from the command line; both need a QGuiApplication (fonts) but no
// display. They return the process exit status and print errors on stderr.

// The stage as the editor shows it in a view of `size` ("WxH") at zoom 1 and pan 0; a
// `scale` draws the same view with that many times the pixels each way. `edges` is
// "smooth" (the default) or "exact".
int RenderSnapshot(const std::string& file, const std::string& out, const std::string& frame, const std::string& size,
                   const std::string& scale, const std::string& edges);

// A movie export's options as typed; empty for their defaults.
struct CCliExportOptions
{
    std::string frames;  // "A-B"
    std::string quality; // WebP: 0 to 100 makes it lossy
    std::string size;    // "WxH": the movie scaled to fit and centred
    std::string scale;   // a factor of the movie's size
    std::string fps;     // the output's frame rate
    std::string fpsMode; // "between" (the default) or "hold"
    std::string motionBlur;  // the shutter angle in degrees
    std::string blurSamples; // moments a blurred frame averages
    std::string edges;   // "smooth" or "exact"
    std::string loopFrames; // a seamless loop's length
    bool bSpriteSheet = false;
    std::string columns; // of a sprite sheet
    std::string padding; // of a sprite sheet, in pixels
    bool bTransparent = false;
};

// The movie itself, one PNG per frame named DIR/frame_00000.png; RGBA when transparent.
int ExportMoviePngs(const std::string& file, const std::string& dir, const CCliExportOptions& options);

// The movie in the format OUT's extension names (a folder: PNGs).
int ExportMovieFile(const std::string& file, const std::string& out, const CCliExportOptions& options);
