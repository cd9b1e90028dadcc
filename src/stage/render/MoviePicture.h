#pragma once

#include <QImage>

#include <vector>

// Reads width x height pixels of the current framebuffer into `picture`, top row first,
// reusing its memory when it has the size and format and is not shared. Opaque pictures
// are RGB32 (blending also blends the destination alpha: only colours count); transparent
// ones keep their alpha, premultiplied as the transparent movie frame draws it.
// `buffer` is scratch memory kept between frames. False when the picture's memory
// cannot be had.
bool ReadMoviePicture(int width, int height, bool bTransparent, std::vector<unsigned char>& buffer, QImage& picture);
