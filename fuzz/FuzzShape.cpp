// Feeds arbitrary bytes to the shape file reader: it must never crash, hang or leak.
#include "model/DocumentFile.h"
#include "model/Reporter.h"
#include "model/TxShape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CTxShape shape;
    CSilentReporter reporter;
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (ReadShapeBytes(shape, bytes, reporter) == ELoadResult::Loaded)
        WriteShapeBytes(shape);
    return 0;
}
