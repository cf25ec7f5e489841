#include "frontend/program_folder.h"
#include "ui/fonts.h"
#include "ui/frm_main.h"
#include "ui/one_copy.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <cstdio>
#include <string_view>

namespace {

void DescribeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription("EverQuest Tabrinth: character sheets from the game's logs.");
    parser.addOption({"program-dir", "The folder of the settings file and the server name file.", "DIR"});
    parser.addHelpOption();
    parser.addVersionOption();
}

// Whether the command line only asks for the help or the version: those are
// answered without a window, so without a display too (over SSH, in a
// package's build).
bool AsksForTextOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help" || argument == "-?" || argument == "--help-all" ||
            argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

void Name(QCoreApplication& app) {
    app.setApplicationName("tabrinth");
    app.setOrganizationName("tabrinth");
    app.setApplicationVersion(TABRINTH_VERSION);
}

} // namespace

int main(int argc, char** argv) {
    if (AsksForTextOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        Name(app);
        QCommandLineParser parser;
        DescribeOptions(parser);
        parser.process(app); // prints the help or the version and ends
        return 0;
    }

    QApplication app(argc, argv);
    Name(app);
    QApplication::setWindowIcon(QIcon(":/tabrinth/tabrinth.png"));
    // The directory dialog and the help window hide the main window while
    // they are open: the program ends when the main window says so, not when
    // no window happens to be visible.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    DescribeOptions(parser);
    if (!parser.parse(QApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        const QString problem =
            parser.errorText().isEmpty() ? QStringLiteral("unexpected arguments") : parser.errorText();
        std::fprintf(stderr, "tabrinth: %s\n%s", qPrintable(problem), qPrintable(parser.helpText()));
        return 2;
    }

    const std::filesystem::path programDir = tabrinth::ProgramFolder(parser.value("program-dir"));
    // A second start brings the window already open forward and ends.
    tabrinth::OneCopy oneCopy(programDir);
    if (!oneCopy.Claim())
        return 0;

    tabrinth::InstallFontSubstitutes();
    tabrinth::frmMain window(programDir);
    QObject::connect(&oneCopy, &tabrinth::OneCopy::forwardAsked, &window,
                     [&window] { tabrinth::BringToFront(&window); });
    QObject::connect(&window, &tabrinth::frmMain::programEnded, &app, &QApplication::quit, Qt::QueuedConnection);
    window.Start();
    return QApplication::exec();
}
