/*
 * Builds a fixed-size dialog whose widgets are placed in dialog units turned into pixels with the
 * dialog's own font, so the whole layout grows and shrinks with that font. The icon keeps a fixed
 * 32-pixel size and takes only its position from dialog units. OK is the default button and
 * accepts. The link label is widened past its dialog-unit box to fit the web address in the link
 * font.
 */
#include "app/AboutDialog.h"

#include "app/LinkLabel.h"
#include "app/Resources.h"
#include "toolkit/DialogUnits.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent)
{
    // Runs before the icon below is loaded from its ":/" resource path.
    InitTalvexResources();
    setWindowTitle("About Talvex");
    const QFont dialogFont = font();
    const auto place = [&](QWidget* widget, int x, int y, int cx, int cy) {
        widget->setGeometry(DialogUnitsToPixels(dialogFont, x, y, cx, cy));
    };
    setFixedSize(DialogUnitsToPixels(dialogFont, 0, 0, 212, 72).size());

    auto* icon = new QLabel(this);
    // A zero-sized box: only its origin is used, since the icon stays 32 by 32 pixels whatever the
    // font.
    const QRect iconRect = DialogUnitsToPixels(dialogFont, 11, 17, 0, 0);
    icon->setPixmap(QIcon(":/icons/talvex.svg").pixmap(32, 32));
    icon->setGeometry(iconRect.x(), iconRect.y(), 32, 32);
    icon->setAccessibleName("Talvex");

    auto* name = new QLabel("Talvex Version 1.6", this);
    place(name, 40, 10, 109, 8);
    auto* notice = new QLabel("Particle animation authoring.\n\u00A9 2026 Talvex developers", this);
    place(notice, 40, 25, 119, 24);

    auto* ok = new QPushButton("OK", this);
    place(ok, 155, 7, 50, 14);
    ok->setDefault(true);
    ok->setAccessibleName("OK");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    m_pLink = new CLinkLabel(this);
    place(m_pLink, 39, 57, 97, 8);
    // Grows the link to at least the address's width in the link font plus 2 pixels, and one line
    // of that font high, so a small dialog font cannot clip the address.
    m_pLink->resize(std::max(m_pLink->width(), QFontMetrics(CLinkLabel::LinkFont()).horizontalAdvance(kWebAddress) + 2),
                    std::max(m_pLink->height(), QFontMetrics(CLinkLabel::LinkFont()).height()));
    m_pLink->SetUrl(kWebAddress);
}
