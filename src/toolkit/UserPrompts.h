#pragma once

#include "model/Reporter.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

// Every question and notice the application puts to the user. The application shows
// message boxes and file dialogs; tests script the answers.
class QDialog;
class QMenu;

// A long task's progress, shown while it runs and closed when destroyed.
class CProgressReport
{
public:
    virtual ~CProgressReport() = default;
    // Shows `done` of `total`; false once the user asked to stop.
    virtual bool Step(int done, int total) = 0;
};

class CUserPrompts : public CReporter
{
public:
    enum class EAnswer { Yes, No, Cancel };

    // A word in the window's status bar: nothing to answer, nothing to close.
    virtual void Tell(const QString& text) = 0;
    virtual EAnswer AskYesNoCancel(const QString& text) = 0;
    virtual bool AskYesNo(const QString& text) = 0;
    // A file to open or to save under, or nothing when the user cancels.
    virtual std::optional<QString> ChooseOpenPath(const QString& filter) = 0;
    virtual std::optional<QString> ChooseSavePath(const QString& filter, const QString& suggestedName) = 0;
    virtual std::optional<QString> ChooseFolder(const QString& suggestedPath) = 0;
    // A popup menu at a screen position; the chosen item triggers its action.
    virtual void PopupMenu(QMenu& menu, const QPoint& globalPos) = 0;
    // The standard pickers; nothing when the user cancels. The colour picker opens on
    // the colour it would change.
    virtual std::optional<QColor> ChooseColor(const QColor& current) = 0;
    virtual std::optional<QFont> ChooseFont() = 0;
    // Runs a dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int RunDialog(QDialog& dialog) = 0;
    // A progress window with a Cancel button for a task described by `text`.
    virtual std::unique_ptr<CProgressReport> BeginProgress(const QString& text) = 0;
};
