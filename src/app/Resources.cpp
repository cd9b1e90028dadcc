#include "app/Resources.h"

#include <QFile>
#include <QtGlobal>

void InitTalvexResources()
{
    // The resources live in a static library, whose initialiser the linker would drop.
    Q_INIT_RESOURCE(talvex);
}

CWebPlayerFiles WebPlayerFiles()
{
    InitTalvexResources();
    const auto read = [](const char* path) {
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    return {read(":/web/talvex-player.js"), read(":/web/talvex-player.wasm")};
}
