#include "app/TalvexApp.h"

#include "app/MainFrame.h"
#include "model/TalvexDoc.h"
#include "toolkit/DocumentController.h"
#include "toolkit/MessageBoxPrompts.h"

#include <QCoreApplication>

CTalvexApp::CTalvexApp(std::unique_ptr<CUserPrompts> prompts)
    : m_pPrompts(prompts ? std::move(prompts) : std::make_unique<CMessageBoxPrompts>(nullptr)),
      m_pDoc(std::make_unique<CTalvexDoc>())
{
}

CTalvexApp::~CTalvexApp() = default;

void CTalvexApp::UseSettingsKey()
{
    QCoreApplication::setOrganizationName("Local AppWizard-Generated Applications");
    QCoreApplication::setApplicationName("Talvex");
}

bool CTalvexApp::InitInstance(const QStringList& arguments)
{
    UseSettingsKey();
    m_pFrame = std::make_unique<CMainFrame>(*m_pDoc, *m_pPrompts);
    CDocumentController& controller = m_pFrame->Controller();
    const bool bStarted = arguments.isEmpty() ? controller.OnFileNew() : controller.OpenDocumentFile(arguments.first());
    if (!bStarted)
        return false;
    m_pFrame->show();
    return true;
}
