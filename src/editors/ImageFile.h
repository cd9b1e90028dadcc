#pragma once

#include <QString>

class CRasterImage;
class CUserPrompts;

// The filters of the picture file dialog: every format that loads (PNG, JPEG, BMP...).
QString ImageFileFilter();

// Decodes a picture file into a holder. A missing file says "Can not find image data.";
// a file that does not decode says "Cannot load jpg file:" with its name, and a picture
// beyond the memory limit says so as well, with its size and the limit. Either way the
// holder keeps its picture. The wait cursor shows while a picture decodes.
bool LoadRasterImage(CRasterImage& image, const QString& path, CUserPrompts& prompts);
