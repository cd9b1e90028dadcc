#pragma once

#include "export/MovieExport.h"

#include <QObject>
#include <QString>

#include <functional>

class CTalvexDoc;
class CUserPrompts;
class CTalvexView;

// The editor's exports: "Export swf file..." asks for a .swf file and exports the whole
// movie; "Export movie..." offers every format in a dialog. Long exports show their
// progress with Cancel; a failure names the file.
class CEditorExport : public QObject
{
    Q_OBJECT

public:
    // `documentPath` gives the open document's file, if it has one: exports are
    // suggested beside it under its name.
    CEditorExport(CTalvexDoc& doc, CTalvexView& view, CUserPrompts& prompts, std::function<QString()> documentPath);

    void OnExportSwf();
    void OnExportMovie();

signals:
    void Exported(const QString& target);

private:
    QString SuggestedTarget(EMovieFormat format) const;
    static std::optional<CExportRequest> LoadChoice();
    static void SaveChoice(const CExportRequest& request);
    void Run(const CExportRequest& request);

    CTalvexDoc& m_doc;
    CTalvexView& m_view;
    CUserPrompts& m_prompts;
    std::function<QString()> m_documentPath;
    // The dialog opens with the last choice, also after a restart (the target follows
    // the document).
    std::optional<CExportRequest> m_lastRequest;
};
