/*
 * Draws a clickable address. The constructor sets the hand cursor and a default opener through the
 * desktop services; paintEvent draws the address in LinkFont's face in blue; a left click on a
 * non-empty address passes it to m_openUrl.
 */
#include "app/LinkLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

CLinkLabel::CLinkLabel(QWidget* parent)
    : QWidget(parent), m_openUrl([](const QString& url) { QDesktopServices::openUrl(QUrl(url)); })
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

QFont CLinkLabel::LinkFont()
{
    QFont font("Arial");
    font.setPixelSize(15);
    font.setWeight(QFont::Normal);
    font.setUnderline(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void CLinkLabel::SetUrl(const QString& url)
{
    m_strUrl = url;
    setAccessibleName(url);
    // Repaints so the new address shows; the accessible name follows the address.
    update();
}

void CLinkLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(LinkFont());
    painter.setPen(QColor(0, 0, 255));
    painter.drawText(QRect(0, 0, width(), height()), Qt::AlignLeft | Qt::AlignTop, m_strUrl);
}

void CLinkLabel::mousePressEvent(QMouseEvent* event)
{
    // Any other button, or an empty address, does nothing.
    if (event->button() == Qt::LeftButton && !m_strUrl.isEmpty())
        m_openUrl(m_strUrl);
}
