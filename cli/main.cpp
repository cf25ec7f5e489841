#include "cli/run_cli.h"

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
    // Printing draws text with fonts, which takes a GUI application; it needs
    // no display, so it runs on the offscreen platform (Windows' own platform
    // needs none either, and knows the system's fonts).
    const bool printing =
        std::any_of(argv + 1, argv + argc, [](const char* arg) { return std::strcmp(arg, "print") == 0; });
#ifndef _WIN32
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    std::unique_ptr<QCoreApplication> application =
        printing ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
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
