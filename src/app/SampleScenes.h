#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The sample scenes of File > New from Sample, built by tools/samples and kept as
// resources.
struct CSampleScene
{
    const char* name;        // the file's base name
    const char* title;
    const char* description; // one line

    QString ResourcePath() const { return QString(":/samples/%1.tlvx").arg(name); }
    std::vector<std::uint8_t> Bytes() const;
};

const std::vector<CSampleScene>& SampleScenes();
