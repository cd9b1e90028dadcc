/*
 * Entry point that chooses between the editor and the headless command-line modes. The choice is
 * made on the raw arguments before any Qt application exists, because the headless modes need an
 * offscreen QGuiApplication and the editor needs a QApplication on a display. Headless runs parse
 * and cross-check the options, map file names back to their original bytes and call exactly one
 * mode function. That function's result is the exit code: 0 on success, non-zero on failure.
 */
#include "app/CliScene.h"
#include "app/FrameExport.h"
#include "app/HeadlessRender.h"
#include "app/SceneInfo.h"
#include "model/DocumentFile.h"
#include "model/TalvexDoc.h"
#include "stage/render/FrameMemory.h"

#include "app/Resources.h"
#include "app/TalvexApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

namespace {

int PrintInfo(const std::string& file)
{
    CTalvexDoc doc;
    // A scene that cannot be loaded ends the run with exit code 1.
    if (!LoadSceneForCli(doc, file))
        return 1;
    WriteSceneInfo(doc, std::cout);
    return 0;
}

int ExportWebPage(const std::string& file, const std::string& dir)
{
    CTalvexDoc doc;
    if (!LoadSceneForCli(doc, file))
        return 1;
    // The page is named after the file's stem: "scenes/fire.tlvx" gives "fire". An empty error
    // string means success.
    const std::string error =
        WriteWebPage(dir, doc, std::filesystem::path(file).stem().string(), WebPlayerFiles());
    return error.empty() ? 0 : FailCli(error);
}

int ExportJson(const std::string& file, const std::string& out, const std::string& frames)
{
    CTalvexDoc doc;
    // Empty when the file or the frame range cannot be taken; otherwise the range selects the
    // frames written.
    const auto range = LoadSceneFramesForCli(doc, file, frames);
    if (!range)
        return 1;
    // The whole JSON is built in memory first, so it can be handed to WriteFileAtomically in one
    // piece.
    std::ostringstream json;
    WriteFramesJson(doc, *range, json);
    const std::string text = json.str();
    if (!WriteFileAtomically(out, std::vector<std::uint8_t>(text.begin(), text.end())))
        return FailCli("cannot write " + out);
    return 0;
}

// The command line's names as the system gave them. Qt decodes arguments as text, and a
// name that is no valid UTF-8 would come back as another name: each decoded argument (or
// the value of an --option=value) maps back to its bytes.
class CRawArguments
{
public:
    CRawArguments(int argc, char* argv[])
    {
        for (int i = 1; i < argc; ++i) {
            const std::string raw = argv[i];
            // emplace keeps the first entry, so if two arguments decode to the same text, the
            // earlier one's bytes win.
            m_raw.emplace(QString::fromLocal8Bit(raw), raw);
            // For "--export=out.gif" both the whole argument and "out.gif" are mapped; with
            // "--export out.gif" the value is already an argument of its own.
            if (const auto equals = raw.find('='); raw.rfind("--", 0) == 0 && equals != std::string::npos)
                m_raw.emplace(QString::fromLocal8Bit(raw.substr(equals + 1)), raw.substr(equals + 1));
        }
    }

    std::string operator()(const QString& decoded) const
    {
        const auto found = m_raw.find(decoded);
        // A text not seen on the command line comes back as its UTF-8 encoding.
        return found != m_raw.end() ? found->second : decoded.toStdString();
    }

private:
    // Decoded text to the original bytes, for whole arguments and for the values of
    // --option=value.
    std::map<QString, std::string> m_raw;
};

std::string OptionName(const QCommandLineOption& option)
{
    // The option's first name with its dashes, such as "--export-json".
    return "--" + option.names().first().toStdString();
}

// Why the options cannot be taken together, or nothing.
std::string CheckCliOptions(
    const QCommandLineParser& parser, const std::vector<const QCommandLineOption*>& modes,
    const std::vector<std::pair<const QCommandLineOption*, std::vector<const QCommandLineOption*>>>& modifiers)
{
    const QStringList given = parser.optionNames();
    const QCommandLineOption* mode = nullptr;
    // Modes are checked in list order, so with --info and --snapshot the message names --info
    // first.
    for (const QCommandLineOption* candidate : modes) {
        if (!parser.isSet(*candidate))
            continue;
        if (mode)
            return OptionName(*mode) + " and " + OptionName(*candidate) + " cannot be used together: choose one";
        mode = candidate;
    }
    // optionNames() lists an option once for each time it was given, so "--frames 1-5 --frames
    // 6-9" is caught here.
    for (const QString& name : given) {
        if (given.count(name) > 1)
            return "--" + name.toStdString() + " is given more than once";
    }
    for (const auto& [option, takers] : modifiers) {
        // A modifier with no mode at all is refused as not applying to the editor: "--quality 80
        // FILE" gives "--quality does not apply to the editor".
        if (parser.isSet(*option) && (!mode || std::find(takers.begin(), takers.end(), mode) == takers.end()))
            return OptionName(*option) + " does not apply to " + (mode ? OptionName(*mode) : std::string("the editor"));
    }
    return {};
}

// The mode options plus help and version, which also have to run without a display.
const char* const kHeadlessOptions[] = {"--info",     "--export-json", "--snapshot", "--export-png", "--export",
                                        "--export-web", "--help",   "-h",         "--help-all",   "--version", "-v"};

bool WantsHeadless(int argc, char* argv[])
{
    // Every argument is scanned, option values included.
    for (int i = 1; i < argc; ++i) {
        for (const char* option : kHeadlessOptions) {
            const std::size_t length = std::strlen(option);
            // An argument matches only when it is the option itself or the option followed by '='.
            // "--export=a.gif" matches "--export", while "--exporter" matches nothing because the
            // character after "--export" is 'e'.
            if (std::strncmp(argv[i], option, length) == 0 && (argv[i][length] == '\0' || argv[i][length] == '='))
                return true;
        }
    }
    return false;
}

bool HasDisplay()
{
    // Any one of the three being non-empty counts as a display, including an explicitly chosen Qt
    // platform.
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
    // The program name is dropped; InitInstance opens the first remaining argument or starts a new
    // document.
    QStringList files = QApplication::arguments().mid(1);
    CTalvexApp talvex;
    if (!talvex.InitInstance(files))
        return 1;
    // The event loop's result becomes the exit code.
    return QApplication::exec();
}

int RunHeadless(int argc, char* argv[])
{
    // The headless modes never touch a display: Qt's offscreen platform still rasterises
    // fonts, and OpenGL comes from a surfaceless EGL context.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder Qt warns on every run; a private one (mode 0700, removed
    // at the end) keeps the output to what the command says.
    std::optional<QTemporaryDir> runtime;
    // A folder is made only when the variable is unset or empty. runtime is declared before app,
    // so the folder is removed only after the application object is gone.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace();
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
    }
    // Created after both variables are set, since Qt reads them when the application object is
    // constructed.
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
        "export", "Export the movie to OUT in the format of its extension: .swf, .json (Lottie), .lottie, .gif, .webp, "
                  ".mp4, .webm, .apng, .mov (ProRes), .png (a sprite sheet); a folder (no extension) gets one PNG per "
                  "frame.", "OUT");
    const QCommandLineOption exportWebOption(
        "export-web", "Write a web page that plays the movie into DIR: index.html (add ?frame=N&paused=1 to show one "
                      "frame still), the player's script and WebAssembly, and the scene; serve DIR from a web server.",
        "DIR");
    const QCommandLineOption transparentOption(
        "transparent", "Export without the background (SWF, Lottie, WebP, WebM, APNG, ProRes 4444 and PNGs), to lay the seeds "
                       "over other footage.");
    const QCommandLineOption qualityOption("quality", "Export a lossy WebP of quality Q, 0 to 100 (default: lossless).",
                                           "Q");
    const QCommandLineOption framesOption("frames", "Only frames A to B (default: the whole movie).", "A-B");
    const QCommandLineOption frameOption("frame", "The frame of the snapshot (default 0).", "N");
    const QCommandLineOption sizeOption(
        "size", "The view size of the snapshot (default 800x600); for an export, the output size: the movie scaled "
                "to fit and centred, the margins in the background (at most 8192x8192).", "WxH");
    const QCommandLineOption scaleOption(
        "scale", "Render S times the movie's size (an export) or the view's (a snapshot), such as 2 or 1.5.", "S");
    const QCommandLineOption fpsOption(
        "fps", "The frame rate of PNGs, a GIF, WebP, MP4, WebM, APNG or MOV, such as 24, 25, 30, 60 or 30000/1001 "
               "(default: the movie's 50/3); each output frame shows the movie at its own time, between whole frames, "
               "and PNGs are numbered by output frame.", "R");
    const QCommandLineOption fpsModeOption(
        "fps-mode", "With --fps: between (the default) shows the movie at each output frame's time; hold shows the "
                    "whole movie frame at or before it, repeated as often as it lasts.", "between|hold");
    const QCommandLineOption motionBlurOption(
        "motion-blur", "Blur moving seeds as a camera's shutter open ANGLE degrees of each frame would (0 to 360; "
                       "default 0, none; 180 is a film camera's).", "ANGLE");
    const QCommandLineOption blurSamplesOption(
        "blur-samples", "The moments a blurred frame averages (2 to 64, default 8).", "N");
    const QCommandLineOption edgesOption(
        "edges", "How seed edges are drawn: smooth (anti-aliased, the default) or exact (every pixel as the "
                 "document format's own drawing, without anti-aliasing).", "smooth|exact");
    const QCommandLineOption spriteSheetOption(
        "sprite-sheet", "Export NAME.png as a sprite sheet for game engines: the frames in rows, and NAME.json "
                        "beside it (JSON hash: frames with their place and duration).");
    const QCommandLineOption columnsOption("columns", "The sprite sheet's columns (default: the smallest square grid).",
                                           "C");
    const QCommandLineOption paddingOption("padding", "Pixels between and around a sprite sheet's frames (default 2).",
                                           "P");
    const QCommandLineOption loopOption(
        "loop-frames", "Export a seamless loop of L frames from the first exported one: each shows the movie at that "
                       "frame, L frames later, 2L later... drawn together, so the last flows into the first.", "L");
    parser.addOptions({infoOption, exportJsonOption, snapshotOption, exportPngOption, exportOption, exportWebOption,
                       transparentOption,
                       qualityOption, framesOption, frameOption, sizeOption, scaleOption, fpsOption, fpsModeOption,
                       motionBlurOption, blurSamplesOption, edgesOption, spriteSheetOption, columnsOption, paddingOption,
                       loopOption});
    parser.addPositionalArgument("FILE", "A Talvex document (.tlvx).");
    // process() prints help or the version and exits for those options, and exits with an error on
    // an unknown option, so the code below sees only recognised options.
    parser.process(app);

    // One mode, each option once, and only the options the mode takes: what would be
    // ignored or overridden is refused instead.
    const std::vector<const QCommandLineOption*> modes {&infoOption, &exportJsonOption, &snapshotOption,
                                                        &exportPngOption, &exportOption, &exportWebOption};
    const std::vector<std::pair<const QCommandLineOption*, std::vector<const QCommandLineOption*>>> modifiers {
        {&transparentOption, {&exportPngOption, &exportOption}},
        {&qualityOption, {&exportOption}},
        {&framesOption, {&exportJsonOption, &exportPngOption, &exportOption}},
        {&frameOption, {&snapshotOption}},
        {&sizeOption, {&snapshotOption, &exportPngOption, &exportOption}},
        {&scaleOption, {&snapshotOption, &exportPngOption, &exportOption}},
        {&fpsOption, {&exportPngOption, &exportOption}},
        {&fpsModeOption, {&exportPngOption, &exportOption}},
        {&motionBlurOption, {&exportPngOption, &exportOption}},
        {&blurSamplesOption, {&exportPngOption, &exportOption}},
        {&edgesOption, {&snapshotOption, &exportPngOption, &exportOption}},
        {&spriteSheetOption, {&exportOption}},
        {&columnsOption, {&exportOption}},
        {&paddingOption, {&exportOption}},
        {&loopOption, {&exportPngOption, &exportOption}},
    };
    // Checked before any file is read, so a refused combination writes nothing.
    if (const std::string conflict = CheckCliOptions(parser, modes, modifiers); !conflict.empty())
        return FailCli(conflict);
    // An export's size is given one way; a snapshot scales the view of its size.
    if (parser.isSet(sizeOption) && parser.isSet(scaleOption) && !parser.isSet(snapshotOption))
        return FailCli("--size and --scale cannot be used together: choose one");

    const CRawArguments raw(argc, argv);
    const QStringList files = parser.positionalArguments();
    // Passed through the raw mapping, so a name that is not valid UTF-8 reaches the file system
    // with its original bytes.
    const std::string file = files.isEmpty() ? std::string() : raw(files.first());
    const bool bHeadless = parser.isSet(infoOption) || parser.isSet(exportJsonOption) || parser.isSet(snapshotOption)
                           || parser.isSet(exportPngOption) || parser.isSet(exportOption)
                           || parser.isSet(exportWebOption);
    // Zero files or several files are refused for every mode.
    if (bHeadless && files.size() != 1)
        return FailCli("this mode needs exactly one FILE");
    // After the checks at most one mode is set, so exactly one of the branches below runs for a
    // valid command line.
    if (parser.isSet(infoOption))
        return PrintInfo(file);
    if (parser.isSet(exportWebOption))
        return ExportWebPage(file, raw(parser.value(exportWebOption)));
    if (parser.isSet(exportJsonOption))
        return ExportJson(file, raw(parser.value(exportJsonOption)), parser.value(framesOption).toStdString());
    if (parser.isSet(snapshotOption))
        return RenderSnapshot(file, raw(parser.value(snapshotOption)), parser.value(frameOption).toStdString(),
                              parser.value(sizeOption).toStdString(), parser.value(scaleOption).toStdString(),
                              parser.value(edgesOption).toStdString());
    // Option values are passed on as text, each empty when its option was not given.
    CCliExportOptions options;
    options.frames = parser.value(framesOption).toStdString();
    options.quality = parser.value(qualityOption).toStdString();
    options.size = parser.value(sizeOption).toStdString();
    options.scale = parser.value(scaleOption).toStdString();
    options.fps = parser.value(fpsOption).toStdString();
    options.fpsMode = parser.value(fpsModeOption).toStdString();
    options.motionBlur = parser.value(motionBlurOption).toStdString();
    options.blurSamples = parser.value(blurSamplesOption).toStdString();
    options.edges = parser.value(edgesOption).toStdString();
    options.loopFrames = parser.value(loopOption).toStdString();
    options.bSpriteSheet = parser.isSet(spriteSheetOption);
    options.columns = parser.value(columnsOption).toStdString();
    options.padding = parser.value(paddingOption).toStdString();
    options.bTransparent = parser.isSet(transparentOption);
    if (parser.isSet(exportPngOption))
        return ExportMoviePngs(file, raw(parser.value(exportPngOption)), options);
    if (parser.isSet(exportOption))
        return ExportMovieFile(file, raw(parser.value(exportOption)), options);

    // Reached when none of the modes above is set.
    return FailCli("unknown arguments; see --help");
}

} // namespace

int main(int argc, char* argv[])
{
    KeepFrameMemoryBetweenFrames();
    // Decided before any Qt object exists, because the two paths build different application
    // objects.
    return WantsHeadless(argc, argv) ? RunHeadless(argc, argv) : RunEditor(argc, argv);
}
