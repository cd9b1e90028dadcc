#pragma once

#include "toolkit/CommandIds.h"

#include <QObject>

#include <functional>

class CDocumentHistory;
class CSelection;
class CTalvexDoc;
class CUserPrompts;
class QDialog;
struct CDocumentChange;

// The commands that edit the scene and the selected object in dialogs: the file
// toolbar's scene commands and the object's context menu. Each run is one step of the
// history, named after its command; values edited in a dialog show at once wherever the
// document shows.
class CSceneCommands : public QObject
{
public:
    CSceneCommands(CTalvexDoc& doc, CSelection& selection, CDocumentHistory& history, CUserPrompts& prompts,
                   QObject* parent = nullptr);

    void OnSetBackgroundColor();
    void OnSetMovieParameter();

    // The context menu's dialogs on the selected object; nothing without one. They edit
    // in place; after OK and Cancel alike the key is no longer picked.
    void OnSetObjectProperty();
    void OnSetAllSegmentColor();
    void OnSetSeedShape();
    void OnSetSeedDistribution();
    // Also rebuilds the path; with no picked key it says that the first segment cannot
    // be edited.
    void OnSetSegmentProperty();

private:
    void RunDialog(QDialog& dialog, ECommandId command, const CDocumentChange& change,
                   const std::function<void()>& afterwards = {});
    template <typename TDialog> void RunOnSelectedObject(ECommandId command);

    CTalvexDoc& m_doc;
    CSelection& m_selection;
    CDocumentHistory& m_history;
    CUserPrompts& m_prompts;
};
