// The web player's way into the engine: a document read from bytes, and the smooth
// frame of any moment laid out as batches of squares for the page to draw. One scene a
// module instance; every call is plain C so that the page reads results from memory.
#include "draw/SmoothFrame.h"
#include "draw/ViewTransform.h"
#include "engine/MovieFit.h"
#include "model/DocumentFile.h"
#include "model/Reporter.h"
#include "model/TalvexDoc.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class CMessageKeeper : public CReporter
{
public:
    void Notify(const std::string& text) override { message = text; }
    std::string message;
};

struct CPlayerState
{
    CTalvexDoc doc;
    bool bLoaded = false;
    CSmoothFrame frame;
    std::vector<std::uint8_t> input;
    std::string message;
    // One record a batch, as floats: see talvex_batches.
    std::vector<float> batches;
    std::array<double, 4> projection {};
    std::array<int, 4> scissor {};
};

CPlayerState& State()
{
    static CPlayerState state;
    return state;
}

constexpr int kBatchFields = 10;

} // namespace

extern "C" {

// Room for a document of `size` bytes, to be filled before talvex_load.
std::uint8_t* talvex_input(std::uint32_t size)
{
    State().input.assign(size, 0);
    return State().input.data();
}

// Reads the document in the input; 1 when it reads, else 0 and talvex_message says why.
int talvex_load()
{
    CPlayerState& state = State();
    CMessageKeeper reporter;
    CTalvexDoc doc;
    const ELoadResult result = ReadDocumentBytes(doc, state.input, reporter);
    state.input = {};
    state.bLoaded = result == ELoadResult::Loaded;
    state.message.clear();
    if (state.bLoaded)
        state.doc = std::move(doc);
    else
        state.message = reporter.message.empty() ? kUnexpectedFormatMessage : reporter.message;
    return state.bLoaded ? 1 : 0;
}

const char* talvex_message() { return State().message.c_str(); }
int talvex_width() { return State().doc.m_nWidth; }
int talvex_height() { return State().doc.m_nHeight; }
int talvex_length() { return State().doc.m_nLength; }
// The background as 0xRRGGBB.
int talvex_background()
{
    const CTalvexDoc& doc = State().doc;
    return (doc.m_byBgRed << 16) | (doc.m_byBgGreen << 8) | doc.m_byBgBlue;
}

// Lays out the moment `time` (in frames) for an output of width x height device pixels
// that shows the movie fitted and centred. Returns the number of batches.
int talvex_frame(double time, int width, int height)
{
    CPlayerState& state = State();
    state.batches.clear();
    if (!state.bLoaded || width <= 0 || height <= 0 || state.doc.m_nWidth <= 0 || state.doc.m_nHeight <= 0)
        return 0;
    const CMovieFit fit {state.doc.m_nWidth, state.doc.m_nHeight, width, height};
    const auto projection = CViewTransform::OfMovieFit(fit).GetProjection();
    state.projection = {projection.left, projection.right, projection.bottom, projection.top};
    state.scissor = fit.MovieBox();

    CSmoothView view;
    view.pixelsX = width / (projection.right - projection.left);
    view.pixelsY = height / (projection.top - projection.bottom);
    view.left = projection.left, view.right = projection.right;
    view.bottom = projection.bottom, view.top = projection.top;
    state.frame.Build(state.doc, time, view);
    for (const CSquareBatch& batch : state.frame.Batches()) {
        const CSquareTexture* texture = batch.texture < 0 ? nullptr : &state.frame.Texture(batch.texture);
        state.batches.insert(state.batches.end(),
                             {static_cast<float>(batch.fill), static_cast<float>(batch.blend), batch.stretchX,
                              batch.stretchY, batch.pixel, static_cast<float>(batch.texture),
                              texture ? static_cast<float>(texture->side) : 0.0f,
                              texture && texture->bCoverage ? 1.0f : 0.0f, static_cast<float>(batch.firstQuad),
                              static_cast<float>(batch.quads)});
    }
    return static_cast<int>(state.frame.Batches().size());
}

// Per batch, kBatchFields floats: fill, blend, stretch x and y, pixel, texture (-1: none),
// its side, 1 for a one-byte coverage texture, first quad, quads. Every quad carries its
// colours (talvex_quad_colors); the web draws no point sprites.
const float* talvex_batches() { return State().batches.data(); }
const std::uint8_t* talvex_texture(int index) { return State().frame.Texture(index).texels.data(); }
const float* talvex_quad_vertices() { return State().frame.Arrays().quadVertices.data(); }
const float* talvex_quad_tex_coords() { return State().frame.Arrays().quadTexCoords.data(); }
const float* talvex_quad_colors() { return State().frame.Arrays().quadColors.data(); }
int talvex_quad_count() { return static_cast<int>(State().frame.Arrays().QuadCount()); }
// The last frame's orthographic projection (left, right, bottom, top in scene units) and
// the movie's rectangle in the output (left, bottom, width, height in pixels from the bottom).
const double* talvex_projection() { return State().projection.data(); }
const int* talvex_scissor() { return State().scissor.data(); }
}
