#include "cli/run_cli.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define TABRINTH_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define TABRINTH_ISATTY(fd) isatty(fd)
#endif

int main(int argc, char** argv) {
    // Printing draws text with fonts, which takes a GUI application, and a
    // chart is drawn by widgets; neither needs a display, so they run on the
    // offscreen platform.
    auto given = [&](const char* word) {
        return std::any_of(argv + 1, argv + argc, [word](const char* arg) { return std::strcmp(arg, word) == 0; });
    };
    const bool printing = given("print");
    const bool charting = given("chart");
#ifndef _WIN32
    // (Windows' own platform needs no display either, and knows the system's fonts.)
    if ((printing || charting) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    std::unique_ptr<QCoreApplication> application;
    if (charting)
        application = std::make_unique<QApplication>(argc, argv);
    else if (printing)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName("tabrinth");
    QCoreApplication::setOrganizationName("tabrinth");
    QStringList arguments = app.arguments();
    arguments.removeFirst();
#ifdef _WIN32
    // The sheet is printed byte for byte: its CR LF must not become CR CR LF.
    // Messages end their lines as they do elsewhere, which a console shows
    // alike.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    return tabrinth::RunCli(arguments, std::cout, std::cerr, TABRINTH_ISATTY(fileno(stderr)) != 0);
}
