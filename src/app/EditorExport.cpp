#include "app/EditorExport.h"

#include "dialogs/ExportMovieDlg.h"
#include "model/TalvexDoc.h"
#include "stage/ViewMovieRenderer.h"
#include "toolkit/SavePath.h"
#include "toolkit/UserPrompts.h"

#include <QDir>
#include <QFileInfo>

CEditorExport::CEditorExport(CTalvexDoc& doc, CStageSurface& surface, CUserPrompts& prompts,
                             std::function<QString()> documentPath)
    : m_doc(doc), m_surface(surface), m_prompts(prompts), m_documentPath(std::move(documentPath))
{
}

QString CEditorExport::SuggestedTarget(EMovieFormat format) const
{
    const QFileInfo document(m_documentPath());
    const QString folder = document.fileName().isEmpty() ? QDir::homePath() : document.absolutePath();
    const QString name = document.fileName().isEmpty() ? "Untitled" : document.completeBaseName();
    return QDir(folder).filePath(name + MovieFormatInfo(format).extension);
}

void CEditorExport::OnExportSwf()
{
    const auto path =
        ChooseSavePathWithExtension(m_prompts, "SWF movie (*.swf)", SuggestedTarget(EMovieFormat::Swf), ".swf");
    if (!path)
        return;
    CExportRequest request;
    request.format = EMovieFormat::Swf;
    request.target = path->toStdString();
    request.last = LastMovieFrame(m_doc.m_nLength);
    Run(request);
}

void CEditorExport::OnExportMovie()
{
    CExportMovieDlg dialog(m_prompts);
    dialog.m_nMovieLength = m_doc.m_nLength;
    dialog.m_nMovieWidth = m_doc.m_nWidth;
    dialog.m_nMovieHeight = m_doc.m_nHeight;
    if (m_lastRequest) {
        dialog.m_request = *m_lastRequest;
    } else {
        dialog.m_request.format = EMovieFormat::Swf;
        dialog.m_request.target = SuggestedTarget(EMovieFormat::Swf).toStdString();
    }
    if (m_prompts.RunDialog(dialog) != QDialog::Accepted)
        return;
    m_lastRequest = dialog.m_request;
    Run(dialog.m_request);
}

void CEditorExport::Run(const CExportRequest& request)
{
    const QString target = QString::fromStdString(request.target);
    const auto progress = m_prompts.BeginProgress("Exporting " + QFileInfo(target).fileName() + "...");
    CViewMovieRenderer renderer(m_surface, m_doc, request.bTransparent, request.Fit(m_doc));
    std::string error;
    const EExportResult result = ExportMovie(
        m_doc, request, [&renderer](int frame, QImage& picture) { return renderer.Render(frame, picture); },
        [&progress](int done, int total) { return progress->Step(done, total); }, error);
    if (result == EExportResult::Failed)
        m_prompts.Notify("Cannot export " + request.target + ":\n" + error);
    else if (result == EExportResult::Done)
        emit Exported(target);
}
