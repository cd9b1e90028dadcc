/*
 * Converts dialog-unit rectangles to pixels from the font's average character width and its
 * height.
 */
#include "toolkit/DialogUnits.h"

#include <QFontMetrics>

QRect DialogUnitsToPixels(const QFont& font, int x, int y, int cx, int cy)
{
    const QFontMetrics metrics(font);
    // An alphabet 312 pixels wide gives (312/26+1)/2 = 6, so 8 units become 8*6/4 = 12 pixels.
    const int baseX = (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    const int baseY = metrics.height();
    return QRect(x * baseX / 4, y * baseY / 8, cx * baseX / 4, cy * baseY / 8);
}
