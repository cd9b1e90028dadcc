/*
 * Sends clipboard reads and writes to the desktop's clipboard, or, once KeepInProcess has run, to
 * data the single instance holds itself. Changed fires for desktop changes only while not in
 * process, and for each in-process set or clear.
 */
#include "toolkit/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

CClipboard::CClipboard()
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (!m_bInProcess)
            emit Changed();
    });
}

CClipboard& CClipboard::Instance()
{
    // Lives as long as the application, whose clipboard it follows.
    static CClipboard* instance = [] {
        auto* clipboard = new CClipboard;
        clipboard->setParent(qApp);
        return clipboard;
    }();
    return *instance;
}

void CClipboard::KeepInProcess()
{
    Instance().m_bInProcess = true;
}

const QMimeData* CClipboard::MimeData() const
{
    return m_bInProcess ? m_pData.get() : QGuiApplication::clipboard()->mimeData();
}

void CClipboard::SetMimeData(QMimeData* data)
{
    if (!m_bInProcess) {
        QGuiApplication::clipboard()->setMimeData(data);
        return;
    }
    // Deletes the previous in-process data; the instance owns what it is given from here on.
    m_pData.reset(data);
    emit Changed();
}

void CClipboard::Clear()
{
    if (!m_bInProcess) {
        QGuiApplication::clipboard()->clear();
        return;
    }
    m_pData.reset();
    emit Changed();
}
