#include "app/Resources.h"

#include <QtGlobal>

void InitTalvexResources()
{
    // The resources live in a static library, whose initialiser the linker would drop.
    Q_INIT_RESOURCE(talvex);
}
