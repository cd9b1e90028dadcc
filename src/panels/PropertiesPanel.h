#pragma once

#include "model/ValueLimits.h"

#include <QDockWidget>
#include <QElapsedTimer>

#include <functional>
#include <string>

class CDocumentHistory;
class CExplodeIndicator;
class CScrubLabel;
class CSelection;
class CTalvexDoc;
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
struct CDocumentChange;
struct CValueEdit;

// "Properties": the scene's values, and those of the selected object and segment, live
// beside the stage. Every value is typed, stepped with the Up and Down keys or the wheel
// (of a focused field), or scrubbed by dragging its label, within the dialogs' limits;
// each change is one undo step (a scrub, a held key or a run of wheel notches too). The
// panel shows what the document and the selection hold, whoever changed them.
class CPropertiesPanel : public QDockWidget
{
    Q_OBJECT

public:
    CPropertiesPanel(CTalvexDoc& doc, CSelection& selection, CDocumentHistory& history, CUserPrompts& prompts,
                     QWidget* parent = nullptr);

    // The values as the document holds them now.
    void Refresh();

signals:
    // Enter committed a typed value: the user is done here (the stage takes the keys again).
    void TypingDone();

private:
    using CGetter = std::function<std::int64_t()>;
    using CApply = std::function<void(const CValueEdit&)>;
    enum class ETarget { Scene, Object, Key, Segment };

    struct CRow
    {
        ETarget target;
        CValueField* field;
        CGetter get;
    };
    struct CColorButton
    {
        ETarget target;
        QPushButton* button;
        std::function<QColor()> get;
    };

    QWidget* AddSection(const QString& title, QLabel** hint);
    CValueField* AddRow(QFormLayout* form, ETarget target, const QString& name, CValueLimit widest, CGetter get,
                        CApply apply);
    void AddSceneRow(QFormLayout* form, const QString& name, std::int32_t CTalvexDoc::*field, CValueLimit limit);
    // Whether the target's values are there to show and edit.
    // True when no change of the target may be made now: it is gone, or its object is
    // locked (said in the status bar).
    bool Refuses(ETarget target);
    bool Exists(ETarget target) const;
    void AddObjectRow(QFormLayout* form, const QString& name, std::int32_t CTxObject::*field,
                      std::function<CValueLimit()> limit);
    // A property beyond the document format as a list of (text, value) choices, or as a
    // switch between `on` and the key's default; each change is one undo step.
    void AddExtensionChoice(QFormLayout* form, const QString& name, const char* key,
                            const std::vector<std::pair<QString, QString>>& choices);
    void AddExtensionSwitch(QFormLayout* form, const QString& text, const char* key, const char* on);
    // A whole number of a property beyond the document format, as the other rows are.
    QWidget* AddExtensionRow(QFormLayout* form, const QString& name, const char* key);
    // Position X and Y (the path's first key: moving it moves the whole path), and Key X
    // and Y (the picked key alone).
    void AddPositionRows(QFormLayout* form);
    // The objects the selected one may spawn bursts of, by name.
    void AddSpawnChoice(QFormLayout* form);
    // Spawns bursts of `burst` (named `name`), or none; a chain that comes back is refused.
    void SpawnFrom(CTxObject* burst, const QString& name);
    void SetExtension(const QString& name, const char* key, const QString& value);
    // Inside the step: sets the key, once the user let a text of another program go.
    void WriteExtension(const char* key, const std::string& value);
    QPushButton* AddColorButton(QFormLayout* form, ETarget target, const QString& name, std::function<QColor()> get,
                                std::function<void(const QColor&)> set);
    // One undo step around a change of the target, if it is still there (a change that
    // changes nothing makes no step).
    void Change(ETarget target, const QString& name, const CValueEdit& edit, const std::function<void()>& apply);
    CDocumentChange ChangeOf(ETarget target) const;
    QString MergeKey(const QString& name, const CValueEdit& edit);
    void EndRun();
    CTxObject* Object() const;
    CTxSegInfo* Segment() const;
    QString MeaningOf(const CTxObject& object) const;

    CTalvexDoc& m_doc;
    CSelection& m_selection;
    CDocumentHistory& m_history;
    CUserPrompts& m_prompts;

    std::vector<CRow> m_rows;
    std::vector<CColorButton> m_colorButtons;
    QVBoxLayout* m_pSections = nullptr;
    QLabel* m_pSceneError = nullptr;
    QWidget* m_pObjectSection = nullptr;
    QWidget* m_pSegmentSection = nullptr;
    QWidget* m_pLookSection = nullptr;
    QWidget* m_pMotionSection = nullptr;
    QWidget* m_pBurstsSection = nullptr;
    std::vector<std::function<void()>> m_extensionViews; // each shows its property
    QLabel* m_pObjectHint = nullptr;
    QLabel* m_pSegmentHint = nullptr;
    QLabel* m_pMeaning = nullptr;
    CExplodeIndicator* m_pIndicator = nullptr;
    QSpinBox* m_pSegmentSelector = nullptr;
    QCheckBox* m_pSynchro = nullptr;

    // Wheel notches, a held key and scrub moves on one value make one undo step.
    QString m_strRunName;
    int m_nRun = 0;
    bool m_bScrubRun = false; // from press to release, however slow
    QElapsedTimer m_runClock;
};
