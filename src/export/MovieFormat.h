#pragma once

#include <optional>
#include <string>
#include <vector>

// The largest side of a picture a movie is exported or snapshot at: beyond it, frames of
// several hundred megabytes each would exhaust memory (and most formats refuse them).
inline constexpr int kMaxPictureSide = 8192;

// The formats a movie exports to.
enum class EMovieFormat
{
    Swf,
    Lottie,
    DotLottie,
    Gif,
    WebP,
    Mp4,
    WebM,
    PngSequence,
    // Later additions: the editor remembers a format by its number.
    Apng,
    ProRes,
    SpriteSheet,
    WebPage, // a folder with a page that plays the scene itself (WebPage.h)
};

struct CMovieFormatInfo
{
    EMovieFormat format;
    const char* name;      // as the export dialog lists it
    const char* extension; // with its dot; empty for a folder (PNGs, a web page)
    bool bCarriesAlpha;    // can show the movie over other footage
    bool bVector;          // written from the scene, not from rendered pictures
};

// Every format, in the order the export dialog offers them.
const std::vector<CMovieFormatInfo>& MovieFormats();
const CMovieFormatInfo& MovieFormatInfo(EMovieFormat format);
// What a suggested file name adds for the format before its extension: "-sheet" for a
// sprite sheet, whose description NAME.json would else take a Lottie export's name;
// "-web" for a web page's folder, apart from a folder of PNGs.
const char* SuggestedNameSuffix(EMovieFormat format);

// Whether an export may choose the format's frame rate: the vector formats keep the
// movie's frames; PNGs at another rate are numbered by output frame.
bool HasFrameRate(EMovieFormat format);

// The format a target names by its extension (any case); a target without an extension,
// ending in a slash, or naming an existing folder is a folder of PNGs. Nothing for an
// extension of no format.
std::optional<EMovieFormat> MovieFormatOfTarget(const std::string& target);
