#include "CliScene.h"

#include "model/DocumentFile.h"
#include "model/Reporter.h"
#include "model/TalvexDoc.h"

#include <iostream>

namespace {

class CStderrReporter : public CReporter
{
public:
    void Notify(const std::string& text) override
    {
        std::cerr << "talvex: " << text << '\n';
        m_bNotified = true;
    }
    bool m_bNotified = false;
};

} // namespace

bool LoadSceneForCli(CTalvexDoc& doc, const std::string& path)
{
    CStderrReporter reporter;
    const ELoadResult result = LoadDocumentFile(doc, path, reporter);
    if (result == ELoadResult::CannotOpen)
        std::cerr << "talvex: cannot read " << path << '\n';
    return result == ELoadResult::Loaded && !reporter.m_bNotified;
}
