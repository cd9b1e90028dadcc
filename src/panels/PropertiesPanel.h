#pragma once

#include "model/ValueLimits.h"

#include <QDockWidget>
#include <QElapsedTimer>

#include <functional>

class CDocumentHistory;
class CExplodeIndicator;
class CScrubLabel;
class CTalvexDoc;
class CTalvexView;
class CTxObject;
class CTxSegInfo;
class CUserPrompts;
class CValueField;
class QCheckBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
struct CValueEdit;

// "Properties": the scene's values, and those of the object and segment whose key the
// user last picked, live beside the stage. Every value is typed, stepped with the Up and
// Down keys or the wheel, or scrubbed by dragging its label, within the dialogs' limits;
// each change is one undo step (a scrub or a run of wheel notches too) and shows on the
// stage at once.
class CPropertiesPanel : public QDockWidget
{
    Q_OBJECT

public:
    CPropertiesPanel(CTalvexDoc& doc, CTalvexView& view, CDocumentHistory& history, CUserPrompts& prompts,
                     QWidget* parent = nullptr);

    // The object and segment shown; -1 for none.
    int ObjectIndex() const { return m_nObject; }
    int SegmentIndex() const { return m_nSegment; }
    // Shows the object of a picked key, and the segment the key belongs to.
    void ShowKey(int object, int key);
    // The values as the document holds them now.
    void Refresh();
    // A new or opened document: nothing is selected.
    void OnDocumentReplaced();

private:
    using CGetter = std::function<std::int64_t()>;
    using CApply = std::function<bool(const CValueEdit&)>;

    struct CRow
    {
        CValueField* field;
        CGetter get;
    };

    QWidget* AddSection(const QString& title, QLabel** hint);
    CValueField* AddRow(QFormLayout* form, std::vector<CRow>& rows, const QString& name, CValueLimit widest,
                        CGetter get, CApply apply);
    void AddSceneRow(QFormLayout* form, const QString& name, std::int32_t CTalvexDoc::*field, CValueLimit limit);
    void AddObjectRow(QFormLayout* form, const QString& name, std::int32_t CTxObject::*field,
                      std::function<CValueLimit()> limit);
    QPushButton* AddColorButton(QFormLayout* form, const QString& name, std::function<QColor()> get,
                                std::function<void(const QColor&)> set);
    // One undo step around a change that returns whether it changed anything; then the
    // stage and the panel show it.
    void Change(const QString& name, bool bRun, const std::function<bool()>& apply);
    QString MergeKey(const QString& name, bool bRun);
    CTxObject* Object() const;
    CTxSegInfo* Segment() const;
    QString MeaningOf(const CTxObject& object) const;

    CTalvexDoc& m_doc;
    CTalvexView& m_view;
    CDocumentHistory& m_history;
    CUserPrompts& m_prompts;
    int m_nObject = -1;
    int m_nSegment = -1;

    std::vector<CRow> m_sceneRows, m_objectRows, m_segmentRows;
    std::vector<std::pair<QPushButton*, std::function<QColor()>>> m_colorButtons;
    QVBoxLayout* m_pSections = nullptr;
    QLabel* m_pSceneError = nullptr;
    QWidget* m_pObjectSection = nullptr;
    QWidget* m_pSegmentSection = nullptr;
    QLabel* m_pObjectHint = nullptr;
    QLabel* m_pSegmentHint = nullptr;
    QLabel* m_pMeaning = nullptr;
    CExplodeIndicator* m_pIndicator = nullptr;
    QSpinBox* m_pSegmentSelector = nullptr;
    QCheckBox* m_pSynchro = nullptr;

    // Wheel notches and scrub moves on one value make one undo step.
    QString m_strRunName;
    int m_nRun = 0;
    bool m_bScrubRun = false;
    QElapsedTimer m_runClock;
};
