#pragma once

#include <QString>

class CRasterImage;
class CUserPrompts;

// The filters of the picture file dialog: JPEG first, then every format Qt reads.
QString ImageFileFilter();

// Decodes a picture file into a holder. A missing file says "Can not find image data.";
// a file that does not decode, or whose picture would exceed the memory limit, says
// "Cannot load jpg file:" with its name. Either way the holder keeps its picture.
bool LoadRasterImage(CRasterImage& image, const QString& path, CUserPrompts& prompts);
