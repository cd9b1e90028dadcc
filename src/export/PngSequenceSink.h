#pragma once

#include "export/FrameSink.h"

#include "export/TemporaryTarget.h"

#include <memory>
#include <string>
#include <vector>

// One PNG per frame, DIR/frame_00000.png numbered by movie frame. Frames are written
// under temporary names and take theirs only when the whole export succeeded: a failed
// or cancelled export leaves the folder as it was, files of the same names included (and
// removes the folder if it made it).
class CPngSequenceSink : public CFrameSink
{
public:
    bool Open(const std::string& path, const CSinkSettings& settings) override;
    bool Add(const QImage& picture, int frame) override;
    bool Finish() override;
    void Discard() override;

private:
    std::string m_folder; // as the system names it: bytes, whatever their encoding
    bool m_bMadeFolder = false;
    std::vector<std::unique_ptr<CTemporaryTarget>> m_frames;
};
