/*
 * Runs movie exports from the editor: the SWF command asks only for a file, while the general
 * command shows the export dialog seeded with the last choice and remembers the accepted one, both
 * in memory and in QSettings. Both end in Run, which writes a web page directly, confirms before
 * replacing a sprite sheet and its description, and otherwise renders each frame through the
 * view's surface with a progress prompt. Successful exports emit Exported with the target path;
 * failures go to the user through the prompts.
 */
#include "app/EditorExport.h"

#include "app/Resources.h"
#include "dialogs/ExportMovieDlg.h"
#include "export/PlayerSupport.h"
#include "export/SpriteSheetSink.h"
#include "model/ObjectArrangement.h"
#include "model/TalvexDoc.h"
#include "stage/TalvexView.h"
#include "stage/ViewMovieRenderer.h"
#include "toolkit/SavePath.h"
#include "toolkit/UserPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

// The last choice is read from QSettings once, here, and afterwards only replaced by an accepted
// dialog.
CEditorExport::CEditorExport(CTalvexDoc& doc, CTalvexView& view, CUserPrompts& prompts,
                             std::function<QString()> documentPath)
    : m_doc(doc), m_view(view), m_prompts(prompts), m_documentPath(std::move(documentPath)),
      m_lastRequest(LoadChoice())
{
}

namespace {

const QString kChoiceGroup = "ExportMovie";

} // namespace

// Returns nothing until a format has been saved; a stored format number that matches no known
// format leaves the request's default format.
std::optional<CExportRequest> CEditorExport::LoadChoice()
{
    QSettings settings;
    settings.beginGroup(kChoiceGroup);
    if (!settings.contains("format"))
        return std::nullopt;
    CExportRequest request;
    const int format = settings.value("format").toInt();
    for (const auto& info : MovieFormats()) {
        if (static_cast<int>(info.format) == format)
            request.format = info.format;
    }
    // The target file is never stored, so a loaded choice always has an empty target.
    request.width = settings.value("width", 0).toInt();
    request.height = settings.value("height", 0).toInt();
    request.rate.numerator = settings.value("rateNumerator", request.rate.numerator).toInt();
    request.rate.denominator = settings.value("rateDenominator", request.rate.denominator).toInt();
    request.bTransparent = settings.value("transparent", false).toBool();
    request.quality = settings.value("quality", -1).toInt();
    request.loopFrames = settings.value("loopFrames", 0).toInt();
    request.blur.angle = settings.value("motionBlur", 0).toInt();
    return request;
}

void CEditorExport::SaveChoice(const CExportRequest& request)
{
    QSettings settings;
    settings.beginGroup(kChoiceGroup);
    settings.setValue("format", static_cast<int>(request.format));
    settings.setValue("width", request.width);
    settings.setValue("height", request.height);
    settings.setValue("rateNumerator", request.rate.numerator);
    settings.setValue("rateDenominator", request.rate.denominator);
    settings.setValue("transparent", request.bTransparent);
    settings.setValue("quality", request.quality);
    settings.setValue("loopFrames", request.loopFrames);
    settings.setValue("motionBlur", request.blur.angle);
}

// An unsaved document gives "Untitled" in the home folder; a saved "scene.v2.tlx" gives "scene.v2"
// plus the format's suffix and extension in the same folder.
QString CEditorExport::SuggestedTarget(EMovieFormat format) const
{
    const QFileInfo document(m_documentPath());
    const QString folder = document.fileName().isEmpty() ? QDir::homePath() : document.absolutePath();
    const QString name = document.fileName().isEmpty() ? "Untitled" : document.completeBaseName();
    return QDir(folder).filePath(name + SuggestedNameSuffix(format) + MovieFormatInfo(format).extension);
}

// Exports with the default request apart from format, file and last frame, and neither uses nor
// changes the remembered choice.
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
    // Tells the dialog how many objects are hidden, counted now from the document.
    dialog.m_nHiddenObjects = static_cast<int>(std::count_if(
        m_doc.m_objects.begin(), m_doc.m_objects.end(), [](const auto& object) { return IsObjectHidden(*object); }));
    // Captures this, which outlives the dialog since the dialog is local to this call.
    dialog.m_playerLimits = [this](EMovieFormat format) { return PlayerLimitsNote(format, m_doc); };
    dialog.m_request = m_lastRequest.value_or(CExportRequest {});
    // A choice from an earlier run names no file yet: the document's, in its format.
    if (dialog.m_request.target.empty())
        dialog.m_request.target = SuggestedTarget(dialog.m_request.format).toStdString();
    // A cancelled dialog leaves the remembered choice as it was.
    if (m_prompts.RunDialog(dialog) != QDialog::Accepted)
        return;
    // The choice is remembered and saved before running, so it is kept even when the export fails.
    m_lastRequest = dialog.m_request;
    SaveChoice(dialog.m_request);
    Run(dialog.m_request);
}

void CEditorExport::Run(const CExportRequest& request)
{
    const QString target = QString::fromStdString(request.target);
    if (request.format == EMovieFormat::WebPage) {
        const QFileInfo document(m_documentPath());
        const QString title = document.fileName().isEmpty() ? "Untitled" : document.completeBaseName();
        // An empty error string means the page was written.
        const std::string error = WriteWebPage(request.target, m_doc, title.toStdString(), WebPlayerFiles());
        if (!error.empty())
            m_prompts.Notify("Cannot export " + request.target + ":\n" + error);
        else
            emit Exported(target);
        return;
    }
    // The sheet's description is named after it, unseen in any file dialog: both files
    // are replaced only when the user agrees.
    if (request.format == EMovieFormat::SpriteSheet) {
        QStringList existing;
        // Both the sheet and its description file are checked, and each one that exists is named:
        // two give "a and b already exist. Replace them", one gives "a already exists. Replace
        // it".
        for (const QString& path : {target, QString::fromStdString(SheetDescriptionPath(request.target))}) {
            if (QFileInfo::exists(path))
                existing.append(QFileInfo(path).fileName());
        }
        if (!existing.isEmpty()
            && !m_prompts.AskYesNo(QString("%1 already %2. Replace %3 with the sprite sheet?")
                                       .arg(existing.join(" and "), existing.size() > 1 ? "exist" : "exists",
                                            existing.size() > 1 ? "them" : "it")))
            return;
    }
    // The progress prompt stays held until ExportMovie returns, and each Step result is handed
    // back to ExportMovie.
    const auto progress = m_prompts.BeginProgress("Exporting " + QFileInfo(target).fileName() + "...");
    // Renders with the view's surface and edge mode, the request's transparency and fit, and its
    // loop frames and last frame.
    CViewMovieRenderer renderer(m_view.Surface(), m_doc, request.bTransparent, request.Fit(m_doc), m_view.Edges(),
                                {request.loopFrames, request.last});
    std::string error;
    const EExportResult result = ExportMovie(
        m_doc, request, [&renderer](double time, QImage& picture) { return renderer.Render(time, picture); },
        [&progress](int done, int total) { return progress->Step(done, total); }, error);
    // Any result other than Failed or Done neither notifies nor emits.
    if (result == EExportResult::Failed)
        m_prompts.Notify("Cannot export " + request.target + ":\n" + error);
    else if (result == EExportResult::Done)
        emit Exported(target);
}
