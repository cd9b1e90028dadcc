#pragma once

#include "export/WebPage.h"

// Registers the icons and pictures compiled into the program; safe to call often.
void InitTalvexResources();

// The web player's script and WebAssembly compiled into the program.
CWebPlayerFiles WebPlayerFiles();
