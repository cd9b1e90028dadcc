#include "toolkit/FontConversion.h"

#include "toolkit/TextEncoding.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint8_t kProofQuality = 2;
constexpr std::int32_t kNormalWeight = 400;
// Far larger than any canvas: a file's height beyond it draws at this size.
constexpr int kMaxPixelHeight = 4096;

} // namespace

QFont QFontFromDesc(const CTxFontDesc& desc)
{
    QFont font(TextFromStored(desc.GetFaceName()));
    const int height =
        static_cast<int>(std::min<std::int64_t>(std::abs(static_cast<std::int64_t>(desc.lfHeight)), kMaxPixelHeight));
    if (desc.lfHeight < 0) {
        font.setPixelSize(height);
    } else if (desc.lfHeight > 0) {
        // The cell height includes the leading above the characters: scale to fit it.
        font.setPixelSize(height);
        const int cell = QFontMetrics(font).height();
        if (cell > 0)
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * double(height) / cell))));
    }
    if (desc.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(desc.lfWeight, 1, 1000)));
    font.setItalic(desc.lfItalic != 0);
    font.setUnderline(desc.lfUnderline != 0);
    font.setStrikeOut(desc.lfStrikeOut != 0);
    return font;
}

CTxFontDesc FontDescFromQFont(const QFont& font)
{
    CTxFontDesc desc;
    // A negative height is the character height in pixels.
    desc.lfHeight = font.pixelSize() > 0 ? -font.pixelSize()
                                         : -static_cast<std::int32_t>(std::lround(font.pointSizeF() * 96.0 / 72.0));
    desc.lfWeight = font.weight() == QFont::Normal ? kNormalWeight : static_cast<std::int32_t>(font.weight());
    desc.lfItalic = font.italic() ? 1 : 0;
    desc.lfUnderline = font.underline() ? 1 : 0;
    desc.lfStrikeOut = font.strikeOut() ? 1 : 0;
    desc.lfQuality = kProofQuality;
    desc.SetFaceName(StoredFromText(font.family()));
    return desc;
}
