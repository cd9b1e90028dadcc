#pragma once

#include "model/ValueLimits.h"

#include <QDialog>
#include <QHash>

#include <functional>

class CDataExchange;
class CUserPrompts;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CSpinBar;
class CValueField;
struct CValueEdit;

// A dialog laid out from its template: controls placed in dialog units, each with an
// accessible name. Its members are exchanged with the fields through DoDataExchange;
// OK validates them and keeps the dialog open on the first field that fails. When it
// shows, a dialog whose texts would not fit its controls at the current font grows as a
// whole, keeping the template's arrangement.
class CTxDialog : public QDialog
{
    Q_OBJECT

public:
    CTxDialog(CUserPrompts& prompts, const QString& caption, int width, int height);

    // Fields from members (false) or members from fields (true); false when invalid.
    bool UpdateData(bool bSaveAndValidate);

    void accept() override;
    void done(int result) override; // the next opening initialises again

signals:
    // A value changed in place: whatever shows it (the stage) may redraw.
    void ValueEdited();

protected:
    virtual void DoDataExchange(CDataExchange& dx);
    // Runs once when the dialog first shows; by default shows the members.
    virtual void OnInitDialog();
    void showEvent(QShowEvent* event) override;
    // Called once the fields validated, before the dialog closes with OK.
    virtual void OnValidOk() {}

    QLabel* AddLabel(const QString& text, int x, int y, int w, int h);
    // A titled frame behind the controls that lie in it.
    void AddGroupBox(const QString& text, int x, int y, int w, int h);
    QLineEdit* AddEdit(int id, const QString& accessibleName, int x, int y, int w, int h);
    QPushButton* AddButton(int id, const QString& text, int x, int y, int w, int h, bool bDefault = false);
    QCheckBox* AddCheckBox(int id, const QString& text, int x, int y, int w, int h);
    QComboBox* AddComboBox(int id, const QString& accessibleName, int x, int y, int w, int h);
    QRadioButton* AddRadioButton(int id, const QString& text, int x, int y, int w, int h);
    // A read-only text in a sunken frame.
    QLabel* AddTextField(int id, const QString& accessibleName, int x, int y, int w, int h);
    // A number field and the spin bar beside it, both named after the value's label:
    // every arrow click, arrow key, wheel step and typed number goes to `edit`, which
    // changes the value within its limits and shows it. The field is wide enough for
    // every value of `limit`.
    CValueField* AddSpinValue(int fieldId, int barId, const QString& accessibleName, QRect field, QRect bar,
                              CValueLimit limit, std::function<void(const CValueEdit&)> edit);
    void Place(QWidget* widget, int x, int y, int w, int h);

    CUserPrompts& m_prompts;

private:
    template <typename TControl>
    TControl* AddControl(TControl* control, const char* kind, int id, const QString& accessibleName, int x, int y,
                         int w, int h);

    // Grows the dialog unit until every text fits its control and the title its bar.
    void FitTexts();
    QRect ToPixels(QRect templateRect) const;

    bool m_bShown = false;
    QSize m_templateSize;
    QHash<QWidget*, QRect> m_templateRects;
    double m_dScale = 1.0; // of the dialog unit, for texts wider than the font's average
};
