#pragma once

#include <QImage>

#include <string>

// Writes the picture as a PNG file at `path`, a name in the system's bytes (not
// necessarily UTF-8); false with the system's reason ("cannot write the file: No space
// left on device").
bool WritePng(const QImage& picture, const std::string& path, std::string& error);
