/*
 * Maps each movie export format to its row in one static table (the dialog's name, extension,
 * whether it carries alpha, whether it is vector) and answers questions from that table. It gives
 * a format's row, whether an export may choose the frame rate (only the non-vector formats), which
 * format a target path names, and the suffix a suggested name gets. The table is built on the
 * first call and keeps the dialog's order.
 */
#include "export/MovieFormat.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

const std::vector<CMovieFormatInfo>& MovieFormats()
{
    // There is one row per enumerator, twelve in all, so the search in MovieFormatInfo always
    // finds one. The .png row is the sprite sheet's, so a target ending in .png means a sheet.
    static const std::vector<CMovieFormatInfo> formats {
        {EMovieFormat::Swf, "SWF movie", ".swf", true, true},
        {EMovieFormat::Lottie, "Lottie (JSON)", ".json", true, true},
        {EMovieFormat::DotLottie, "dotLottie (zipped Lottie)", ".lottie", true, true},
        {EMovieFormat::Gif, "Animated GIF", ".gif", false, false},
        {EMovieFormat::WebP, "Animated WebP", ".webp", true, false},
        {EMovieFormat::Mp4, "MP4 video (H.264)", ".mp4", false, false},
        {EMovieFormat::WebM, "WebM video (VP9)", ".webm", true, false},
        {EMovieFormat::Apng, "Animated PNG", ".apng", true, false},
        {EMovieFormat::ProRes, "ProRes video (MOV)", ".mov", true, false},
        {EMovieFormat::SpriteSheet, "Sprite sheet (PNG + JSON)", ".png", true, false},
        {EMovieFormat::PngSequence, "PNG pictures in a folder", "", true, false},
        {EMovieFormat::WebPage, "Web page", "", false, true},
    };
    return formats;
}

const CMovieFormatInfo& MovieFormatInfo(EMovieFormat format)
{
    const auto& formats = MovieFormats();
    return *std::find_if(formats.begin(), formats.end(),
                         [format](const CMovieFormatInfo& info) { return info.format == format; });
}

bool HasFrameRate(EMovieFormat format)
{
    return !MovieFormatInfo(format).bVector;
}

std::optional<EMovieFormat> MovieFormatOfTarget(const std::string& target)
{
    namespace fs = std::filesystem;
    if (target.empty())
        return std::nullopt;
    std::error_code error;
    // A trailing slash decides before the file system is asked. A failing is_directory only sets
    // error and returns false, and the name is then judged by its extension.
    if (target.back() == '/' || fs::is_directory(target, error))
        return EMovieFormat::PngSequence;
    // Example: "Clip.GIF" gives ".GIF", lowered to ".gif", which matches the GIF row. "out/frames"
    // has no extension and is taken as a folder of PNGs.
    std::string extension = fs::path(target).extension().string();
    if (extension.empty())
        return EMovieFormat::PngSequence;
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Rows with an empty extension never match here, because an empty extension has already
    // returned above.
    for (const auto& info : MovieFormats()) {
        if (extension == info.extension)
            return info.format;
    }
    return std::nullopt;
}

const char* SuggestedNameSuffix(EMovieFormat format)
{
    if (format == EMovieFormat::SpriteSheet)
        return "-sheet";
    return format == EMovieFormat::WebPage ? "-web" : "";
}
