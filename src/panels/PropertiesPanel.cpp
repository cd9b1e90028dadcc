/*
 * Builds the properties dock: sections for the scene, the selected object, its extension-held
 * look, motion and burst settings, and the selected segment. Each value row pairs a getter that
 * reads the document with an apply that writes it. Every edit passes through Change, which hides a
 * stale scene error, refuses edits to absent or locked targets, and opens one history scope whose
 * merge key gathers wheel, key-repeat and scrub runs into one undo step. Refresh runs on every
 * document and selection change and rewrites all fields, swatches, extension views and section
 * states from what is selected.
 */
#include "panels/PropertiesPanel.h"

#include "dialogs/ExplodeIndicator.h"
#include "dialogs/SegmentPropertyDlg.h"
#include "engine/DrawnClouds.h"
#include "model/ObjectArrangement.h"
#include "model/ObjectMotion.h"
#include "model/TalvexDoc.h"
#include "toolkit/DataExchange.h"
#include "toolkit/DocumentHistory.h"
#include "toolkit/ObjectEditGuard.h"
#include "toolkit/ScrubLabel.h"
#include "toolkit/Selection.h"
#include "toolkit/TextFit.h"
#include "toolkit/UserPrompts.h"
#include "toolkit/ValueField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A run of wheel notches ends after this pause; a held key's run and a scrub last from
// press to release.
constexpr qint64 kRunPauseMs = 1000;
// Shown above the Object and Segment fields while nothing of that kind is selected.
const QString kSelectHint = "Click a path key with Edit object or Move path key, or an object in Objects";

} // namespace

CPropertiesPanel::CPropertiesPanel(CTalvexDoc& doc, CSelection& selection, CDocumentHistory& history,
                                   CUserPrompts& prompts, QWidget* parent)
    : QDockWidget("Properties", parent), m_doc(doc), m_selection(selection), m_history(history), m_prompts(prompts)
{
    setObjectName("PropertiesDock");
    setAccessibleName("Properties");
    // The sections sit in one scrolling column, and widgetResizable lets it take the dock's width.
    auto* content = new QWidget;
    m_pSections = new QVBoxLayout(content);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    setWidget(scroll);

    using namespace ValueLimits;
    // The scene always exists, so its section has no hint and Refresh never disables it.
    auto* scene = new QFormLayout(AddSection("Scene", nullptr));
    AddSceneRow(scene, "Movie width", &CTalvexDoc::m_nWidth, kMovieWidth);
    AddSceneRow(scene, "Movie height", &CTalvexDoc::m_nHeight, kMovieHeight);
    AddSceneRow(scene, "Movie length(Frame)", &CTalvexDoc::m_nLength, kMovieLength);
    AddColorButton(
        scene, ETarget::Scene, "Background color",
        [this] { return QColor(m_doc.m_byBgRed, m_doc.m_byBgGreen, m_doc.m_byBgBlue); },
        [this](const QColor& color) {
            m_doc.m_byBgRed = static_cast<std::uint8_t>(color.red());
            m_doc.m_byBgGreen = static_cast<std::uint8_t>(color.green());
            m_doc.m_byBgBlue = static_cast<std::uint8_t>(color.blue());
        });
    // Shows a refused scene value's range; hidden when any change starts and when the document is
    // replaced.
    m_pSceneError = new QLabel(this);
    m_pSceneError->setObjectName("sceneError");
    m_pSceneError->setStyleSheet("color: #b00020");
    m_pSceneError->setWordWrap(true);
    m_pSceneError->hide();
    scene->addRow(m_pSceneError);

    m_pObjectSection = AddSection("Object", &m_pObjectHint);
    auto* object = new QFormLayout(m_pObjectSection);
    AddPositionRows(object);
    // The start frame's limit is read at each edit, from the movie length at that moment.
    AddObjectRow(object, "Start frame", &CTxObject::m_nStartFrame, [this] { return StartFrame(m_doc.m_nLength); });
    AddObjectRow(object, "Seed number", &CTxObject::m_nSeedNumber, [] { return kSeedNumber; });
    AddObjectRow(object, "Gravity", &CTxObject::m_nGravity, [] { return kGravity; });
    AddObjectRow(object, "Wind", &CTxObject::m_nWind, [] { return kWind; });
    AddObjectRow(object, "Spring explode", &CTxObject::m_nSpringExplode, [] { return kSpringExplode; });
    AddObjectRow(object, "Explode", &CTxObject::m_nExplode, [] { return kExplode; });
    AddObjectRow(object, "Explode direction", &CTxObject::m_nExplodeDirection, [] { return kExplodeDirection; });
    AddObjectRow(object, "Explode range", &CTxObject::m_nExplodeRange, [] { return kExplodeRange; });
    // Drawn from the object's explode direction and range in Refresh.
    m_pIndicator = new CExplodeIndicator(this);
    m_pIndicator->setObjectName("explodeIndicator");
    m_pIndicator->setAccessibleName("Explode direction and range");
    m_pIndicator->setFixedSize(66, 66);
    object->addRow(m_pIndicator);
    m_pMeaning = new QLabel(this);
    m_pMeaning->setObjectName("objectMeaning");
    m_pMeaning->setWordWrap(true);
    object->addRow(m_pMeaning);

    // Properties beyond the document format, kept in the object's reserved text.
    auto* look = new QFormLayout(m_pLookSection = AddSection("Look", nullptr));
    AddExtensionChoice(look, "Blend", "blend", {{"Normal", "normal"}, {"Add (glow)", "add"}, {"Screen", "screen"}});
    AddExtensionSwitch(look, "Tint pictures with the segment color", "tint", "1");
    AddExtensionSwitch(look, "Hide before the start frame", "before", "hide");
    AddExtensionRow(look, "Glow size %", "glow");
    AddExtensionRow(look, "Glow alpha %", "glowalpha");
    AddExtensionRow(look, "Trail copies", "trail");
    AddExtensionRow(look, "Trail length (frames)", "traillen");

    // Each seed's own speed, size, turn and age.
    auto* motion = new QFormLayout(m_pMotionSection = AddSection("Motion", nullptr));
    AddExtensionRow(motion, "Speed variation %", "speedvar");
    AddExtensionRow(motion, "Size variation %", "sizevar");
    AddExtensionRow(motion, "Spin (°/frame)", "spin");
    AddExtensionRow(motion, "Spin variation %", "spinvar");
    AddExtensionChoice(motion, "Start angle", "angle", {{"Zero", "zero"}, {"Random", "random"}});
    AddExtensionSwitch(motion, "Face the direction of flight", "align", "1");
    AddExtensionSwitch(motion, "Gather: fly in and settle", "gather", "1");
    AddExtensionRow(motion, "Settle (frames)", "settle");
    AddExtensionRow(motion, "Drag % per frame", "drag");
    AddExtensionRow(motion, "Turbulence", "turb");
    AddExtensionRow(motion, "Turbulence scale", "turbscale");
    AddExtensionRow(motion, "Turbulence speed %", "turbspeed");
    AddExtensionRow(motion, "Twinkle %", "twinkle");
    AddExtensionRow(motion, "Pre-roll (frames)", "preroll");
    AddExtensionChoice(motion, "Size and color by", "life", {{"Path", "path"}, {"Seed age", "age"}});
    auto* variation = new QPushButton("New variation", this);
    variation->setObjectName("NewVariation");
    variation->setAccessibleName("New variation");
    variation->setToolTip("Draw each seed's speed, size, spin, start angle, turbulence and twinkle anew");
    motion->addRow(variation);
    connect(variation, &QPushButton::clicked, this, [this] {
        // The loop draws until the seed differs from the stored one, so the value written always
        // differs from the value kept.
        const auto current = static_cast<std::uint32_t>(Object()->GetExtensions().Number("vseed"));
        std::uint32_t seed = current;
        while (seed == current)
            seed = QRandomGenerator::global()->generate();
        SetExtension("New variation", "vseed", QString::number(seed));
    });

    // Each seed launching a copy of another object's cloud.
    auto* bursts = new QFormLayout(m_pBurstsSection = AddSection("Bursts", nullptr));
    AddSpawnChoice(bursts);
    // When: the path's end, or an age of each seed (30 frames until one is typed).
    auto* at = new QComboBox(this);
    at->setObjectName("At");
    at->setAccessibleName("At");
    at->addItems({"Path end", "Seed age"});
    bursts->addRow("At", at);
    QWidget* age = AddExtensionRow(bursts, "Seed age (frames)", "spawnat");
    const auto isAtEnd = [this] { return Object()->GetExtensions().Get("spawnat") == "end"; };
    connect(at, &QComboBox::activated, this, [this, isAtEnd](int index) {
        // Written only when the choice differs from the stored one, so picking the same entry
        // writes nothing.
        if ((index == 0) != isAtEnd())
            SetExtension("At", "spawnat", index == 0 ? "end" : "30");
    });
    m_extensionViews.push_back([this, at, age, isAtEnd] {
        const QSignalBlocker quiet(at);
        // The bool converts to an index: 0 for path end, 1 for an age, -1 with no object; the age
        // field is usable only for an age.
        at->setCurrentIndex(Object() ? !isAtEnd() : -1);
        age->setEnabled(Object() && !isAtEnd());
    });

    m_pSegmentSection = AddSection("Segment", &m_pSegmentHint);
    auto* segment = new QFormLayout(m_pSegmentSection);
    m_pSegmentSelector = new QSpinBox(this);
    m_pSegmentSelector->setAccessibleName("Segment");
    segment->addRow("Segment", m_pSegmentSelector);
    // The selector counts from 1 and the selection from 0: a value of 2 shows segment index 1.
    connect(m_pSegmentSelector, &QSpinBox::valueChanged, this,
            [this](int value) { m_selection.ShowSegment(value - 1); });
    // The dialog calls it "Segment number"; it is the segment's length in frames.
    AddRow(segment, ETarget::Segment, "Frames", kSegmentFrames, [this] { return Segment()->m_nFrames; },
           [this](const CValueEdit& edit) {
               // The frame path is rebuilt only when ApplyValueEdit returns true.
               if (ApplyValueEdit(Segment()->m_nFrames, edit, kSegmentFrames))
                   Object()->RebuildFramePath();
           });
    for (const bool bX : {true, false}) {
        AddRow(segment, ETarget::Segment, bX ? "Seed scale X" : "Seed scale Y", kSeedScale,
               [this, bX] { return bX ? Segment()->m_nScaleX : Segment()->m_nScaleY; },
               [this, bX](const CValueEdit& edit) {
                   // m_pSynchro is read at edit time; it is created just below, before any edit
                   // can arrive.
                   ApplyScaleEdit(*Segment(), bX, edit, m_pSynchro->isChecked());
               });
    }
    m_pSynchro = new QCheckBox("Synchro XY", this);
    m_pSynchro->setAccessibleName("Synchro XY");
    m_pSynchro->setChecked(true);
    segment->addRow(m_pSynchro);
    AddColorButton(
        segment, ETarget::Segment, "Segment color",
        [this] { return QColor(Segment()->m_byRed, Segment()->m_byGreen, Segment()->m_byBlue); },
        [this](const QColor& color) {
            Segment()->m_byRed = static_cast<std::uint8_t>(color.red());
            Segment()->m_byGreen = static_cast<std::uint8_t>(color.green());
            Segment()->m_byBlue = static_cast<std::uint8_t>(color.blue());
        });
    AddRow(segment, ETarget::Segment, "Alpha channel", kAlpha, [this] { return Segment()->m_byAlpha; },
           [this](const CValueEdit& edit) { ApplyValueEdit(Segment()->m_byAlpha, edit, kAlpha); });
    // The stretch keeps the sections at the top of a tall dock.
    m_pSections->addStretch(1);

    connect(&m_history, &CDocumentHistory::DocumentChanged, this, [this](const CDocumentChange& change) {
        // A whole new document makes any scene error stale.
        if (change.scope == CDocumentChange::EScope::Replaced)
            m_pSceneError->hide();
        // Every change, a save included, refreshes the fields.
        Refresh();
    });
    connect(&m_selection, &CSelection::Changed, this, &CPropertiesPanel::Refresh);
    Refresh();
}

// The hint, when one is asked for, goes above the returned fields widget; callers enable and
// disable that widget, not the group, so the hint stays readable.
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

void CPropertiesPanel::AddExtensionChoice(QFormLayout* form, const QString& name, const char* key,
                                          const std::vector<std::pair<QString, QString>>& choices)
{
    auto* box = new QComboBox(this);
    // The object name is the label without spaces, e.g. "Size and color by" becomes
    // "Sizeandcolorby".
    box->setObjectName(QString(name).remove(' '));
    box->setAccessibleName(name);
    for (const auto& [text, value] : choices)
        box->addItem(text, value);
    form->addRow(name, box);
    // activated fires only on a user's pick; the value stored comes from the entry's data.
    connect(box, &QComboBox::activated, this,
            [this, box, name, key](int index) { SetExtension(name, key, box->itemData(index).toString()); });
    m_extensionViews.push_back([this, box, key] {
        const QSignalBlocker quiet(box);
        const CTxObject* object = Object();
        // A stored value not among the choices gives findData -1, leaving the box blank.
        box->setCurrentIndex(object ? box->findData(QString::fromStdString(object->GetExtensions().Get(key))) : -1);
    });
}

void CPropertiesPanel::AddExtensionSwitch(QFormLayout* form, const QString& text, const char* key, const char* on)
{
    auto* check = new QCheckBox(text, this);
    check->setAccessibleName(text);
    form->addRow(check);
    connect(check, &QCheckBox::clicked, this, [this, text, key, on](bool bChecked) {
        // Unchecking writes the key's default from the table of extension keys rather than an
        // empty value.
        SetExtension(text, key, bChecked ? on : FindExtensionKey(key)->defaultValue);
    });
    m_extensionViews.push_back([this, check, key, on] {
        const CTxObject* object = Object();
        // Checked only when the stored text equals the on value exactly.
        check->setChecked(object && object->GetExtensions().Get(key) == on);
    });
}

void CPropertiesPanel::AddPositionRows(QFormLayout* form)
{
    using ValueLimits::kPosition;
    // Whole scene units: what lines objects up.
    const auto at = [this](int key, int axis) {
        const CTxObject& object = *Object();
        if (key < 0 || key >= object.GetKeyCount())
            return 0;
        return kPosition.Clamp<std::int32_t>(std::llround(axis == 0 ? object.GetKeyX(key) : object.GetKeyY(key)));
    };
    for (const int axis : {0, 1}) {
        AddRow(form, ETarget::Object, axis == 0 ? "Position X" : "Position Y", kPosition, [at, axis] { return at(0, axis); },
               [this, at, axis](const CValueEdit& edit) {
                   CTxObject& object = *Object();
                   std::int32_t value = at(0, axis);
                   // With no keys, or when ApplyValueEdit returns false, nothing moves.
                   if (object.GetKeyCount() == 0 || !ApplyValueEdit(value, edit, kPosition))
                       return;
                   // The object moves by the gap between the whole typed value and key 0's exact
                   // place: key 0 at 10.4 and a typed 20 give 9.6, so key 0 lands on 20.
                   const double d = value - (axis == 0 ? object.GetKeyX(0) : object.GetKeyY(0));
                   OffsetObject(object, axis == 0 ? d : 0, axis == 0 ? 0 : d);
               });
    }
    for (const int axis : {0, 1}) {
        AddRow(form, ETarget::Key, axis == 0 ? "Key X" : "Key Y", kPosition,
               [this, at, axis] { return at(m_selection.Key(), axis); },
               [this, at, axis](const CValueEdit& edit) {
                   CTxObject& object = *Object();
                   const int key = m_selection.Key();
                   std::int32_t value = at(key, axis);
                   if (!ApplyValueEdit(value, edit, kPosition))
                       return;
                   // Only the edited axis becomes whole; the other keeps its exact value, and then
                   // the frame path is rebuilt.
                   object.SetKey(key, axis == 0 ? value : object.GetKeyX(key), axis == 0 ? object.GetKeyY(key) : value);
                   object.RebuildFramePath();
               });
    }
}

void CPropertiesPanel::AddSpawnChoice(QFormLayout* form)
{
    auto* box = new QComboBox(this);
    box->setObjectName("Spawn");
    box->setAccessibleName("Spawn");
    box->setToolTip("The object each seed launches a copy of (a burst), drawn only as such copies");
    form->addRow("Spawn", box);
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        const auto row = box->itemData(index).toInt(); // -1: none
        // The item data is a row index from the last refresh, which runs on every document change,
        // so it still names the object listed.
        SpawnFrom(row < 0 ? nullptr : m_doc.m_objects[static_cast<std::size_t>(row)].get(), box->itemText(index));
    });
    m_extensionViews.push_back([this, box] {
        const QSignalBlocker quiet(box);
        // Rebuilt at each refresh, as objects and names change; with no object the box stays
        // empty.
        box->clear();
        const CTxObject* object = Object();
        if (!object)
            return;
        box->addItem("None", -1);
        const CTxObject* chosen = FindSpawnTemplate(m_doc, *object);
        for (std::size_t i = 0; i < m_doc.m_objects.size(); ++i) {
            // An object is not offered as its own burst.
            if (m_doc.m_objects[i].get() == object)
                continue;
            box->addItem(QString::fromStdString(ObjectName(m_doc, i)), static_cast<int>(i));
            if (m_doc.m_objects[i].get() == chosen)
                box->setCurrentIndex(box->count() - 1);
        }
    });
}

void CPropertiesPanel::SpawnFrom(CTxObject* burst, const QString& name)
{
    // The loop is checked before any step is opened; Refresh then puts the box back on the
    // template kept.
    if (SpawnWouldLoop(m_doc, *Object(), burst)) {
        m_prompts.Notify(QString("%1 already spawns this object, through its own bursts: a burst cannot spawn "
                                 "itself. The object keeps what it spawns.")
                             .arg(name)
                             .toStdString());
        Refresh();
        return;
    }
    Change(ETarget::Object, "Spawn", {ESpinAction::Typed}, [&] {
        // Bursts find their template by name: an object known by its number takes it as
        // its name, where it may.
        if (burst && burst->GetExtensions().Get("name").empty()) {
            // When the burst's text may not be replaced, nothing is written, not even the spawn.
            if (!MayReplaceForeignText(*burst, m_prompts))
                return;
            SetObjectName(*burst, name.toStdString());
        }
        // An empty name clears the spawn.
        WriteExtension("spawn", burst ? name.toStdString() : std::string());
    });
}

QWidget* CPropertiesPanel::AddExtensionRow(QFormLayout* form, const QString& name, const char* key)
{
    // Whole numbers within the key's own range: the table of keys holds the limits.
    const CExtensionKey& known = *FindExtensionKey(key);
    // The table's lo and hi become whole-number limits for the field and its edits.
    const CValueLimit limit {static_cast<std::int32_t>(known.lo), static_cast<std::int32_t>(known.hi)};
    const auto value = [this, key] { return std::llround(Object()->GetExtensions().Number(key)); };
    return AddRow(form, ETarget::Object, name, limit, value, [this, key, limit, value](const CValueEdit& edit) {
        // The edit starts from the stored number rounded to a whole one, is held within the key's
        // range and is written back as text.
        auto number = static_cast<std::int32_t>(value());
        ApplyValueEdit(number, edit, limit);
        WriteExtension(key, std::to_string(number));
    });
}

void CPropertiesPanel::SetExtension(const QString& name, const char* key, const QString& value)
{
    // Choices, switches and buttons pass their value as a typed edit.
    Change(ETarget::Object, name, {ESpinAction::Typed}, [&] { WriteExtension(key, value.toStdString()); });
}

void CPropertiesPanel::WriteExtension(const char* key, const std::string& value)
{
    CTxObject& object = *Object();
    if (!MayReplaceForeignText(object, m_prompts)) {
        Refresh(); // the field shows the value kept
        return;
    }
    CObjectExtensions extensions = object.GetExtensions();
    // The object is written only when Set returns true.
    if (extensions.Set(key, value))
        object.SetExtensions(extensions);
}

CValueField* CPropertiesPanel::AddRow(QFormLayout* form, ETarget target, const QString& name, CValueLimit widest,
                                      CGetter get, CApply apply)
{
    auto* label = new CScrubLabel(name, this);
    auto* field = new CValueField(this);
    field->setObjectName(QString(name).remove(' '));
    field->setAccessibleName(name);
    field->SetWidestValue(widest);
    // The minimum width comes from the widest value set just above.
    field->setMinimumWidth(RequiredTextWidth(field));
    // The wheel scrolls the panel unless the field was chosen first.
    field->SetWheelNeedsFocus(true);
    label->setBuddy(field);
    form->addRow(label, field);
    // Typed and stepped edits in the field and drags on the label all take this path, so each goes
    // through Change and its undo step.
    const auto edit = [this, target, name, apply](const CValueEdit& valueEdit) {
        Change(target, name, valueEdit, [&apply, &valueEdit] { apply(valueEdit); });
    };
    connect(field, &CValueField::Edited, this, edit);
    connect(field, &CValueField::EnterPressed, this, &CPropertiesPanel::TypingDone);
    connect(label, &CScrubLabel::Edited, this, edit);
    // A scrub starts a fresh run: the new run number makes a merge key unlike any before it, and
    // m_bScrubRun keeps the run going however slow the drag is, until ScrubEnded calls EndRun.
    connect(label, &CScrubLabel::ScrubStarted, this, [this, name] {
        ++m_nRun;
        m_strRunName = name;
        m_bScrubRun = true;
    });
    connect(label, &CScrubLabel::ScrubEnded, this, &CPropertiesPanel::EndRun);
    // Refresh shows each field from the getter kept here, or nothing when its target is missing.
    m_rows.push_back({target, field, std::move(get)});
    return field;
}

void CPropertiesPanel::AddSceneRow(QFormLayout* form, const QString& name, std::int32_t CTalvexDoc::*field,
                                   CValueLimit limit)
{
    AddRow(form, ETarget::Scene, name, limit, [this, field] { return m_doc.*field; },
           [this, field, limit](const CValueEdit& edit) {
               // As the scene dialog: a typed value beyond the limits is refused, said here.
               const bool bRefused = edit.action == ESpinAction::Typed && (edit.typed < limit.lo || edit.typed > limit.hi);
               // Change hid the message just before, so it shows only for this edit.
               m_pSceneError->setText(bRefused ? RangeMessage(limit.lo, limit.hi) : QString());
               m_pSceneError->setVisible(bRefused);
               if (!bRefused)
                   ApplyValueEdit(m_doc.*field, edit, limit);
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
    AddRow(form, ETarget::Object, name, widest, [this, field] { return Object()->*field; },
           [this, field, limit](const CValueEdit& edit) { ApplyValueEdit(Object()->*field, edit, limit()); });
}

QPushButton* CPropertiesPanel::AddColorButton(QFormLayout* form, ETarget target, const QString& name,
                                              std::function<QColor()> get, std::function<void(const QColor&)> set)
{
    auto* button = new QPushButton(this);
    button->setAccessibleName(name);
    button->setToolTip(name);
    form->addRow(name, button);
    connect(button, &QPushButton::clicked, this, [this, target, name, get, set] {
        // The lock is checked before the colour dialog opens, so a locked object asks for nothing;
        // Change checks again after the choice.
        if (Refuses(target))
            return;
        const auto chosen = m_prompts.ChooseColor(get());
        // A cancelled dialog gives no colour and no step.
        if (!chosen)
            return;
        Change(target, name, {ESpinAction::Typed}, [&] { set(*chosen); });
    });
    m_colorButtons.push_back({target, button, std::move(get)});
    return button;
}

QString CPropertiesPanel::MergeKey(const QString& name, const CValueEdit& edit)
{
    // Edits outside a run get an empty key.
    if (!edit.bRun)
        return {};
    // An edit joins the current run when it is on the same field, does not start a run, and comes
    // in a scrub, as a held key's repeat, or within kRunPauseMs of the last run edit. E.g. three
    // wheel notches on Gravity 300 ms apart share "Gravity 7"; one more after 1.5 s starts
    // "Gravity 8".
    const bool bSameRun = name == m_strRunName && !edit.bRunStart
                          && (m_bScrubRun || edit.bRepeat || m_runClock.elapsed() < kRunPauseMs);
    if (!bSameRun) {
        ++m_nRun;
        m_strRunName = name;
        m_bScrubRun = false;
    }
    // The pause is counted from the last edit of the run, not its first.
    m_runClock.restart();
    return QString("%1 %2").arg(name).arg(m_nRun);
}

void CPropertiesPanel::EndRun()
{
    // With no run name, the next edit cannot join the ended run.
    m_strRunName.clear();
    m_bScrubRun = false;
}

bool CPropertiesPanel::Exists(ETarget target) const
{
    switch (target) {
    case ETarget::Scene:
        return true;
    case ETarget::Object:
        return Object() != nullptr;
    case ETarget::Key:
        // A key exists only while its index lies within the object's keys.
        return Object() != nullptr && m_selection.Key() >= 0 && m_selection.Key() < Object()->GetKeyCount();
    case ETarget::Segment:
        return Segment() != nullptr;
    }
    return false;
}

CDocumentChange CPropertiesPanel::ChangeOf(ETarget target) const
{
    switch (target) {
    case ETarget::Scene:
        break;
    case ETarget::Object:
    case ETarget::Key:
        // A key's place is part of its object, so it reports an object change.
        return CDocumentChange::Object(m_selection.ObjectIndex());
    case ETarget::Segment:
        return CDocumentChange::Segment(m_selection.ObjectIndex(), m_selection.SegmentIndex());
    }
    return CDocumentChange::Scene();
}

void CPropertiesPanel::Change(ETarget target, const QString& name, const CValueEdit& edit,
                              const std::function<void()>& apply)
{
    // A message about an earlier value is no longer true.
    m_pSceneError->hide();
    // A refused edit opens no scope and applies nothing.
    if (Refuses(target))
        return;
    // The step stays open while apply runs and closes when step goes out of scope at the end of
    // Change.
    const CDocumentHistory::CScope step(m_history, name, MergeKey(name, edit), ChangeOf(target));
    apply();
}

bool CPropertiesPanel::Refuses(ETarget target)
{
    // A field may commit after its object went away (a focus lost to New or Undo).
    if (!Exists(target))
        return true;
    // The scene has no lock; every other target belongs to the selected object.
    if (target != ETarget::Scene && RefusesLockedObject(*Object(), m_prompts)) {
        Refresh(); // the fields show the values kept
        return true;
    }
    return false;
}

CTxObject* CPropertiesPanel::Object() const
{
    return m_selection.Object();
}

CTxSegInfo* CPropertiesPanel::Segment() const
{
    return m_selection.Segment();
}

QString CPropertiesPanel::MeaningOf(const CTxObject& object) const
{
    // Three readings: gathering seeds, seeds launched at once, and seeds launched a few per frame.
    // E.g. 500 drawn seeds, spring explode 0 and start frame 10 read "500 seeds, all launched at
    // frame 10; " followed by the path's end.
    const QString path = QString("the path ends at frame %1.").arg(object.GetPathEndFrame());
    // Gathering seeds come to rest at their launch frames.
    if (CObjectMotion::Of(object).bGather)
        return QString("%1 seeds, %2: seeds arrive until frame %3; %4")
            .arg(object.GetDrawnSeedCount())
            .arg(object.m_nSpringExplode <= 0 ? QString("all together")
                                              : QString("%1 settling per frame").arg(object.m_nSpringExplode))
            .arg(object.GetLastLaunchFrame())
            .arg(path);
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
    // What is not there shows nothing: no value of an object that has gone.
    for (const CRow& row : m_rows) {
        if (Exists(row.target))
            row.field->ShowValue(row.get());
        else
            row.field->ShowNothing();
        // The key's place only while a key is picked.
        if (row.target == ETarget::Key)
            row.field->setEnabled(Exists(row.target));
    }
    for (const CColorButton& color : m_colorButtons) {
        if (!Exists(color.target)) {
            color.button->setIcon(QIcon());
            continue;
        }
        // A 32 by 16 swatch of the current colour becomes the button's icon.
        QPixmap swatch(32, 16);
        swatch.fill(color.get());
        color.button->setIcon(swatch);
    }
    CTxObject* object = Object();
    // The pointer converts to a bool: the object sections are usable only with an object.
    m_pObjectSection->setEnabled(object);
    m_pLookSection->setEnabled(object);
    m_pMotionSection->setEnabled(object);
    m_pBurstsSection->setEnabled(object);
    // The extension views run after the sections are enabled; with no object each blanks, unchecks
    // or empties its control.
    for (const auto& show : m_extensionViews)
        show();
    m_pObjectHint->setVisible(!object);
    m_pIndicator->setVisible(object);
    m_pMeaning->setText(object ? MeaningOf(*object) : QString());
    if (object) {
        // The indicator is updated only with an object; without one it is hidden.
        m_pIndicator->m_nDirection = object->m_nExplodeDirection;
        m_pIndicator->m_nRange = object->m_nExplodeRange;
        m_pIndicator->Redraw();
    }
    const bool bSegment = Segment() != nullptr;
    m_pSegmentSection->setEnabled(bSegment);
    m_pSegmentHint->setVisible(!bSegment);
    // Setting the range and value must not reach ShowSegment, which would change the selection
    // while it is being shown.
    const QSignalBlocker quiet(m_pSegmentSelector);
    // Blank while no segment is shown; the first segment reads "1".
    m_pSegmentSelector->setSpecialValueText(bSegment ? QString() : " ");
    // E.g. with three segments and the second shown, the range is 1 to 3 and the value 2; with
    // none, the range 0 to 0 holds the value at 0, which shows the blank text.
    m_pSegmentSelector->setRange(bSegment ? 1 : 0, bSegment ? object->GetSegmentCount() : 0);
    m_pSegmentSelector->setValue(m_selection.SegmentIndex() + 1);
}
