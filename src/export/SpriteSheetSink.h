#pragma once

#include "export/FrameSink.h"

#include "export/TemporaryTarget.h"

#include <string>

// A sprite sheet for game engines: the frames in one PNG, in rows (CSheetLayout), and
// beside it NAME.json in the JSON-hash layout that PixiJS, Phaser and others read:
// `frames` (each with `frame`, `sourceSize` and `duration` in milliseconds) and `meta`
// (`image`, `size`, `frameTags` for the whole movie). What lies between and beside the
// frames is transparent in a transparent sheet, else the movie's background.
class CSpriteSheetSink : public CFrameSink
{
public:
    bool Open(const std::string& path, const CSinkSettings& settings) override;
    bool Add(const QImage& picture, int frame) override;
    // Writes the picture, then the description under its own temporary name.
    bool Finish() override;

private:
    std::string JsonText() const;

    std::string m_path;
    CSinkSettings m_settings;
    QImage m_sheet;
    int m_nAdded = 0;
};

// The description written beside sheet `target` (NAME.png): NAME.json.
std::string SheetDescriptionPath(const std::string& target);
// Whether the file at `path` is a description Talvex wrote for sheet `target`: one that a
// new export of the same sheet may replace.
bool IsOwnSheetDescription(const std::string& path, const std::string& target);
