#include "CliScene.h"
#include "FrameExport.h"
#include "SceneInfo.h"
#include "model/DocumentFile.h"
#include "model/TalvexDoc.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <iostream>
#include <sstream>

namespace {

int Fail(const std::string& message)
{
    std::cerr << "talvex: " << message << '\n';
    return 1;
}

int PrintInfo(const std::string& file)
{
    CTalvexDoc doc;
    if (!LoadSceneForCli(doc, file))
        return 1;
    WriteSceneInfo(doc, std::cout);
    return 0;
}

int ExportJson(const std::string& file, const std::string& out, const std::string& frames)
{
    CTalvexDoc doc;
    if (!LoadSceneForCli(doc, file))
        return 1;
    const auto range = ParseFrameRange(frames, doc.m_nLength);
    if (!range)
        return Fail("bad frame range \"" + frames + "\": use A-B with 0 <= A <= B < " + std::to_string(doc.m_nLength));
    std::ostringstream json;
    WriteFramesJson(doc, *range, json);
    const std::string text = json.str();
    if (!WriteFileAtomically(out, std::vector<std::uint8_t>(text.begin(), text.end())))
        return Fail("cannot write " + out);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("Talvex");
    QCoreApplication::setApplicationVersion(TALVEX_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription("Talvex: particle animations along Bezier paths.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption infoOption("info", "Print the scene of FILE as JSON on stdout.");
    const QCommandLineOption exportJsonOption("export-json", "Write every seed of every frame of FILE as JSON to OUT.",
                                              "OUT");
    const QCommandLineOption framesOption("frames", "Only frames A to B (default: the whole movie).", "A-B");
    parser.addOptions({infoOption, exportJsonOption, framesOption});
    parser.addPositionalArgument("FILE", "A Talvex document (.tlvx).");
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    const bool bHeadless = parser.isSet(infoOption) || parser.isSet(exportJsonOption);
    if (bHeadless && files.size() != 1)
        return Fail("this mode needs exactly one FILE");
    if (parser.isSet(infoOption))
        return PrintInfo(files.first().toStdString());
    if (parser.isSet(exportJsonOption))
        return ExportJson(files.first().toStdString(), parser.value(exportJsonOption).toStdString(),
                          parser.value(framesOption).toStdString());

    return Fail("the editor window is not available yet; see --help for the headless modes");
}
