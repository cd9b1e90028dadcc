#include "TxDialog.h"

#include "DataExchange.h"
#include "DialogUnits.h"
#include "SpinBar.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

} // namespace

CTxDialog::CTxDialog(CUserPrompts& prompts, const QString& caption, int width, int height) : m_prompts(prompts)
{
    setWindowTitle(caption);
    setFixedSize(DialogUnitsToPixels(font(), 0, 0, width, height).size());
}

void CTxDialog::Place(QWidget* widget, int x, int y, int w, int h) const
{
    widget->setGeometry(DialogUnitsToPixels(font(), x, y, w, h));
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
    box->lower();
}

QLineEdit* CTxDialog::AddEdit(int id, const QString& accessibleName, int x, int y, int w, int h)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString("edit%1").arg(id));
    edit->setAccessibleName(accessibleName);
    Place(edit, x, y, w, h);
    return edit;
}

QPushButton* CTxDialog::AddButton(int id, const QString& text, int x, int y, int w, int h, bool bDefault)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString("button%1").arg(id));
    button->setAccessibleName(QString(text).remove('&'));
    button->setDefault(bDefault);
    button->setAutoDefault(bDefault);
    Place(button, x, y, w, h);
    if (id == kIdOk)
        connect(button, &QPushButton::clicked, this, &QDialog::accept);
    else if (id == kIdCancel)
        connect(button, &QPushButton::clicked, this, &QDialog::reject);
    return button;
}

QLabel* CTxDialog::AddValueField(int id, const QString& accessibleName, int x, int y, int w, int h)
{
    auto* field = new QLabel(this);
    field->setObjectName(QString("field%1").arg(id));
    field->setAccessibleName(accessibleName);
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Place(field, x, y, w, h);
    return field;
}

CSpinBar* CTxDialog::AddSpinBar(int id, const QString& accessibleName, int x, int y, int w, int h)
{
    auto* bar = new CSpinBar(this);
    bar->setObjectName(QString("spin%1").arg(id));
    bar->setAccessibleName(accessibleName);
    Place(bar, x, y, w, h);
    return bar;
}

void CTxDialog::DoDataExchange(CDataExchange&) {}

bool CTxDialog::UpdateData(bool bSaveAndValidate)
{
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
    if (!m_bShown) {
        m_bShown = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CTxDialog::accept()
{
    if (!UpdateData(true))
        return;
    OnValidOk();
    QDialog::accept();
}

void CTxDialog::done(int result)
{
    m_bShown = false;
    QDialog::done(result);
}
