#pragma once

#include "export/MovieFormat.h"
#include "export/MovieTiming.h"
#include "export/SheetLayout.h"

#include <QImage>

#include <memory>
#include <string>

struct CSinkSettings
{
    int width = 0;
    int height = 0;
    bool bTransparent = false;
    int quality = -1; // lossy quality 0 to 100 where a format has one; -1 for its default
    CFrameRate rate;  // of the formats that store timing
    std::string target;   // the name the file takes when complete
    QRgb background = 0;  // the movie's, for what an opaque picture shows besides frames
    int frames = 0;       // output frames to come
    CSheetLayout sheet;   // a sprite sheet's grid
};

// Writes the movie's pictures, one at a time, in one format. Pictures are opaque RGB32
// or, for a transparent movie, premultiplied RGBA, of the size given to Open.
class CFrameSink
{
public:
    virtual ~CFrameSink() = default;

    // Starts writing to `path` (a file, or for PNGs a folder); false with Error().
    virtual bool Open(const std::string& path, const CSinkSettings& settings) = 0;
    virtual bool Add(const QImage& picture, int frame) = 0;
    // Completes the file; false with Error().
    virtual bool Finish() = 0;
    // Removes what an unfinished export wrote where no temporary file holds it.
    virtual void Discard() {}

    const std::string& Error() const { return m_error; }

protected:
    bool Fail(std::string error)
    {
        m_error = std::move(error);
        return false;
    }

private:
    std::string m_error;
};
