#pragma once

#include <QString>

#include <optional>

class CUserPrompts;

// A file to save under, with `extension` (".tlvx") added when the chosen name does not
// end with it. The file dialog asks before replacing the name that was typed; a file that
// only the added extension names is asked about here, and a No chooses again.
std::optional<QString> ChooseSavePathWithExtension(CUserPrompts& prompts, const QString& filter,
                                                   const QString& suggestedName, const QString& extension,
                                                   Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);
