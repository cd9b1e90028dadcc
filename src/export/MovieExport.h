#pragma once

#include "engine/MovieFit.h"
#include "export/ExportProgress.h"
#include "export/MovieFormat.h"
#include "export/MovieTiming.h"
#include "export/SheetLayout.h"

#include <QImage>

#include <functional>
#include <string>

class CTalvexDoc;

// A shutter open `angle` degrees of each output frame (0: no motion blur), sampled at
// `samples` moments.
struct CMotionBlur
{
    int angle = 0;
    int samples = 8;
    static constexpr int kMinSamples = 2, kMaxSamples = 64;
};

struct CExportRequest
{
    std::string target; // a file, or for PNGs a folder
    EMovieFormat format = EMovieFormat::Swf;
    int first = 0;
    int last = -1;
    bool bTransparent = false;
    int quality = -1; // WebP: -1 lossless, else lossy quality 0 to 100
    // The output picture, the movie scaled to fit and centred in it; 0 x 0 for the
    // movie's own size.
    int width = 0;
    int height = 0;
    CFrameRate rate {}; // GIF, WebP and the videos: output frames show the movie at their time
    // At another rate than the movie's: each output frame shows the last whole movie
    // frame at or before its time, instead of the movie between whole frames.
    bool bHoldFrames = false;
    CMotionBlur blur {}; // picture formats
    CSheetLayout sheet {}; // a sprite sheet's columns and padding
    // A seamless loop of this many frames from `first` (0: none): each frame shows the
    // movie at f, f + loopFrames, ... up to `last`, drawn together.
    int loopFrames = 0;

    CMovieFit Fit(const CTalvexDoc& doc) const;
    // The last movie frame the export has a frame for.
    int OutputLast() const { return loopFrames > 0 ? first + loopFrames - 1 : last; }
    // The output frames: those that cover first..OutputLast() at the rate. A loop at
    // another rate than the movie's covers its cycle exactly, in the nearest whole number
    // of output frames (its time runs a hair faster or slower), so that its last frame
    // flows into its first without a near-repeat.
    int OutputFrameCount() const;
    // The movie's time, in frames after `first`, that output frame i shows, and the whole
    // movie frame at or before it.
    double OutputTime(int i) const;
    int OutputMovieFrame(int i) const;

private:
    bool IsLoopAtOtherRate() const { return loopFrames > 0 && !rate.IsMovieRate(); }
};

enum class EExportResult
{
    Done,
    Failed,
    Cancelled,
};

// Renders the movie at `time` (in movie frames, between whole ones too) into `picture`:
// opaque RGB32, or for a transparent movie premultiplied RGBA. False when no picture can
// be had.
using FRenderMovieFrame = std::function<bool(double time, QImage& picture)>;

// Why the format cannot have the rate, or nothing.
std::string CheckFrameRate(EMovieFormat format, const CFrameRate& rate);

// Why the request cannot be exported from this scene, or nothing.
std::string CheckExportRequest(const CTalvexDoc& doc, const CExportRequest& request);

// Exports the movie. Files are written under a temporary name and take the target's
// name only when complete: a failed or cancelled export leaves nothing behind (PNGs
// written into a folder are removed again). `render` serves the picture formats; it is
// called on this thread while the previous frame is encoded on another.
EExportResult ExportMovie(const CTalvexDoc& doc, const CExportRequest& request, const FRenderMovieFrame& render,
                          const FExportProgress& progress, std::string& error);
