/*
 * Lists the sample scenes in a fixed order and reads each one's document bytes from the program's
 * resources. The list's order is the index that other code uses to pick a sample.
 */
#include "app/SampleScenes.h"

#include "app/Resources.h"

#include <QFile>

std::vector<std::uint8_t> CSampleScene::Bytes() const
{
    // The resources must be registered before QFile can see the ":/samples" paths.
    InitTalvexResources();
    QFile file(ResourcePath());
    // An unreadable resource yields an empty vector rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

const std::vector<CSampleScene>& SampleScenes()
{
    // Built once, on the first call, and shared by every later call. Adding or reordering entries
    // shifts the indexes that the sample dialog's rows map to.
    static const std::vector<CSampleScene> samples {
        {"fireworks", "Fireworks",
         "Four rockets climb with glowing trails and burst at the top into sparks of many speeds that hang in the "
         "air, add up to light and cool by their own age."},
        {"snowfall", "Snowfall", "Flakes of many sizes drift down from a wide path, with a little wind."},
        {"confetti", "Confetti", "Three showers of rectangles and stars that tumble, their colours changing along the path."},
        {"sparkles", "Sparkles", "A wand trails glowing sparks: a white picture tinted from gold to a fading orange."},
        {"comet", "Comet", "A comet crosses the sky, its tail thinning and fading behind it."},
        {"smoke", "Smoke", "Grey puffs rise and spread, growing and fading: negative gravity."},
        {"text", "Text", "A word stands in seeds, then dissolves one column of dots after another."},
        {"heart", "Heart", "Seeds in a heart-shaped distribution hold their shape, beat and fade."},
        {"logo", "Logo reveal",
         "A word sprayed into seeds from a text: they gather from a scattered cloud, hold, then burst."},
    };
    return samples;
}
