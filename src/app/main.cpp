#include "CliScene.h"
#include "SceneInfo.h"
#include "model/TalvexDoc.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <iostream>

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
    parser.addOption(infoOption);
    parser.addPositionalArgument("FILE", "A Talvex document (.tlvx).");
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    if (parser.isSet(infoOption)) {
        if (files.size() != 1) {
            std::cerr << "talvex: --info needs exactly one FILE\n";
            return 1;
        }
        CTalvexDoc doc;
        if (!LoadSceneForCli(doc, files.first().toStdString()))
            return 1;
        WriteSceneInfo(doc, std::cout);
        return 0;
    }

    std::cerr << "talvex: the editor window is not available yet; see --help for the headless modes\n";
    return 1;
}
