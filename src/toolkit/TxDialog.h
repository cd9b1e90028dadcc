#pragma once

#include <QDialog>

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
// OK validates them and keeps the dialog open on the first field that fails.
class CTxDialog : public QDialog
{
public:
    CTxDialog(CUserPrompts& prompts, const QString& caption, int width, int height);

    // Fields from members (false) or members from fields (true); false when invalid.
    bool UpdateData(bool bSaveAndValidate);

    void accept() override;
    void done(int result) override; // the next opening initialises again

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
    // changes the value within its limits and shows it.
    CValueField* AddSpinValue(int fieldId, int barId, const QString& accessibleName, QRect field, QRect bar,
                              std::function<void(const CValueEdit&)> edit);
    void Place(QWidget* widget, int x, int y, int w, int h) const;

    CUserPrompts& m_prompts;

private:
    template <typename TControl>
    TControl* AddControl(TControl* control, const char* kind, int id, const QString& accessibleName, int x, int y,
                         int w, int h);

    bool m_bShown = false;
};
