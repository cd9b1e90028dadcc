#pragma once

#include "export/FrameSink.h"

#include <memory>

// The sink of a picture format (not the vector formats, which are built from the scene).
std::unique_ptr<CFrameSink> CreateFrameSink(EMovieFormat format);
