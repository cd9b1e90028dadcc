/*
 * Draws the explode indicator. It fills the ground, draws grey cross-hairs through the centre,
 * then draws a white pie sector for the direction and range held in m_nDirection and m_nRange. The
 * sector's edges are computed twice: first as truncated pixel points on the circle, then turned
 * back into angles for QPainter::drawPie.
 */
#include "dialogs/ExplodeIndicator.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.1415926535898;
constexpr double kDegreesToRadiansFactor = 0.005555555555555556; // 1 / 180
const QColor kGround(127, 192, 127);
const QColor kLines(127, 127, 127);

} // namespace

CExplodeIndicator::CExplodeIndicator(QWidget* parent) : CSelfDrawnControl(parent)
{
    setAccessibleName("Explode direction indicator");
}

void CExplodeIndicator::DrawPicture(QImage& picture)
{
    picture.fill(kGround);
    // The figure is measured on the outer size, edge included, less one pixel.
    const int w = width() - 1;
    const int h = height() - 1;
    const int cx = w / 2;
    const int cy = h / 2;
    // The radius keeps two pixels clear of the shorter side. For a 100 x 100 control, w = h = 99,
    // cx = cy = 49 and r = 49 - 2 = 47.
    const int r = std::min(w, h) / 2 - 2;

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kLines, 1));
    // Lines leave out their end points.
    painter.drawLine(cx, 0, cx, h - 1);
    painter.drawLine(0, cy, w - 1, cy);

    const double d = m_nDirection * kPi * kDegreesToRadiansFactor;
    const double range = m_nRange * kPi * kDegreesToRadiansFactor;
    const auto pointAt = [&](double a) {
        // Y is subtracted because screen y grows downward, so positive angles turn
        // counter-clockwise and 90 degrees points up.
        return QPoint(static_cast<int>(cx + r * std::cos(a)), static_cast<int>(cy - r * std::sin(a)));
    };
    // The sector's edges run through the truncated points on the circle.
    const auto degreesOf = [&](QPoint p) { return std::atan2(cy - p.y(), p.x() - cx) * 180.0 / kPi; };
    const double start = degreesOf(pointAt(d - range / 2));
    double span = degreesOf(pointAt(d + range / 2)) - start;
    // atan2 returns angles in (-180, 180], so a sector across the left axis wraps. Direction 170
    // and range 40 give start 150 and end -170, so the span is -320 + 360 = 40.
    if (span <= 0)
        span += 360;
    painter.setBrush(Qt::white);
    // drawPie takes angles in sixteenths of a degree, counted counter-clockwise from three
    // o'clock.
    painter.drawPie(QRect(cx - r, cy - r, 2 * r, 2 * r), static_cast<int>(std::lround(start * 16)),
                    static_cast<int>(std::lround(span * 16)));
}
