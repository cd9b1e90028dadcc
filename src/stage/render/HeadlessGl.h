#pragma once

#include <QImage>

#include <memory>
#include <string>
#include <vector>

// An OpenGL compatibility context with no window and no display: EGL on Mesa's
// surfaceless platform, drawing into an offscreen framebuffer of a fixed size.
class CHeadlessGl
{
public:
    ~CHeadlessGl();

    // Creates the context and a framebuffer of width x height, and makes it current.
    // Returns nullptr and fills `error` when no context can be had.
    static std::unique_ptr<CHeadlessGl> Create(int width, int height, std::string& error);

    // Changes the framebuffer's size; its content is undefined until the next render.
    bool Resize(int width, int height);

    // The framebuffer's pixels as an opaque picture, top row first.
    QImage ReadImage() const;
    // The same into `image`, reusing its memory when it has the size and is not shared.
    void ReadImage(QImage& image) const;

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

private:
    CHeadlessGl() = default;
    void DeleteFramebuffer();

    struct CEglState;
    std::unique_ptr<CEglState> m_egl;
    unsigned m_framebuffer = 0;
    unsigned m_colorBuffer = 0;
    unsigned m_depthBuffer = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    mutable std::vector<unsigned char> m_readBack; // kept: a movie reads back every frame
};
