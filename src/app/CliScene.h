#pragma once

#include "app/FrameRange.h"

#include <optional>
#include <string>

class CTalvexDoc;

// Prints an error of a headless mode on stderr; returns the exit status 1.
int FailCli(const std::string& message);

// Loads a scene for a headless mode. Every message goes to stderr; only a file that
// reads as a real scene counts (a file without the document magic does not).
bool LoadSceneForCli(CTalvexDoc& doc, const std::string& path);

// Loads a scene and the frame range "A-B" of its movie (empty: every frame); nothing
// after an error message.
std::optional<CFrameRange> LoadSceneFramesForCli(CTalvexDoc& doc, const std::string& path, const std::string& frames);
