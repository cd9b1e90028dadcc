#include "PropertiesPanel.h"

#include "TalvexView.h"
#include "dialogs/ExplodeIndicator.h"
#include "dialogs/SegmentPropertyDlg.h"
#include "model/TalvexDoc.h"
#include "toolkit/DataExchange.h"
#include "toolkit/DocumentHistory.h"
#include "toolkit/ScrubLabel.h"
#include "toolkit/TextFit.h"
#include "toolkit/UserPrompts.h"
#include "toolkit/ValueField.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A run of wheel notches ends after this pause; a scrub lasts from press to release.
constexpr qint64 kRunPauseMs = 1000;
const QString kSelectHint = "Click a path key with Edit object or Move path key";

} // namespace

CPropertiesPanel::CPropertiesPanel(CTalvexDoc& doc, CTalvexView& view, CDocumentHistory& history,
                                   CUserPrompts& prompts, QWidget* parent)
    : QDockWidget("Properties", parent), m_doc(doc), m_view(view), m_history(history), m_prompts(prompts)
{
    setObjectName("PropertiesDock");
    setAccessibleName("Properties");
    auto* content = new QWidget;
    m_pSections = new QVBoxLayout(content);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    setWidget(scroll);

    using namespace ValueLimits;
    auto* scene = new QFormLayout(AddSection("Scene", nullptr));
    AddSceneRow(scene, "Movie width", &CTalvexDoc::m_nWidth, kMovieWidth);
    AddSceneRow(scene, "Movie height", &CTalvexDoc::m_nHeight, kMovieHeight);
    AddSceneRow(scene, "Movie length(Frame)", &CTalvexDoc::m_nLength, kMovieLength);
    AddColorButton(
        scene, "Background color", [this] { return QColor(m_doc.m_byBgRed, m_doc.m_byBgGreen, m_doc.m_byBgBlue); },
        [this](const QColor& color) {
            m_doc.m_byBgRed = static_cast<std::uint8_t>(color.red());
            m_doc.m_byBgGreen = static_cast<std::uint8_t>(color.green());
            m_doc.m_byBgBlue = static_cast<std::uint8_t>(color.blue());
        });
    m_pSceneError = new QLabel(this);
    m_pSceneError->setObjectName("sceneError");
    m_pSceneError->setStyleSheet("color: #b00020");
    m_pSceneError->setWordWrap(true);
    m_pSceneError->hide();
    scene->addRow(m_pSceneError);

    m_pObjectSection = AddSection("Object", &m_pObjectHint);
    auto* object = new QFormLayout(m_pObjectSection);
    AddObjectRow(object, "Start frame", &CTxObject::m_nStartFrame, [this] { return StartFrame(m_doc.m_nLength); });
    AddObjectRow(object, "Seed number", &CTxObject::m_nSeedNumber, [] { return kSeedNumber; });
    AddObjectRow(object, "Gravity", &CTxObject::m_nGravity, [] { return kGravity; });
    AddObjectRow(object, "Wind", &CTxObject::m_nWind, [] { return kWind; });
    AddObjectRow(object, "Spring explode", &CTxObject::m_nSpringExplode, [] { return kSpringExplode; });
    AddObjectRow(object, "Explode", &CTxObject::m_nExplode, [] { return kExplode; });
    AddObjectRow(object, "Explode direction", &CTxObject::m_nExplodeDirection, [] { return kExplodeDirection; });
    AddObjectRow(object, "Explode range", &CTxObject::m_nExplodeRange, [] { return kExplodeRange; });
    m_pIndicator = new CExplodeIndicator(this);
    m_pIndicator->setObjectName("explodeIndicator");
    m_pIndicator->setAccessibleName("Explode direction and range");
    m_pIndicator->setFixedSize(66, 66);
    object->addRow(m_pIndicator);
    m_pMeaning = new QLabel(this);
    m_pMeaning->setObjectName("objectMeaning");
    m_pMeaning->setWordWrap(true);
    object->addRow(m_pMeaning);

    m_pSegmentSection = AddSection("Segment", &m_pSegmentHint);
    auto* segment = new QFormLayout(m_pSegmentSection);
    m_pSegmentSelector = new QSpinBox(this);
    m_pSegmentSelector->setAccessibleName("Segment");
    segment->addRow("Segment", m_pSegmentSelector);
    connect(m_pSegmentSelector, &QSpinBox::valueChanged, this, [this](int value) {
        m_nSegment = value - 1;
        Refresh();
    });
    AddRow(segment, m_segmentRows, "Segment number", kSegmentFrames, [this] { return Segment()->m_nFrames; },
           [this](const CValueEdit& edit) {
               if (!ApplyValueEdit(Segment()->m_nFrames, edit, kSegmentFrames))
                   return false;
               Object()->RebuildFramePath();
               return true;
           });
    for (const bool bX : {true, false}) {
        AddRow(segment, m_segmentRows, bX ? "Seed scale X" : "Seed scale Y", kSeedScale,
               [this, bX] { return bX ? Segment()->m_nScaleX : Segment()->m_nScaleY; },
               [this, bX](const CValueEdit& edit) {
                   return ApplyScaleEdit(*Segment(), bX, edit, m_pSynchro->isChecked());
               });
    }
    m_pSynchro = new QCheckBox("Synchro XY", this);
    m_pSynchro->setAccessibleName("Synchro XY");
    m_pSynchro->setChecked(true);
    segment->addRow(m_pSynchro);
    AddColorButton(
        segment, "Segment color",
        [this] { return QColor(Segment()->m_byRed, Segment()->m_byGreen, Segment()->m_byBlue); },
        [this](const QColor& color) {
            Segment()->m_byRed = static_cast<std::uint8_t>(color.red());
            Segment()->m_byGreen = static_cast<std::uint8_t>(color.green());
            Segment()->m_byBlue = static_cast<std::uint8_t>(color.blue());
        });
    AddRow(segment, m_segmentRows, "Alpha channel", kAlpha, [this] { return Segment()->m_byAlpha; },
           [this](const CValueEdit& edit) { return ApplyValueEdit(Segment()->m_byAlpha, edit, kAlpha); });
    m_pSections->addStretch(1);
    Refresh();
}

QWidget* CPropertiesPanel::AddSection(const QString& title, QLabel** hint)
{
    auto* group = new QGroupBox(title, this);
    group->setAccessibleName(title);
    auto* layout = new QVBoxLayout(group);
    if (hint) {
        *hint = new QLabel(kSelectHint, group);
        (*hint)->setWordWrap(true);
        layout->addWidget(*hint);
    }
    auto* fields = new QWidget(group);
    layout->addWidget(fields);
    m_pSections->addWidget(group);
    return fields;
}

CValueField* CPropertiesPanel::AddRow(QFormLayout* form, std::vector<CRow>& rows, const QString& name,
                                      CValueLimit widest, CGetter get, CApply apply)
{
    auto* label = new CScrubLabel(name, this);
    auto* field = new CValueField(this);
    field->setObjectName(QString(name).remove(' '));
    field->setAccessibleName(name);
    field->SetWidestValue(widest);
    field->setMinimumWidth(RequiredTextWidth(field));
    label->setBuddy(field);
    form->addRow(label, field);
    const auto edit = [this, name, apply](const CValueEdit& valueEdit) {
        Change(name, valueEdit.bRun, [&apply, &valueEdit] { return apply(valueEdit); });
    };
    connect(field, &CValueField::Edited, this, edit);
    connect(label, &CScrubLabel::Edited, this, edit);
    connect(label, &CScrubLabel::ScrubStarted, this, [this, name] {
        ++m_nRun;
        m_strRunName = name;
        m_bScrubRun = true;
    });
    rows.push_back({field, std::move(get)});
    return field;
}

void CPropertiesPanel::AddSceneRow(QFormLayout* form, const QString& name, std::int32_t CTalvexDoc::*field,
                                   CValueLimit limit)
{
    AddRow(form, m_sceneRows, name, limit, [this, field] { return m_doc.*field; },
           [this, field, limit](const CValueEdit& edit) {
               // As the scene dialog: a typed value beyond the limits is refused, said here.
               const bool bRefused = edit.action == ESpinAction::Typed && (edit.typed < limit.lo || edit.typed > limit.hi);
               m_pSceneError->setText(bRefused ? RangeMessage(limit.lo, limit.hi) : QString());
               m_pSceneError->setVisible(bRefused);
               return !bRefused && ApplyValueEdit(m_doc.*field, edit, limit);
           });
}

void CPropertiesPanel::AddObjectRow(QFormLayout* form, const QString& name, std::int32_t CTxObject::*field,
                                    std::function<CValueLimit()> limit)
{
    // The field fits the widest value the limit may ever allow (the start frame's grows
    // with the movie).
    const CValueLimit widest = field == &CTxObject::m_nStartFrame
                                   ? ValueLimits::StartFrame(ValueLimits::kMovieLength.hi)
                                   : limit();
    AddRow(form, m_objectRows, name, widest, [this, field] { return Object()->*field; },
           [this, field, limit](const CValueEdit& edit) { return ApplyValueEdit(Object()->*field, edit, limit()); });
}

QPushButton* CPropertiesPanel::AddColorButton(QFormLayout* form, const QString& name, std::function<QColor()> get,
                                              std::function<void(const QColor&)> set)
{
    auto* button = new QPushButton(this);
    button->setAccessibleName(name);
    button->setToolTip(name);
    form->addRow(name, button);
    connect(button, &QPushButton::clicked, this, [this, name, get, set] {
        const auto chosen = m_prompts.ChooseColor(get());
        if (!chosen)
            return;
        Change(name, false, [&] {
            if (get() == *chosen)
                return false;
            set(*chosen);
            return true;
        });
    });
    m_colorButtons.emplace_back(button, std::move(get));
    return button;
}

QString CPropertiesPanel::MergeKey(const QString& name, bool bRun)
{
    if (!bRun)
        return {};
    const bool bSameRun = name == m_strRunName && (m_bScrubRun || m_runClock.elapsed() < kRunPauseMs);
    if (!bSameRun) {
        ++m_nRun;
        m_strRunName = name;
        m_bScrubRun = false;
    }
    m_runClock.restart();
    return QString("%1 %2").arg(name).arg(m_nRun);
}

void CPropertiesPanel::Change(const QString& name, bool bRun, const std::function<bool()>& apply)
{
    bool bChanged = false;
    {
        const CDocumentHistory::CScope step(&m_history, name, MergeKey(name, bRun));
        bChanged = apply();
        if (bChanged)
            m_doc.SetModifiedFlag();
    }
    if (bChanged)
        m_view.RenderFrame();
    Refresh();
}

CTxObject* CPropertiesPanel::Object() const
{
    if (m_nObject < 0 || m_nObject >= static_cast<int>(m_doc.m_objects.size()))
        return nullptr;
    return m_doc.m_objects[static_cast<std::size_t>(m_nObject)].get();
}

CTxSegInfo* CPropertiesPanel::Segment() const
{
    const CTxObject* object = Object();
    return object ? object->GetSegment(m_nSegment) : nullptr;
}

void CPropertiesPanel::ShowKey(int object, int key)
{
    m_nObject = object;
    m_nSegment = key / 3;
    Refresh();
}

void CPropertiesPanel::OnDocumentReplaced()
{
    m_nObject = m_nSegment = -1;
    Refresh();
}

QString CPropertiesPanel::MeaningOf(const CTxObject& object) const
{
    const QString path = QString("the path ends at frame %1.").arg(object.GetPathEndFrame());
    if (object.m_nSpringExplode <= 0)
        return QString("%1 seeds, all launched at frame %2; %3")
            .arg(object.GetDrawnSeedCount())
            .arg(object.m_nStartFrame)
            .arg(path);
    return QString("%1 seeds, %2 launched per frame: the last leaves at frame %3; %4")
        .arg(object.GetDrawnSeedCount())
        .arg(object.m_nSpringExplode)
        .arg(object.GetLastLaunchFrame())
        .arg(path);
}

void CPropertiesPanel::Refresh()
{
    const auto show = [](const std::vector<CRow>& rows) {
        for (const CRow& row : rows)
            row.field->ShowValue(row.get());
    };
    show(m_sceneRows);
    CTxObject* object = Object();
    m_pObjectSection->setEnabled(object);
    m_pObjectHint->setVisible(!object);
    if (object) {
        show(m_objectRows);
        m_pIndicator->m_nDirection = object->m_nExplodeDirection;
        m_pIndicator->m_nRange = object->m_nExplodeRange;
        m_pIndicator->Redraw();
        m_pMeaning->setText(MeaningOf(*object));
    }
    if (object && !Segment())
        m_nSegment = 0;
    const bool bSegment = Segment() != nullptr;
    m_pSegmentSection->setEnabled(bSegment);
    m_pSegmentHint->setVisible(!bSegment);
    if (bSegment) {
        const QSignalBlocker quiet(m_pSegmentSelector);
        m_pSegmentSelector->setRange(1, object->GetSegmentCount());
        m_pSegmentSelector->setValue(m_nSegment + 1);
        show(m_segmentRows);
    }
    for (const auto& [button, get] : m_colorButtons) {
        if (!button->isEnabledTo(this))
            continue;
        QPixmap swatch(32, 16);
        swatch.fill(get());
        button->setIcon(swatch);
    }
}
