/*
 * Runs New, Open, Save and Save As against the one shared document, asking through CUserPrompts
 * and reporting through signals. Every path that would drop a modified document goes through
 * SaveModified first. Open and NewFromBytes read the new content into a separate document before
 * asking, so a failed read changes and asks nothing. The stored path is absolute, which the title,
 * the recent-file list and the same-file check in OpenDocumentFile rely on.
 */
#include "toolkit/DocumentController.h"

#include "model/DocumentFile.h"
#include "model/TalvexDoc.h"
#include "toolkit/SavePath.h"
#include "toolkit/UserPrompts.h"

#include <QFileInfo>

const QString CDocumentController::kFilter = "Talvex Files (*.tlvx)";

namespace {

const QString kExtension = ".tlvx";
const QString kAppTitle = "Talvex";

} // namespace

CDocumentController::CDocumentController(CTalvexDoc& doc, CUserPrompts& prompts, QObject* parent)
    : QObject(parent), m_doc(doc), m_prompts(prompts)
{
}

QString CDocumentController::Title() const
{
    return m_strPathName.isEmpty() ? QString("Untitled") : QFileInfo(m_strPathName).fileName();
}

QString CDocumentController::WindowTitle() const
{
    // "[*]" shows as "*" while the window is marked modified, and as nothing otherwise.
    return Title() + "[*] - " + kAppTitle;
}

void CDocumentController::SetPathName(const QString& path)
{
    // Kept absolute so it can be compared with QFileInfo(path).absoluteFilePath() when opening; an
    // empty path means untitled.
    m_strPathName = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    emit TitleChanged(WindowTitle());
}

bool CDocumentController::SaveModified()
{
    if (!m_doc.IsModified())
        return true;
    // A titled document is named by its full path, an untitled one as "Untitled".
    const QString name = m_strPathName.isEmpty() ? Title() : m_strPathName;
    switch (m_prompts.AskYesNoCancel(QString("Save changes to %1?").arg(name))) {
    case CUserPrompts::EAnswer::Yes:
        // Yes may still end as false: OnFileSave falls back to Save As for an untitled document,
        // and a cancelled file dialog or a failed write keeps the document.
        return OnFileSave();
    case CUserPrompts::EAnswer::No:
        return true;
    case CUserPrompts::EAnswer::Cancel:
        break;
    }
    return false;
}

bool CDocumentController::OnFileNew()
{
    if (!SaveModified())
        return false;
    m_doc.OnNewDocument();
    SetPathName(QString());
    emit DocumentReplaced();
    return true;
}

bool CDocumentController::OnFileOpen()
{
    const auto path = m_prompts.ChooseOpenPath(kFilter);
    return path && OpenDocumentFile(*path);
}

bool CDocumentController::OpenDocumentFile(const QString& path)
{
    // Read aside first: a file that does not load leaves the scene, its name, its
    // modified mark and its history as they were, and asks nothing about them.
    CTalvexDoc opened;
    switch (LoadDocumentFile(opened, path.toStdString(), m_prompts)) {
    case ELoadResult::Loaded:
        break;
    case ELoadResult::CannotOpen:
    case ELoadResult::NotAShape:
        // Only CannotOpen and NotAShape drop the path from the recent list; BadFormat and
        // NotADocument leave it listed.
        m_recentFiles.Remove(path);
        emit RecentFilesChanged();
        return false;
    case ELoadResult::BadFormat:
    case ELoadResult::NotADocument:
        return false;
    }
    if (!SaveModified())
        return false;
    // Saving the scene may just have written the very file being opened.
    if (QFileInfo(path).absoluteFilePath() == m_strPathName
        && LoadDocumentFile(opened, path.toStdString(), m_prompts) != ELoadResult::Loaded)
        return false;
    Replace(std::move(opened), path);
    AddRecentFile(path);
    return true;
}

bool CDocumentController::NewFromBytes(const std::vector<std::uint8_t>& bytes)
{
    CTalvexDoc read;
    // The bytes are read before SaveModified, so a sample that cannot be read asks nothing.
    if (ReadDocumentBytes(read, bytes, m_prompts) != ELoadResult::Loaded || !SaveModified())
        return false;
    Replace(std::move(read), QString());
    return true;
}

void CDocumentController::Replace(CTalvexDoc&& read, const QString& path)
{
    m_doc = std::move(read);
    SetPathName(path);
    emit DocumentReplaced();
}

bool CDocumentController::OnFileSave()
{
    if (m_strPathName.isEmpty())
        return OnFileSaveAs();
    return DoSave(m_strPathName);
}

bool CDocumentController::OnFileSaveAs()
{
    const auto path = ChooseSavePathWithExtension(m_prompts, kFilter,
                                                  Title().endsWith(kExtension) ? Title() : Title() + kExtension,
                                                  kExtension);
    return path && DoSave(*path);
}

bool CDocumentController::DoSave(const QString& path)
{
    if (!SaveDocumentFile(m_doc, path.toStdString(), m_prompts))
        return false;
    // Only after a successful write does the document take the new path and enter the recent list.
    SetPathName(path);
    AddRecentFile(path);
    emit Saved();
    return true;
}

void CDocumentController::AddRecentFile(const QString& path)
{
    m_recentFiles.Add(path);
    emit RecentFilesChanged();
}
