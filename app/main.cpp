#include "frontend/program_folder.h"
#include "ui/fonts.h"
#include "ui/frm_main.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("tabrinth");
    QApplication::setOrganizationName("tabrinth");
    QApplication::setWindowIcon(QIcon(":/tabrinth/tabrinth.png"));
    // The directory dialog and the help window hide the main window while
    // they are open: the program ends when the main window says so, not when
    // no window happens to be visible.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription("EverQuest Tabrinth: character sheets from the game's logs.");
    parser.addOption({"program-dir", "The folder of the settings file and the server name file.", "DIR"});
    parser.addHelpOption();
    if (!parser.parse(QApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        const QString problem =
            parser.errorText().isEmpty() ? QStringLiteral("unexpected arguments") : parser.errorText();
        std::fprintf(stderr, "tabrinth: %s\n%s", qPrintable(problem), qPrintable(parser.helpText()));
        return 2;
    }
    if (parser.isSet("help")) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }

    tabrinth::InstallFontSubstitutes();
    tabrinth::frmMain window(tabrinth::ProgramFolder(parser.value("program-dir")));
    QObject::connect(&window, &tabrinth::frmMain::programEnded, &app, &QApplication::quit, Qt::QueuedConnection);
    window.Start();
    return QApplication::exec();
}
