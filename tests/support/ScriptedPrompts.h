/*
 * Answers the editor's questions from queues that a test fills, and records every notice,
 * question, filter, menu and progress step shown, so a test can script a session and check what
 * was seen. Each question pops the front of its queue through Next. Once a queue runs dry it falls
 * back to Cancel, No or an empty optional. Both yes/no questions share m_answers, and the open,
 * save and folder choosers share m_paths, so answers are consumed in call order across them.
 */
#pragma once

#include "toolkit/UserPrompts.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

#include <QDialog>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Answers every question from a script and records what was said; an unscripted
// question answers Cancel / No / nothing.
class CScriptedPrompts : public CUserPrompts
{
public:
    void Notify(const std::string& text) override { m_notices.push_back(text); }
    void Tell(const QString& text) override { m_told.append(text); }

    EAnswer AskYesNoCancel(const QString& text) override
    {
        m_questions.append(text);
        return Next(m_answers, EAnswer::Cancel);
    }

    bool AskYesNo(const QString& text) override
    {
        m_questions.append(text);
        // A queued Cancel answers false here, the same as No.
        return Next(m_answers, EAnswer::No) == EAnswer::Yes;
    }

    std::optional<QString> ChooseOpenPath(const QString& filter) override
    {
        m_filters.append(filter);
        return Next(m_paths, std::optional<QString>());
    }

    std::optional<QString> ChooseSavePath(const QString& filter, const QString& suggestedName) override
    {
        m_filters.append(filter);
        m_suggestedNames.append(suggestedName);
        return Next(m_paths, std::optional<QString>());
    }

    std::optional<QString> ChooseFolder(const QString& suggestedPath) override
    {
        // The suggested folder goes into the same list as suggested file names.
        m_suggestedNames.append(suggestedPath);
        return Next(m_paths, std::optional<QString>());
    }

    // Records each step; answers Cancel once m_nCancelAtStep steps were shown.
    class CRecordedProgress : public CProgressReport
    {
    public:
        explicit CRecordedProgress(CScriptedPrompts& owner) : m_owner(owner) {}
        bool Step(int done, int total) override
        {
            m_owner.m_progressSteps.append(QString("%1/%2").arg(done).arg(total));
            // The step count is the size of the shared m_progressSteps, so it spans every progress
            // report. With m_nCancelAtStep at 2, the first step continues and the second answers
            // false.
            return m_owner.m_nCancelAtStep < 0 || m_owner.m_progressSteps.size() < m_owner.m_nCancelAtStep;
        }

    private:
        CScriptedPrompts& m_owner;
    };

    std::unique_ptr<CProgressReport> BeginProgress(const QString& text) override
    {
        m_progressTexts.append(text);
        return std::make_unique<CRecordedProgress>(*this);
    }

    // Records the menu and its enabled items; triggers the item of m_menuChoice, if any.
    void PopupMenu(QMenu& menu, const QPoint& globalPos) override
    {
        m_menuPositions.append(globalPos);
        QStringList enabled;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator() && action->isEnabled())
                enabled.append(action->text());
        }
        m_menuEnabledItems.append(enabled.join('|'));
        // An empty choice triggers nothing. Otherwise each action whose text matches is triggered,
        // after the enabled items have been recorded.
        for (QAction* action : menu.actions()) {
            if (!m_menuChoice.isEmpty() && action->text() == m_menuChoice)
                action->trigger();
        }
    }

    std::optional<QColor> ChooseColor(const QColor& current) override
    {
        m_colorsShown.append(current);
        return Next(m_colors, std::optional<QColor>());
    }
    std::optional<QFont> ChooseFont() override { return Next(m_fonts, std::optional<QFont>()); }

    // Runs the script's dialog handler, which fills fields and presses buttons; without
    // one the dialog is rejected.
    int RunDialog(QDialog& dialog) override
    {
        if (!m_runDialog)
            return QDialog::Rejected;
        // Showing the dialog before the handler runs lets the handler click its widgets. The
        // returned code is whatever the handler's button presses left in result().
        dialog.show();
        m_runDialog(dialog);
        return dialog.result();
    }

    std::deque<std::optional<QColor>> m_colors;
    QList<QColor> m_colorsShown; // what each colour picker opened on
    std::deque<std::optional<QFont>> m_fonts;
    std::function<void(QDialog&)> m_runDialog;
    QString m_menuChoice;
    QList<QPoint> m_menuPositions;
    QStringList m_menuEnabledItems;
    std::deque<EAnswer> m_answers;
    std::deque<std::optional<QString>> m_paths;
    std::vector<std::string> m_notices;
    QStringList m_told; // status-bar words
    QStringList m_questions;
    QStringList m_filters;
    QStringList m_suggestedNames;
    QStringList m_progressTexts;
    QStringList m_progressSteps;
    int m_nCancelAtStep = -1;

private:
    // Pops and returns the front answer, or returns the fallback when the queue is empty, leaving
    // the queue unchanged.
    template <typename T> static T Next(std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};
