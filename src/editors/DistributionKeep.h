#pragma once
// The seed distribution's shapes (texts with their fonts, drawn shapes and imported
// pictures' outlines) kept with the object in its reserved text (key `dshape`: the shape
// file's bytes, compressed, in URL-safe base64), so that the dialog shows them again.
#include "model/TxShape.h"

#include <optional>

class CTxObject;
class CUserPrompts;

// The shapes kept with the object; none when it keeps none (or they do not read back).
std::optional<CTxShape> KeptDistribution(const CTxObject& object);
// Keeps `shape` with the object (the dialog's starting circle: nothing kept). Says so and
// keeps nothing when they would not fit in the reserved text. A text of another program
// keeps nothing: only the seeds change.
void KeepDistribution(CTxObject& object, CTxShape& shape, CUserPrompts& prompts);
