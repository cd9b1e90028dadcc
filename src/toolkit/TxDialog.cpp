/*
 * Builds dialogs from template coordinates in dialog units, keeping each control's template
 * rectangle so the whole layout can be recomputed at a larger scale. On the first show of an
 * opening it fits texts, then fills the fields from the members. OK commits a number being typed,
 * validates through the data exchange, and closes only when that succeeds.
 */
#include "toolkit/TxDialog.h"

#include "toolkit/DataExchange.h"
#include "toolkit/DialogUnits.h"
#include "toolkit/SpinBar.h"
#include "toolkit/TextFit.h"
#include "toolkit/ValueField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

// Template ids whose buttons close the dialog: 1 accepts, 2 rejects.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

} // namespace

CTxDialog::CTxDialog(CUserPrompts& prompts, const QString& caption, int width, int height)
    : m_prompts(prompts), m_templateSize(width, height)
{
    setWindowTitle(caption);
    // The size comes from the template at the current scale; FitTexts sets it again when the scale
    // grows.
    setFixedSize(ToPixels(QRect(QPoint(), m_templateSize)).size());
}

QRect CTxDialog::ToPixels(QRect templateRect) const
{
    const QRect unscaled =
        DialogUnitsToPixels(font(), templateRect.x(), templateRect.y(), templateRect.width(), templateRect.height());
    // Rounding up means a scaled size never falls short: 10 pixels at scale 1.05 gives 11.
    const auto scaled = [this](int v) { return static_cast<int>(std::ceil(v * m_dScale)); };
    return QRect(scaled(unscaled.x()), scaled(unscaled.y()), scaled(unscaled.width()), scaled(unscaled.height()));
}

void CTxDialog::Place(QWidget* widget, int x, int y, int w, int h)
{
    // The template rectangle is kept so FitTexts can place the control again at a new scale.
    m_templateRects[widget] = QRect(x, y, w, h);
    widget->setGeometry(ToPixels(QRect(x, y, w, h)));
}

void CTxDialog::FitTexts()
{
    m_dScale = 1.0;
    // Rounding to whole pixels may leave a text a pixel short: measure again.
    for (int pass = 0; pass < 4; ++pass) {
        // needed is the largest ratio of required to current width, never below 1: a label 80
        // pixels wide whose text needs 92 gives 1.15.
        double needed = 1.0;
        for (auto it = m_templateRects.cbegin(); it != m_templateRects.cend(); ++it) {
            const int width = it.key()->width();
            // Controls without a width yet are skipped, which avoids a division by zero.
            if (width > 0)
                needed = std::max(needed, RequiredTextWidth(it.key()) / double(width));
        }
        needed = std::max(needed, RequiredTitleWidth(this) / double(width()));
        // Stops as soon as every text fits; after four passes it stops regardless.
        if (needed <= 1.0)
            return;
        // Scales compound: a pass needing 1.15 after a first scale of 1.1 leaves about 1.265.
        m_dScale *= needed;
        for (auto it = m_templateRects.cbegin(); it != m_templateRects.cend(); ++it) {
            const QRect geometry = ToPixels(it.value());
            // A combo box keeps the height of its closed box.
            it.key()->setGeometry(qobject_cast<QComboBox*>(it.key())
                                      ? QRect(geometry.topLeft(), QSize(geometry.width(), it.key()->height()))
                                      : geometry);
        }
        // The dialog's fixed size grows by the same scale, keeping the template's proportions.
        setFixedSize(ToPixels(QRect(QPoint(), m_templateSize)).size());
    }
}

QLabel* CTxDialog::AddLabel(const QString& text, int x, int y, int w, int h)
{
    auto* label = new QLabel(text, this);
    Place(label, x, y, w, h);
    return label;
}

void CTxDialog::AddGroupBox(const QString& text, int x, int y, int w, int h)
{
    auto* box = new QGroupBox(text, this);
    box->setAccessibleName(text);
    Place(box, x, y, w, h);
    // Lowered so that the controls placed inside the frame lie above it and take the clicks.
    box->lower();
}

template <typename TControl>
TControl* CTxDialog::AddControl(TControl* control, const char* kind, int id, const QString& accessibleName, int x, int y,
                                int w, int h)
{
    // Tests find controls by their template ids; screen readers by their names.
    control->setObjectName(QString("%1%2").arg(kind).arg(id));
    // The object name joins kind and id, e.g. "check" and 12 give "check12".
    control->setAccessibleName(accessibleName);
    Place(control, x, y, w, h);
    return control;
}

QLineEdit* CTxDialog::AddEdit(int id, const QString& accessibleName, int x, int y, int w, int h)
{
    return AddControl(new QLineEdit(this), "edit", id, accessibleName, x, y, w, h);
}

QPushButton* CTxDialog::AddButton(int id, const QString& text, int x, int y, int w, int h, bool bDefault)
{
    // The accessible name is the caption without its ampersands.
    auto* button = AddControl(new QPushButton(text, this), "button", id, QString(text).remove('&'), x, y, w, h);
    button->setDefault(bDefault);
    button->setAutoDefault(bDefault);
    // Only ids 1 and 2 are connected to close the dialog here; other buttons get no handler.
    if (id == kIdOk)
        connect(button, &QPushButton::clicked, this, &QDialog::accept);
    else if (id == kIdCancel)
        connect(button, &QPushButton::clicked, this, &QDialog::reject);
    return button;
}

QCheckBox* CTxDialog::AddCheckBox(int id, const QString& text, int x, int y, int w, int h)
{
    return AddControl(new QCheckBox(text, this), "check", id, QString(text).remove('&'), x, y, w, h);
}

QComboBox* CTxDialog::AddComboBox(int id, const QString& accessibleName, int x, int y, int w, int h)
{
    // A template gives a combo box the height of its dropped-down list; closed, it is one
    // line high.
    auto* combo = AddControl(new QComboBox(this), "combo", id, accessibleName, x, y, w, h);
    // Only the height is reset; the width stays the template's.
    combo->resize(combo->width(), combo->sizeHint().height());
    return combo;
}

QRadioButton* CTxDialog::AddRadioButton(int id, const QString& text, int x, int y, int w, int h)
{
    return AddControl(new QRadioButton(text, this), "radio", id, QString(text).remove('&'), x, y, w, h);
}

QLabel* CTxDialog::AddTextField(int id, const QString& accessibleName, int x, int y, int w, int h)
{
    auto* field = AddControl(new QLabel(this), "field", id, accessibleName, x, y, w, h);
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return field;
}

CValueField* CTxDialog::AddSpinValue(int fieldId, int barId, const QString& accessibleName, QRect field, QRect bar,
                                     CValueLimit limit, std::function<void(const CValueEdit&)> edit)
{
    auto* valueField =
        AddControl(new CValueField(this), "field", fieldId, accessibleName, field.x(), field.y(), field.width(),
                   field.height());
    valueField->SetWidestValue(limit);
    auto* spinBar = AddControl(new CSpinBar(this), "spin", barId, accessibleName, bar.x(), bar.y(), bar.width(),
                               bar.height());
    // The bar stays out of the Tab chain: its field takes the same keys.
    spinBar->setFocusPolicy(Qt::NoFocus);
    // Every edit, whatever its source, runs the caller's handler first and then emits ValueEdited.
    const auto editAndTell = [this, edit](const CValueEdit& valueEdit) {
        edit(valueEdit);
        emit ValueEdited();
    };
    connect(valueField, &CValueField::Edited, this, editAndTell);
    // An arrow acts on what the field shows: a number still being typed counts first, as
    // for the Up and Down keys.
    connect(spinBar, &CSpinBar::Spun, this, [valueField, editAndTell](ESpinAction action) {
        if (valueField->isModified())
            valueField->Commit();
        // A spin action carries no typed number, so the edit holds only the action.
        editAndTell({action});
    });
    return valueField;
}

void CTxDialog::DoDataExchange(CDataExchange&) {}

bool CTxDialog::UpdateData(bool bSaveAndValidate)
{
    // bSaveAndValidate picks the direction; any failure the exchange records makes the result
    // false.
    CDataExchange dx(bSaveAndValidate, m_prompts);
    DoDataExchange(dx);
    return !dx.Failed();
}

void CTxDialog::OnInitDialog()
{
    UpdateData(false);
}

void CTxDialog::showEvent(QShowEvent* event)
{
    // Runs only on the first show of each opening; done() clears the flag.
    if (!m_bShown) {
        m_bShown = true;
        FitTexts();
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CTxDialog::accept()
{
    // A number still being typed counts, as when its field is left.
    if (auto* field = qobject_cast<CValueField*>(focusWidget()))
        field->Commit();
    // A failed validation keeps the dialog open, and OnValidOk is not called.
    if (!UpdateData(true))
        return;
    OnValidOk();
    QDialog::accept();
}

void CTxDialog::done(int result)
{
    // Cleared so that the next show fits the texts and calls OnInitDialog again.
    m_bShown = false;
    QDialog::done(result);
}
