/*
 * Builds the help window as a top-level window filled by a browser; ShowPage loads a page there,
 * then shows, raises and activates the window.
 */
#include "app/HelpWindow.h"

#include <QTextBrowser>
#include <QVBoxLayout>

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_pBrowser(new QTextBrowser(this))
{
    setWindowTitle("Talvex Help");
    setAccessibleName("Talvex Help");
    m_pBrowser->setAccessibleName("Manual");
    m_pBrowser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pBrowser);
    resize(760, 640);
}

void CHelpWindow::ShowPage(const QUrl& page)
{
    m_pBrowser->setSource(page);
    show();
    raise();
    activateWindow();
}
