// Feeds arbitrary bytes to the document reader: it must never crash, hang or leak.
#include "model/DocumentFile.h"
#include "model/Reporter.h"
#include "model/TalvexDoc.h"

namespace {
class CSilentReporter : public CReporter
{
public:
    void Notify(const std::string&) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CTalvexDoc doc;
    CSilentReporter reporter;
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (ReadDocumentBytes(doc, bytes, reporter) == ELoadResult::Loaded)
        WriteDocumentBytes(doc);
    return 0;
}
