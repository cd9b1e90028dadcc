/*
 * Opens the scene and object dialogs as commands. Each run is wrapped in one history step named
 * after the command's menu text and tagged with what it changes: the scene, one object, or one
 * segment of it. Object commands first check that an object is selected and not refused as locked.
 * They then hand the dialog the object, and the document too where the dialog has a field for it.
 * Dialogs that report each edited value notify the history as they go, and a follow-up runs after
 * the dialog closes but still inside the step.
 */
#include "app/SceneCommands.h"

#include "dialogs/ObjectPropertyDlg.h"
#include "dialogs/SceneParameterDlg.h"
#include "dialogs/SegmentColorDlg.h"
#include "dialogs/SegmentPropertyDlg.h"
#include "editors/SeedDistributionDlg.h"
#include "editors/SeedShapeDlg.h"
#include "model/TalvexDoc.h"
#include "toolkit/CommandTable.h"
#include "toolkit/DocumentHistory.h"
#include "toolkit/ObjectEditGuard.h"
#include "toolkit/Selection.h"
#include "toolkit/TxDialog.h"
#include "toolkit/UserPrompts.h"

CSceneCommands::CSceneCommands(CTalvexDoc& doc, CSelection& selection, CDocumentHistory& history,
                               CUserPrompts& prompts, QObject* parent)
    : QObject(parent), m_doc(doc), m_selection(selection), m_history(history), m_prompts(prompts)
{
}

void CSceneCommands::OnSetBackgroundColor()
{
    // The step is opened before the prompt and closes when this method returns, whether a colour
    // was chosen or not.
    const CDocumentHistory::CScope step(m_history, FindCommand(ID_SET_BG_COLOR).menuText, {},
                                        CDocumentChange::Scene());
    const auto color = m_prompts.ChooseColor(QColor(m_doc.m_byBgRed, m_doc.m_byBgGreen, m_doc.m_byBgBlue));
    if (!color)
        return;
    // The chosen colour's channels are 0 to 255, so each fits its byte field unchanged.
    m_doc.m_byBgRed = static_cast<std::uint8_t>(color->red());
    m_doc.m_byBgGreen = static_cast<std::uint8_t>(color->green());
    m_doc.m_byBgBlue = static_cast<std::uint8_t>(color->blue());
}

void CSceneCommands::OnSetMovieParameter()
{
    CSceneParameterDlg dialog(m_prompts);
    dialog.m_pDoc = &m_doc;
    RunDialog(dialog, ID_SET_MOVIE_PARAMETER, CDocumentChange::Scene());
}

void CSceneCommands::RunDialog(QDialog& dialog, ECommandId command, const CDocumentChange& change,
                               const std::function<void()>& afterwards)
{
    // The whole run is one step, however it ended: the dialogs edit in place.
    const CDocumentHistory::CScope step(m_history, FindCommand(command).menuText, {}, change);
    if (auto* txDialog = qobject_cast<CTxDialog*>(&dialog))
        connect(txDialog, &CTxDialog::ValueEdited, this, [this, change] { m_history.Edited(change); });
    m_prompts.RunDialog(dialog);
    // Runs before the step is destroyed at the end of this method, so the follow-up's changes fall
    // inside the same step.
    if (afterwards)
        afterwards();
}

template <typename TDialog> void CSceneCommands::RunOnSelectedObject(ECommandId command)
{
    CTxObject* object = m_selection.Object();
    if (!object || RefusesLockedObject(*object, m_prompts))
        return;
    TDialog dialog(m_prompts);
    dialog.m_pObject = object;
    // Only dialogs that declare m_pDoc receive the document; the others compile without this line.
    if constexpr (requires { dialog.m_pDoc; })
        dialog.m_pDoc = &m_doc;
    RunDialog(dialog, command, CDocumentChange::Object(m_selection.ObjectIndex()),
              [this] { m_selection.DropKey(); });
}

void CSceneCommands::OnSetObjectProperty()
{
    RunOnSelectedObject<CObjectPropertyDlg>(ID_SET_OBJECT_PROPERTY);
}

void CSceneCommands::OnSetSeedShape()
{
    RunOnSelectedObject<CSeedShapeDlg>(ID_SET_SEED_SHAPE);
}

void CSceneCommands::OnSetSeedDistribution()
{
    RunOnSelectedObject<CSeedDistributionDlg>(ID_SET_SEED_DISTRIBUTION);
}

void CSceneCommands::OnSetAllSegmentColor()
{
    RunOnSelectedObject<CSegmentColorDlg>(ID_SET_ALL_SEGMENT_COLOR);
}

void CSceneCommands::OnSetSegmentProperty()
{
    CTxObject* object = m_selection.Object();
    if (!object || RefusesLockedObject(*object, m_prompts))
        return;
    // -1 means no key is picked.
    if (m_selection.Key() == -1) {
        m_prompts.Notify("Cannot edit the first segment information of the selected path.");
        return;
    }
    // Keys come three to a segment: keys 6, 7 and 8 all pick segment 2.
    const int segment = m_selection.Key() / 3;
    m_selection.ShowSegment(segment);
    CSegmentPropertyDlg dialog(m_prompts);
    dialog.m_pSegment = object->GetSegment(segment);
    dialog.m_nFirstFrame = object->GetSegmentStartFrame(segment);
    // RebuildFramePath runs after the dialog has closed, inside the same step as the segment edit,
    // and after the key is dropped.
    RunDialog(dialog, ID_SET_SEGMENT_PROPERTY, CDocumentChange::Segment(m_selection.ObjectIndex(), segment),
              [this, object] {
                  m_selection.DropKey();
                  object->RebuildFramePath();
              });
}
