#include "editors/ShapeCanvas.h"

#include "dialogs/PolygonSidesDlg.h"
#include "dialogs/TextFontDlg.h"
#include "model/TxObject.h"
#include "toolkit/FontConversion.h"
#include "toolkit/TextEncoding.h"
#include "toolkit/UserPrompts.h"

#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

const QColor CShapeCanvas::kBackground(127, 192, 127);
const QColor CShapeCanvas::kGrid(127, 160, 127);
const QColor CShapeCanvas::kAxes(127, 127, 192);
const QColor CShapeCanvas::kOutline(64, 64, 64);
const QColor CShapeCanvas::kFill(127, 127, 127);
const QColor CShapeCanvas::kHandle(255, 127, 127);
const QColor CShapeCanvas::kPreview(127, 127, 127);
const QColor CShapeCanvas::kSeedMark(0, 0, 0);
const QColor CShapeCanvas::kCounter(32, 32, 32);

namespace {

constexpr int kHandleHalf = 5;
constexpr int kMinDrag = 3; // a drag this short or shorter adds nothing
// An N-polygon clicked without a drag: one grid cell, its first corner straight up (the
// polygon's ring mirrors its corner point across the centre).
constexpr int kClickPolygonRadius = 25;
// A text longer than this shows only its start: a file's megabyte of text must not make
// every redraw crawl. The stored text is kept whole.
constexpr int kMaxDrawnTextLength = 4096;

// A text is drawn from its top-left in this room; its letters fill the box TextBox gives.
QRect TextRoom(QPoint at)
{
    return QRect(at, QSize(100000, 100000));
}
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop;

QRect TextBox(const CTxFontDesc& font, const QString& text, QPoint at)
{
    return QFontMetrics(QFontFromDesc(font)).boundingRect(TextRoom(at), kTextFlags, text.left(kMaxDrawnTextLength));
}

// Modes whose gesture runs from press to release; the others act on the press alone.
bool IsDragMode(int mode)
{
    return mode == CShapeCanvas::ModeEllipse || mode == CShapeCanvas::ModeRectangle
           || mode == CShapeCanvas::ModeSquare || mode == CShapeCanvas::ModeNPolygon;
}

// The box spanned by two corners, its right and bottom edges left out as the classic
// rectangle drawing does; Qt's outline covers its rectangle plus the pen.
QRect BoxExcludingFarEdges(QPoint a, QPoint b)
{
    const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

QPoint ToQPoint(CCanvasPoint p)
{
    return QPoint(p.x, p.y);
}

// A circle as a 359-degree arc around c through p.
void DrawCircle(QPainter& painter, CCanvasPoint c, CCanvasPoint p)
{
    const double dx = c.x - p.x, dy = c.y - p.y;
    const int r = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    painter.drawArc(QRect(c.x - r, c.y - r, 2 * r, 2 * r), 0, 359 * 16);
}

} // namespace

CShapeCanvas::CShapeCanvas(CUserPrompts& prompts, QWidget* parent) : CSelfDrawnControl(parent), m_prompts(prompts)
{
    setAccessibleName("Shape canvas");
    setMouseTracking(true);
}

void CShapeCanvas::DrawPicture(QImage& picture)
{
    const int w = width() - 2;
    const int h = height() - 2;
    picture.fill(kBackground);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    DrawGrid(painter, w, h);
    DrawElements(painter);
    const bool bPending = m_nMode == ModePolygon && !m_pendingX.empty();
    const bool bStarClicks = m_nMode == ModeStar && (m_nStarStage == 1 || m_nStarStage == 2);
    if (m_bButtonDown || bPending || bStarClicks)
        DrawPreview(painter);
    if (m_bShowSeeds && m_pObject)
        DrawSeedMarks(painter);
}

void CShapeCanvas::DrawGrid(QPainter& painter, int w, int h) const
{
    // Every 25 pixels outward from the centre; lines leave out their end points.
    painter.setPen(QPen(kGrid, 1));
    for (int k = 0; k <= w / 50; ++k) {
        for (const int x : {w / 2 + 25 * k, w / 2 - 25 * k})
            painter.drawLine(x, 0, x, h - 1);
    }
    for (int k = 0; k <= h / 50; ++k) {
        for (const int y : {h / 2 + 25 * k, h / 2 - 25 * k})
            painter.drawLine(0, y, w - 1, y);
    }
    // One pixel left of and above the shape origin.
    painter.setPen(QPen(kAxes, 1));
    painter.drawLine(w / 2, 0, w / 2, h - 1);
    painter.drawLine(0, h / 2, w - 1, h / 2);
}

void CShapeCanvas::DrawElements(QPainter& painter) const
{
    if (m_bShowCounter && m_pObject) {
        painter.setPen(kCounter);
        painter.drawText(QRect(0, 0, 1000, 100), Qt::AlignLeft | Qt::AlignTop,
                         QString("Current:%1/Total:%2").arg(m_nCounter).arg(m_pObject->m_nSeedNumber));
    }
    if (!m_pShape)
        return;
    const CTxShape& shape = *m_pShape;
    const int W = width(), H = height();
    const auto canvas = [W, H](std::uint32_t x, std::uint32_t y) {
        return QPoint(StoredToCanvas(x, W), StoredToCanvas(y, H));
    };
    // Handles come before their elements, which paint over them where they overlap.
    const auto drawHandle = [&painter](QPoint p) {
        painter.save();
        painter.setPen(QPen(kHandle, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(p.x() - kHandleHalf, p.y() - kHandleHalf, 2 * kHandleHalf - 1, 2 * kHandleHalf - 1);
        painter.restore();
    };
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kFill);
    for (const CTxShapePolygon& polygon : shape.m_polygons) {
        QPolygon points;
        for (int v = 0; v < polygon.GetVertexCount(); ++v)
            points << canvas(polygon.m_x[static_cast<std::size_t>(v)], polygon.m_y[static_cast<std::size_t>(v)]);
        if (points.isEmpty())
            continue;
        drawHandle(points.first());
        painter.drawPolygon(points);
    }
    for (const EShapeElement kind : {EShapeElement::Ellipse, EShapeElement::Rectangle}) {
        const bool bEllipse = kind == EShapeElement::Ellipse;
        for (int i = 0; i < shape.GetElementCount(kind); ++i) {
            const auto e = static_cast<std::size_t>(i);
            const QPoint first = bEllipse ? canvas(shape.m_ellipseX1[e], shape.m_ellipseY1[e])
                                          : canvas(shape.m_rectX1[e], shape.m_rectY1[e]);
            const QPoint second = bEllipse ? canvas(shape.m_ellipseX2[e], shape.m_ellipseY2[e])
                                           : canvas(shape.m_rectX2[e], shape.m_rectY2[e]);
            drawHandle(second);
            if (bEllipse)
                painter.drawEllipse(BoxExcludingFarEdges(first, second));
            else
                painter.drawRect(BoxExcludingFarEdges(first, second));
        }
    }
    for (int i = 0; i < shape.GetElementCount(EShapeElement::Text); ++i) {
        const auto e = static_cast<std::size_t>(i);
        const QPoint at = canvas(shape.m_textX[e], shape.m_textY[e]);
        drawHandle(at);
        painter.save();
        painter.setFont(QFontFromDesc(shape.m_fonts[e]));
        // Texts are areas: their glyphs in the fill colour take seeds.
        painter.setPen(kFill);
        painter.drawText(TextRoom(at), kTextFlags,
                         TextFromStored(shape.m_texts[e]).left(kMaxDrawnTextLength));
        painter.restore();
    }
}

void CShapeCanvas::DrawPreview(QPainter& painter) const
{
    painter.setPen(QPen(kPreview, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    const QPoint press = ToQPoint(m_ptPress), current = ToQPoint(m_ptCurrent);
    switch (m_nMode) {
    case ModeRectangle:
    case ModeSquare:
    case ModeEllipse:
        if (m_bButtonDown)
            painter.drawPolyline(QPolygon({press, QPoint(press.x(), current.y()), current, QPoint(current.x(), press.y()),
                                           press}));
        break;
    case ModeStar:
        if (m_nStarStage == 2)
            DrawCircle(painter, m_ptStarCenter, m_ptStarOuter);
        if (m_nStarStage >= 1)
            DrawCircle(painter, m_ptStarCenter, m_ptCurrent);
        break;
    case ModeNPolygon:
        if (m_bButtonDown) {
            painter.drawLine(press, current);
            DrawCircle(painter, m_ptPress, m_ptCurrent);
        }
        break;
    case ModePolygon: {
        QPolygon line;
        for (std::size_t i = 0; i < m_pendingX.size() && i < m_pendingY.size(); ++i)
            line << QPoint(StoredToCanvas(m_pendingX[i], width()), StoredToCanvas(m_pendingY[i], height()));
        line << current;
        painter.drawPolyline(line);
        break;
    }
    default:
        break;
    }
}

void CShapeCanvas::DrawSeedMarks(QPainter& painter) const
{
    painter.setPen(QPen(kSeedMark, 1));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < m_pObject->GetDrawnSeedCount(); ++i) {
        const int x = StoredToCanvas(m_pObject->GetSeedX(i), width());
        const int y = StoredToCanvas(m_pObject->GetSeedY(i), height());
        painter.drawRect(x - 1, y - 1, 2, 2);
    }
}

CCanvasPoint CShapeCanvas::CanvasPoint(const QMouseEvent* event) const
{
    // A drag that leaves the canvas holds at its edge: every element stays where the
    // canvas shows it and Delete mode can reach it.
    const QPoint p = event->position().toPoint() - contentsRect().topLeft();
    return {std::clamp(p.x(), 0, std::max(contentsRect().width() - 1, 0)),
            std::clamp(p.y(), 0, std::max(contentsRect().height() - 1, 0))};
}

CCanvasPoint CShapeCanvas::HeldPoint(CCanvasPoint p) const
{
    if (m_nMode != ModeSquare)
        return p;
    const int m = std::min(std::abs(p.x - m_ptPress.x), std::abs(p.y - m_ptPress.y));
    return {m_ptPress.x + m, m_ptPress.y + m};
}

void CShapeCanvas::mouseMoveEvent(QMouseEvent* event)
{
    m_ptCurrent = HeldPoint(CanvasPoint(event));
    if (m_moving && m_pShape && (event->buttons() & Qt::LeftButton)) {
        const CSeedPoint from = Stored(m_ptMoved), to = Stored(m_ptCurrent);
        m_pShape->MoveElement(m_moving->kind, m_moving->index, static_cast<std::int64_t>(to.x) - from.x,
                              static_cast<std::int64_t>(to.y) - from.y);
        m_ptMoved = m_ptCurrent;
    }
    RedrawCanvas();
}

void CShapeCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLeftDown(CanvasPoint(event));
    else if (event->button() == Qt::RightButton)
        OnRightDown();
}

void CShapeCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLeftUp(CanvasPoint(event));
}

int CShapeCanvas::AskSides()
{
    CPolygonSidesDlg dialog(m_prompts);
    return m_prompts.RunDialog(dialog) == QDialog::Accepted ? dialog.m_nSides : 0;
}

void CShapeCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's default turns the second press of a double-click into one more press, which
    // would add a polygon vertex twice; the canvas has no double-click action.
    event->accept();
}

void CShapeCanvas::OnLeftDown(CCanvasPoint p)
{
    m_ptPress = p;
    // A press that prompts (delete, star points, text) ends its gesture there: the
    // release goes to the prompt, and no preview may follow the mouse afterwards.
    m_bButtonDown = IsDragMode(m_nMode);
    if (!m_pShape)
        return;
    switch (m_nMode) {
    case ModeDelete:
        DeleteElementsAt(p);
        break;
    case ModeMove:
        // The element drawn last lies on top: it is the one taken.
        m_moving.reset();
        for (const EShapeElement kind : kShapeElementKinds) {
            for (int i = 0; i < m_pShape->GetElementCount(kind); ++i) {
                if (Picks(kind, i, p, true))
                    m_moving = CPicked {kind, i};
            }
        }
        m_ptMoved = p;
        break;
    case ModeStar:
        if (m_nStarStage == 0) {
            m_ptStarCenter = p;
            m_nStarStage = 1;
        } else if (m_nStarStage == 1) {
            // An outer point on the centre gives the star no size or direction: wait for
            // one elsewhere.
            if (p == m_ptStarCenter)
                break;
            m_ptStarOuter = p;
            m_nStarStage = 2;
        } else {
            m_ptStarInner = p;
            // A cancelled star forgets its clicks as well.
            if (const int points = AskSides()) {
                if (auto star = BuildStar(m_ptStarCenter, m_ptStarOuter, m_ptStarInner, width(), height(), points))
                    m_pShape->AddPolygon(std::move(*star));
                Edited();
            }
            m_nStarStage = 0;
        }
        break;
    case ModeText: {
        CTextFontDlg dialog(m_prompts);
        if (m_prompts.RunDialog(dialog) == QDialog::Accepted) {
            CCanvasPoint at = p;
            if (m_bCentreTexts) {
                const QPoint middle = TextBox(dialog.m_lf, dialog.m_strText, {0, 0}).center();
                at = {p.x - middle.x(), p.y - middle.y()};
            }
            m_pShape->AddText(StoredFromText(dialog.m_strText), Stored(at), dialog.m_lf);
        }
        Edited();
        break;
    }
    case ModePolygon: {
        const CSeedPoint stored = Stored(p);
        m_pendingX.push_back(static_cast<std::uint16_t>(stored.x));
        m_pendingY.push_back(static_cast<std::uint16_t>(stored.y));
        break;
    }
    default:
        break;
    }
    RedrawCanvas();
}

bool CShapeCanvas::Picks(EShapeElement kind, int i, CCanvasPoint p, bool bInside) const
{
    const auto handle = m_pShape->GetHandle(kind, i);
    if (!handle)
        return false;
    const int hx = StoredToCanvas(handle->x, width()), hy = StoredToCanvas(handle->y, height());
    if (hx - kHandleHalf <= p.x && p.x < hx + kHandleHalf && hy - kHandleHalf <= p.y && p.y < hy + kHandleHalf)
        return true;
    const auto e = static_cast<std::size_t>(i);
    // A text is picked by its letters too, as it is drawn from its handle.
    if (kind == EShapeElement::Text)
        return TextBox(m_pShape->m_fonts[e], TextFromStored(m_pShape->m_texts[e]), {hx, hy}).contains(p.x, p.y);
    if (!bInside)
        return false;
    QRect bounds;
    const auto add = [&](double x, double y) {
        bounds |= QRect(StoredToCanvas(x, width()), StoredToCanvas(y, height()), 1, 1);
    };
    if (kind == EShapeElement::Polygon) {
        const CTxShapePolygon& polygon = m_pShape->m_polygons[e];
        for (int v = 0; v < polygon.GetVertexCount(); ++v)
            add(polygon.m_x[static_cast<std::size_t>(v)], polygon.m_y[static_cast<std::size_t>(v)]);
    } else if (kind == EShapeElement::Ellipse) {
        add(m_pShape->m_ellipseX1[e], m_pShape->m_ellipseY1[e]);
        add(m_pShape->m_ellipseX2[e], m_pShape->m_ellipseY2[e]);
    } else {
        add(m_pShape->m_rectX1[e], m_pShape->m_rectY1[e]);
        add(m_pShape->m_rectX2[e], m_pShape->m_rectY2[e]);
    }
    return bounds.contains(p.x, p.y);
}

void CShapeCanvas::DeleteElementsAt(CCanvasPoint p)
{
    // Every element whose handle (or text) lies under the click is offered in turn.
    for (const EShapeElement kind : kShapeElementKinds) {
        for (int i = 0; i < m_pShape->GetElementCount(kind);) {
            if (Picks(kind, i, p, false) && m_prompts.AskYesNo("Really want to delete this element?")) {
                m_pShape->RemoveElement(kind, i);
                RedrawCanvas();
                Edited();
            } else {
                ++i;
            }
        }
    }
}

void CShapeCanvas::OnLeftUp(CCanvasPoint p)
{
    m_ptCurrent = HeldPoint(p);
    if (std::exchange(m_moving, std::nullopt) && m_ptPress != p)
        Edited();
    // Only a release that ends a drag of this canvas adds an element.
    const bool bDragEnds = std::exchange(m_bButtonDown, false);
    if (m_pShape && bDragEnds) {
        const bool bLongEnough = std::abs(m_ptCurrent.x - m_ptPress.x) > kMinDrag
                                 && std::abs(m_ptCurrent.y - m_ptPress.y) > kMinDrag;
        switch (m_nMode) {
        case ModeRectangle:
        case ModeSquare:
            if (bLongEnough)
                m_pShape->AddRectangle(Stored(m_ptPress), Stored(m_ptCurrent));
            break;
        case ModeEllipse:
            if (bLongEnough)
                m_pShape->AddEllipse(Stored(m_ptPress), Stored(m_ptCurrent));
            break;
        case ModeNPolygon: {
            const CCanvasPoint corner = m_ptCurrent == m_ptPress
                                            ? CCanvasPoint {m_ptPress.x, m_ptPress.y + kClickPolygonRadius}
                                            : m_ptCurrent;
            if (const int sides = AskSides()) {
                if (auto polygon = BuildNPolygon(m_ptPress, corner, width(), height(), sides))
                    m_pShape->AddPolygon(std::move(*polygon));
            }
            break;
        }
        default:
            break;
        }
        Edited();
    }
    RedrawCanvas();
}

void CShapeCanvas::Edited()
{
    if (m_onEdited)
        m_onEdited();
}

void CShapeCanvas::OnRightDown()
{
    if (m_pShape && m_pendingX.size() >= 3 && m_pendingX.size() == m_pendingY.size()) {
        CTxShapePolygon polygon;
        for (std::size_t i = 0; i < m_pendingX.size(); ++i)
            polygon.AddVertex(m_pendingX[i], m_pendingY[i]);
        m_pShape->AddPolygon(std::move(polygon));
        Edited();
    }
    m_pendingX.clear();
    m_pendingY.clear();
    RedrawCanvas();
}
