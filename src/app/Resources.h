#pragma once

// Registers the icons and pictures compiled into the program; safe to call often.
void InitTalvexResources();
