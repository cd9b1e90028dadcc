#pragma once

#include <string>

class CTalvexDoc;

// Loads a scene for a headless mode. Every message goes to stderr; only a file that
// reads as a real scene counts (a file without the document magic does not).
bool LoadSceneForCli(CTalvexDoc& doc, const std::string& path);
