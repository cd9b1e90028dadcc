/*
 * Asks for a save path until one is usable, adding the extension when it is missing and confirming
 * before replacing a file that only the extended name matches.
 */
#include "toolkit/SavePath.h"

#include "toolkit/UserPrompts.h"

#include <QDir>
#include <QFileInfo>

std::optional<QString> ChooseSavePathWithExtension(CUserPrompts& prompts, const QString& filter,
                                                   const QString& suggestedName, const QString& extension,
                                                   Qt::CaseSensitivity sensitivity)
{
    QString suggested = suggestedName;
    // The loop ends with nullopt once the dialog is cancelled.
    while (const auto chosen = prompts.ChooseSavePath(filter, suggested)) {
        if (chosen->endsWith(extension, sensitivity))
            return chosen;
        const QString path = *chosen + extension;
        if (!QFileInfo::exists(path)
            || prompts.AskYesNo(QString("%1 already exists.\nDo you want to replace it?")
                                    .arg(QDir::toNativeSeparators(QFileInfo(path).fileName()))))
            return path;
        // After a No the dialog opens again suggesting the extended name, e.g. "scene" becomes
        // "scene.tlvx".
        suggested = path;
    }
    return std::nullopt;
}
