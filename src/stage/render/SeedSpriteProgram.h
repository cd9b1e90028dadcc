#pragma once

// The fragment programs of smooth vector seeds: each seed is one square (a point sprite,
// or a quad when larger than the points the driver draws) whose texture coordinates run
// from 0 to 1 (on beyond them around a turned square). Its coverage comes from an ellipse
// computed per pixel, with an edge one pixel wide, or from the bound mask texture; the
// colour is premultiplied.
class CSeedSpriteProgram
{
public:
    // Compiles the programs in the current context when needed. False when the driver
    // has no shading language: smooth vector seeds then show nothing.
    bool Prepare();
    static void Release();
    // Deletes the programs; the context that made them must be current.
    void Delete();

    // An ellipse around the square's centre whose radii are the square's side over
    // stretchX and stretchY.
    void UseEllipse(float stretchX, float stretchY) const;
    // A circle of radius side / stretch, on squares that are neither turned nor scaled
    // on their own, whose pixel is `pixel` radii.
    void UseDisc(float stretch, float pixel) const;
    // The coverage of the mask texture on texture unit 0.
    void UseMask() const;

private:
    unsigned m_ellipse = 0, m_disc = 0, m_mask = 0;
    int m_nStretch = -1, m_nDiscStretch = -1, m_nDiscPixel = -1;
};
