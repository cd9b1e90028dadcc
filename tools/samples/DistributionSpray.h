#pragma once

#include <cstdint>

class CTxObject;
class CTxShape;
class QImage;

// Sprays the object's seeds into the distribution shapes as the seed distribution dialog
// does: on the dialog's canvas (560 x 240 pixels of drawing area), with its spray and the
// generator seeded by `generatorSeed`. Needs a QApplication. False when the seeds found
// no room.
bool SprayLikeTheEditor(CTxObject& object, CTxShape& shapes, std::uint32_t generatorSeed);

// The same into the area of a picture, imported as the dialog's "Picture or SVG..." does.
bool SprayIntoPicture(CTxObject& object, const QImage& picture, std::uint32_t generatorSeed);
