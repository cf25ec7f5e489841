#include "cli/run_cli.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define TABRINTH_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define TABRINTH_ISATTY(fd) isatty(fd)
#endif

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tabrinth");
    QCoreApplication::setOrganizationName("tabrinth");
    QStringList arguments = app.arguments();
    arguments.removeFirst();
#ifdef _WIN32
    // The sheet is printed byte for byte: its CR LF must not become CR CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return tabrinth::RunCli(arguments, std::cout, std::cerr, TABRINTH_ISATTY(fileno(stderr)) != 0);
}
