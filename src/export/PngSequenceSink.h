#pragma once

#include "FrameSink.h"

#include <QStringList>

// One PNG per frame, DIR/frame_00000.png numbered by movie frame, each written whole or
// not at all.
class CPngSequenceSink : public CFrameSink
{
public:
    bool Open(const std::string& path, const CSinkSettings& settings) override;
    bool Add(const QImage& picture, int frame) override;
    bool Finish() override { return true; }
    void Discard() override;

private:
    QString m_folder;
    QStringList m_written;
};
