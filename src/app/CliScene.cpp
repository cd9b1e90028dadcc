/*
 * Loads scenes for the headless modes with a reporter that prints each notice to stderr and
 * remembers that it did. LoadSceneForCli accepts a file only when it reads as Loaded with no
 * notice at all, and LoadSceneFramesForCli then checks the movie length and parses the frame range
 * against it.
 */
#include "app/CliScene.h"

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

int FailCli(const std::string& message)
{
    std::cerr << "talvex: " << message << '\n';
    return 1;
}

bool LoadSceneForCli(CTalvexDoc& doc, const std::string& path)
{
    CStderrReporter reporter;
    const ELoadResult result = LoadDocumentFile(doc, path, reporter);
    if (result == ELoadResult::CannotOpen)
        FailCli("cannot read " + path);
    // A file that loads but raised any notice still fails here, its message already printed.
    return result == ELoadResult::Loaded && !reporter.m_bNotified;
}

std::optional<CFrameRange> LoadSceneFramesForCli(CTalvexDoc& doc, const std::string& path, const std::string& frames)
{
    if (!LoadSceneForCli(doc, path))
        return std::nullopt;
    if (doc.m_nLength <= 0) {
        FailCli("the movie has no frames (its length is " + std::to_string(doc.m_nLength) + ")");
        return std::nullopt;
    }
    const auto range = ParseFrameRange(frames, doc.m_nLength);
    // The empty range is returned as it is, after the message, so callers just test it.
    if (!range)
        FailCli("bad frame range \"" + frames + "\": use A-B with 0 <= A <= B < " + std::to_string(doc.m_nLength));
    return range;
}
