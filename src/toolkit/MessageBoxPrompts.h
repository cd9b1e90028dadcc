#pragma once

#include "toolkit/UserPrompts.h"

class QWidget;

// The real prompts: message boxes titled with the application name, and file dialogs.
class CMessageBoxPrompts : public CUserPrompts
{
public:
    // Without a parent, boxes belong to the active window.
    explicit CMessageBoxPrompts(QWidget* parent) : m_pParent(parent) {}

    void Notify(const std::string& text) override;
    void Tell(const QString& text) override;
    EAnswer AskYesNoCancel(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    std::optional<QString> ChooseOpenPath(const QString& filter) override;
    std::optional<QString> ChooseSavePath(const QString& filter, const QString& suggestedName) override;
    std::optional<QString> ChooseFolder(const QString& suggestedPath) override;
    void PopupMenu(QMenu& menu, const QPoint& globalPos) override;
    std::optional<QColor> ChooseColor(const QColor& current) override;
    std::optional<QFont> ChooseFont() override;
    int RunDialog(QDialog& dialog) override;
    std::unique_ptr<CProgressReport> BeginProgress(const QString& text) override;

private:
    QWidget* Parent() const;

    QWidget* m_pParent;
};
