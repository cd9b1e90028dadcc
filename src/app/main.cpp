#include "CliScene.h"
#include "FrameExport.h"
#include "HeadlessRender.h"
#include "SceneInfo.h"
#include "model/DocumentFile.h"
#include "model/TalvexDoc.h"

#include "TalvexApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstring>
#include <iostream>
#include <sstream>

namespace {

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
    const auto range = LoadSceneFramesForCli(doc, file, frames);
    if (!range)
        return 1;
    std::ostringstream json;
    WriteFramesJson(doc, *range, json);
    const std::string text = json.str();
    if (!WriteFileAtomically(out, std::vector<std::uint8_t>(text.begin(), text.end())))
        return FailCli("cannot write " + out);
    return 0;
}

const char* const kHeadlessOptions[] = {"--info", "--export-json", "--snapshot", "--export-png", "--export", "--help", "-h",
                                        "--help-all", "--version", "-v"};

bool WantsHeadless(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char* option : kHeadlessOptions) {
            const std::size_t length = std::strlen(option);
            if (std::strncmp(argv[i], option, length) == 0 && (argv[i][length] == '\0' || argv[i][length] == '='))
                return true;
        }
    }
    return false;
}

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int RunEditor(int argc, char* argv[])
{
    if (!HasDisplay())
        return FailCli("no display to open the editor on (DISPLAY is not set). The headless modes need none:\n"
                    "  talvex --info FILE | --export-json OUT.json FILE | --snapshot OUT.png FILE | "
                    "--export-png DIR FILE\n  | --export OUT FILE  (see talvex --help)");
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(TALVEX_VERSION);
    QStringList files = QApplication::arguments().mid(1);
    CTalvexApp talvex;
    if (!talvex.InitInstance(files))
        return 1;
    return QApplication::exec();
}

int RunHeadless(int argc, char* argv[])
{
    // The headless modes never touch a display: Qt's offscreen platform still rasterises
    // fonts, and OpenGL comes from a surfaceless EGL context.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("Talvex");
    QGuiApplication::setApplicationVersion(TALVEX_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription("Talvex: particle animations along Bezier paths.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption infoOption("info", "Print the scene of FILE as JSON on stdout.");
    const QCommandLineOption exportJsonOption("export-json", "Write every seed of every frame of FILE as JSON to OUT.",
                                              "OUT");
    const QCommandLineOption snapshotOption("snapshot", "Render the stage as the editor shows it into the PNG OUT.",
                                            "OUT");
    const QCommandLineOption exportPngOption("export-png", "Render the movie, one PNG per frame, into DIR.", "DIR");
    const QCommandLineOption exportOption(
        "export", "Export the movie to OUT in the format of its extension: .swf, .gif, .webp, .mp4, .webm; a folder "
                  "(no extension) gets one PNG per frame.", "OUT");
    const QCommandLineOption transparentOption(
        "transparent", "Export without the background (SWF, WebP, WebM and PNGs), to lay the seeds over other footage.");
    const QCommandLineOption qualityOption("quality", "Export a lossy WebP of quality Q, 0 to 100 (default: lossless).",
                                           "Q");
    const QCommandLineOption framesOption("frames", "Only frames A to B (default: the whole movie).", "A-B");
    const QCommandLineOption frameOption("frame", "The frame of the snapshot (default 0).", "N");
    const QCommandLineOption sizeOption("size", "The view size of the snapshot (default 800x600).", "WxH");
    parser.addOptions({infoOption, exportJsonOption, snapshotOption, exportPngOption, exportOption, transparentOption,
                       qualityOption, framesOption, frameOption, sizeOption});
    parser.addPositionalArgument("FILE", "A Talvex document (.tlvx).");
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    const std::string file = files.isEmpty() ? std::string() : files.first().toStdString();
    const bool bHeadless = parser.isSet(infoOption) || parser.isSet(exportJsonOption) || parser.isSet(snapshotOption)
                           || parser.isSet(exportPngOption) || parser.isSet(exportOption);
    if (bHeadless && files.size() != 1)
        return FailCli("this mode needs exactly one FILE");
    if (parser.isSet(infoOption))
        return PrintInfo(file);
    if (parser.isSet(exportJsonOption))
        return ExportJson(file, parser.value(exportJsonOption).toStdString(), parser.value(framesOption).toStdString());
    if (parser.isSet(snapshotOption))
        return RenderSnapshot(file, parser.value(snapshotOption).toStdString(), parser.value(frameOption).toStdString(),
                              parser.value(sizeOption).toStdString());
    if (parser.isSet(exportPngOption))
        return ExportMoviePngs(file, parser.value(exportPngOption).toStdString(),
                               parser.value(framesOption).toStdString());

    if (parser.isSet(exportOption))
        return ExportMovieFile(file, parser.value(exportOption).toStdString(), parser.value(framesOption).toStdString(),
                               parser.isSet(transparentOption), parser.value(qualityOption).toStdString());

    return FailCli("unknown arguments; see --help");
}

} // namespace

int main(int argc, char* argv[])
{
    return WantsHeadless(argc, argv) ? RunHeadless(argc, argv) : RunEditor(argc, argv);
}
