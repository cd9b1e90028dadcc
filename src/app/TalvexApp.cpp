/*
 * Owns the prompts, the single document and the main window, and starts them in order: first the
 * settings names, then the window built on the document and prompts, then a new or opened
 * document. Members are destroyed in reverse order, so the window goes before the document and
 * prompts it refers to.
 */
#include "app/TalvexApp.h"

#include "app/MainFrame.h"
#include "model/TalvexDoc.h"
#include "toolkit/DocumentController.h"
#include "toolkit/MessageBoxPrompts.h"

#include <QCoreApplication>
#include <QSettings>

CTalvexApp::CTalvexApp(std::unique_ptr<CUserPrompts> prompts)
    : m_pPrompts(prompts ? std::move(prompts) : std::make_unique<CMessageBoxPrompts>(nullptr)),
      m_pDoc(std::make_unique<CTalvexDoc>())
{
}

// Defined here, where CMainFrame is a complete type, so the unique_ptr can delete it.
CTalvexApp::~CTalvexApp() = default;

void CTalvexApp::UseSettingsKey()
{
    // ~/.config/Talvex/Talvex.conf, as desktops expect.
    QCoreApplication::setOrganizationName("Talvex");
    // Both names must be set before the default QSettings below is constructed, since it locates
    // its file by them.
    QCoreApplication::setApplicationName("Talvex");
    // Earlier versions kept their settings under the original toolkit's generic name:
    // they are taken over once, into settings that are still empty.
    QSettings settings;
    // Any existing key means the settings are in use, and nothing is copied over them.
    if (!settings.allKeys().isEmpty())
        return;
    const QSettings earlier("Local AppWizard-Generated Applications", "Talvex");
    for (const QString& key : earlier.allKeys())
        settings.setValue(key, earlier.value(key));
}

bool CTalvexApp::InitInstance(const QStringList& arguments)
{
    UseSettingsKey();
    m_pFrame = std::make_unique<CMainFrame>(*m_pDoc, *m_pPrompts);
    CDocumentController& controller = m_pFrame->Controller();
    // Only the first argument is opened. On failure the window is never shown.
    const bool bStarted = arguments.isEmpty() ? controller.OnFileNew() : controller.OpenDocumentFile(arguments.first());
    if (!bStarted)
        return false;
    m_pFrame->show();
    return true;
}
