#pragma once

#include "toolkit/UserPrompts.h"

#include <QStringList>

#include <memory>

class CMainFrame;
class CTalvexDoc;

// The application: settings, the one document, the main window and start-up.
class CTalvexApp
{
public:
    // Prompts default to message boxes; tests pass their own.
    explicit CTalvexApp(std::unique_ptr<CUserPrompts> prompts = nullptr);
    ~CTalvexApp();

    // Start-up: settings, window, then the command line (no argument: a new document;
    // a file: open it). False when the command line cannot be carried out.
    bool InitInstance(const QStringList& arguments);

    CTalvexDoc& Document() const { return *m_pDoc; }
    CMainFrame& Frame() const { return *m_pFrame; }

    static void UseSettingsKey(); // the organisation and application names of the settings

private:
    std::unique_ptr<CUserPrompts> m_pPrompts;
    std::unique_ptr<CTalvexDoc> m_pDoc;
    std::unique_ptr<CMainFrame> m_pFrame;
};
