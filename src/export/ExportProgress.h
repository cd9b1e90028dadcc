#pragma once

#include <functional>

// Reports frames done of a total; returns false to stop.
using FExportProgress = std::function<bool(int done, int total)>;
