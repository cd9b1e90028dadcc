#include "FontConversion.h"

#include <cmath>

namespace {

constexpr std::uint8_t kProofQuality = 2;
constexpr std::int32_t kNormalWeight = 400;

} // namespace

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
    desc.SetFaceName(font.family().toStdString());
    return desc;
}
