/*
 * Answers CUserPrompts with modal Qt message boxes, file, color and font dialogs, a status-bar
 * line and a progress dialog. Each is parented to the given widget, or else to the active window.
 * The choosers return nullopt when the user cancels, which they detect by an empty path, an
 * invalid color or the font dialog's flag.
 */
#include "toolkit/MessageBoxPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QStatusBar>

namespace {

// Shows itself only when the task lasts; blocks the window behind it meanwhile.
class CProgressDialogReport : public CProgressReport
{
public:
    CProgressDialogReport(QWidget* parent, const QString& text) : m_dialog(text, "Cancel", 0, 1, parent)
    {
        m_dialog.setWindowTitle(QApplication::applicationName());
        m_dialog.setWindowModality(Qt::WindowModal);
        // The dialog appears only after 400 ms. With autoReset off, reaching the maximum does not
        // reset it, so wasCanceled and the value stay readable.
        m_dialog.setMinimumDuration(400);
        m_dialog.setAutoReset(false);
        if (auto* bar = m_dialog.findChild<QProgressBar*>())
            bar->setAccessibleName(text);
        m_dialog.setValue(0);
    }

    bool Step(int done, int total) override
    {
        // The maximum is set again on every call, so a total that grows or shrinks during the task
        // is shown as it is.
        m_dialog.setMaximum(total);
        // The dialog takes events (Cancel) only when its value changes; a step that
        // changes nothing still hears a Cancel.
        if (m_dialog.value() == done)
            QCoreApplication::processEvents();
        m_dialog.setValue(done);
        // Returns false from the first step after Cancel onward.
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

QWidget* CMessageBoxPrompts::Parent() const
{
    return m_pParent ? m_pParent : QApplication::activeWindow();
}

void CMessageBoxPrompts::Notify(const std::string& text)
{
    QMessageBox::warning(Parent(), QApplication::applicationName(), QString::fromStdString(text));
}

void CMessageBoxPrompts::Tell(const QString& text)
{
    constexpr int kShownMs = 5000;
    // Shown for 5 seconds, and only when the parent's top window is a QMainWindow; otherwise the
    // text is dropped.
    if (auto* window = qobject_cast<QMainWindow*>(Parent() ? Parent()->window() : nullptr))
        window->statusBar()->showMessage(text, kShownMs);
}

CUserPrompts::EAnswer CMessageBoxPrompts::AskYesNoCancel(const QString& text)
{
    const auto answer = QMessageBox::warning(Parent(), QApplication::applicationName(), text,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                             QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        return EAnswer::Yes;
    // Any answer other than Yes or No counts as Cancel.
    return answer == QMessageBox::No ? EAnswer::No : EAnswer::Cancel;
}

bool CMessageBoxPrompts::AskYesNo(const QString& text)
{
    return QMessageBox::question(Parent(), QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes)
           == QMessageBox::Yes;
}

std::optional<QString> CMessageBoxPrompts::ChooseOpenPath(const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(Parent(), "Open", QString(), filter);
    // An empty path is how the file dialog reports Cancel.
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> CMessageBoxPrompts::ChooseSavePath(const QString& filter, const QString& suggestedName)
{
    const QString path = QFileDialog::getSaveFileName(Parent(), "Save As", suggestedName, filter);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> CMessageBoxPrompts::ChooseFolder(const QString& suggestedPath)
{
    const QString path = QFileDialog::getExistingDirectory(Parent(), "Choose a folder", suggestedPath);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

void CMessageBoxPrompts::PopupMenu(QMenu& menu, const QPoint& globalPos)
{
    menu.exec(globalPos);
}

std::optional<QColor> CMessageBoxPrompts::ChooseColor(const QColor& current)
{
    const QColor color = QColorDialog::getColor(current, Parent());
    // A cancelled color dialog returns an invalid color.
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

std::optional<QFont> CMessageBoxPrompts::ChooseFont()
{
    bool bChosen = false;
    const QFont font = QFontDialog::getFont(&bChosen, Parent());
    return bChosen ? std::optional<QFont>(font) : std::nullopt;
}

int CMessageBoxPrompts::RunDialog(QDialog& dialog)
{
    // Returns the dialog's exec() result, such as QDialog::Accepted or QDialog::Rejected.
    return dialog.exec();
}

std::unique_ptr<CProgressReport> CMessageBoxPrompts::BeginProgress(const QString& text)
{
    // The dialog lives as long as the returned object, and destroying that object closes the
    // progress.
    return std::make_unique<CProgressDialogReport>(Parent(), text);
}
