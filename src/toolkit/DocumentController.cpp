#include "DocumentController.h"

#include "UserPrompts.h"
#include "model/DocumentFile.h"
#include "model/TalvexDoc.h"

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
    return Title() + " - " + kAppTitle;
}

void CDocumentController::SetPathName(const QString& path)
{
    m_strPathName = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    emit TitleChanged(WindowTitle());
}

bool CDocumentController::SaveModified()
{
    if (!m_doc.IsModified())
        return true;
    const QString name = m_strPathName.isEmpty() ? Title() : m_strPathName;
    switch (m_prompts.AskYesNoCancel(QString("Save changes to %1?").arg(name))) {
    case CUserPrompts::EAnswer::Yes:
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
    if (!SaveModified())
        return false;
    switch (LoadDocumentFile(m_doc, path.toStdString(), m_prompts)) {
    case ELoadResult::Loaded:
        SetPathName(path);
        AddRecentFile(path);
        emit DocumentReplaced();
        return true;
    case ELoadResult::BadFormat:
    case ELoadResult::NotADocument:
        // The failed read changed the document: start over with a new, untitled one, so
        // that Save never writes over the file that was not ours.
        m_doc.OnNewDocument();
        SetPathName(QString());
        emit DocumentReplaced();
        return false;
    case ELoadResult::CannotOpen:
    case ELoadResult::NotAShape:
        break;
    }
    m_recentFiles.Remove(path);
    emit RecentFilesChanged();
    return false;
}

bool CDocumentController::OnFileSave()
{
    if (m_strPathName.isEmpty())
        return OnFileSaveAs();
    return DoSave(m_strPathName);
}

bool CDocumentController::OnFileSaveAs()
{
    auto path = m_prompts.ChooseSavePath(kFilter, Title().endsWith(kExtension) ? Title() : Title() + kExtension);
    if (!path)
        return false;
    if (QFileInfo(*path).suffix().isEmpty())
        path->append(kExtension);
    return DoSave(*path);
}

bool CDocumentController::DoSave(const QString& path)
{
    if (!SaveDocumentFile(m_doc, path.toStdString(), m_prompts))
        return false;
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
