#pragma once

#include "model/ObjectLook.h"

#include <array>
#include <cstdint>
#include <vector>

// How a square around a seed is filled: coverage of the seed's circle or ellipse
// computed per pixel, or a texture (the shape's coverage mask, the seed picture, the
// halo's fade) times the square's colour.
enum class ESquareFill
{
    Disc,    // a circle on an unturned, unscaled square: stretch and pixel
    Ellipse, // any ellipse, turned and scaled by its square: stretch
    Mask,    // texture: one byte of coverage a texel
    Picture, // texture: premultiplied RGBA
    Halo,    // texture: premultiplied RGBA
};

// A texture of a frame: `side` x `side` texels, rows from the bottom.
struct CSquareTexture
{
    int side = 0;
    bool bCoverage = false; // one byte a texel (a mask); else four, RGBA
    std::vector<std::uint8_t> texels;
};

// Squares drawn alike, with one blend, in the order they come. Colours are premultiplied.
struct CSquareBatch
{
    ESquareFill fill = ESquareFill::Disc;
    ESeedBlend blend = ESeedBlend::Normal;
    float stretchX = 1, stretchY = 1; // texture coordinates 0..1 to the ellipse's radii
    float pixel = 1;                  // a pixel in radii (Disc)
    int texture = -1;                 // into the frame's textures (Mask, Picture, Halo)
    // Quads carry a colour at every vertex; points, and quads without it, take `color`.
    bool bVertexColors = false;
    std::array<float, 4> color {1, 1, 1, 1};
    // Quads: 4 vertices each from firstQuad, texture coordinates 0 to 1 from the corner at
    // the first vertex (and beyond, into clamped texels, where an edge needs room).
    std::size_t firstQuad = 0, quads = 0;
    // Squares as point sprites of pointSize pixels at their middles (x, y each).
    std::size_t firstPoint = 0, points = 0;
    float pointSize = 1;
    bool bPointRowsDown = false; // the sprite's texture rows run from its top edge
};

// The vertices of a frame's batches, in scene units.
struct CSquareArrays
{
    std::vector<float> quadVertices;  // x, y: 8 floats a quad
    std::vector<float> quadTexCoords; // s, t: 8 floats a quad
    std::vector<float> quadColors;    // r, g, b, a: 16 floats a quad, for every quad
    std::vector<float> pointVertices; // x, y: 2 floats a point

    void Clear()
    {
        quadVertices.clear();
        quadTexCoords.clear();
        quadColors.clear();
        pointVertices.clear();
    }
    std::size_t QuadCount() const { return quadVertices.size() / 8; }
    std::size_t PointCount() const { return pointVertices.size() / 2; }
    // A quad's corner: its position, texture coordinates and colour.
    void AddCorner(double x, double y, double s, double t, const std::array<float, 4>& rgba)
    {
        quadVertices.insert(quadVertices.end(), {static_cast<float>(x), static_cast<float>(y)});
        quadTexCoords.insert(quadTexCoords.end(), {static_cast<float>(s), static_cast<float>(t)});
        quadColors.insert(quadColors.end(), rgba.begin(), rgba.end());
    }
};

// A colour of bytes as floats, times its alpha.
inline std::array<float, 4> PremultipliedFloats(const std::array<std::uint8_t, 4>& rgba)
{
    const float alpha = rgba[3] / 255.0f;
    return {rgba[0] / 255.0f * alpha, rgba[1] / 255.0f * alpha, rgba[2] / 255.0f * alpha, alpha};
}
