#include "cli/console_output.h"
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
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#define TABRINTH_ISATTY(fd) isatty(fd)
#endif

#ifndef _WIN32
namespace {

// Qt's graphical libraries want a private runtime folder (XDG_RUNTIME_DIR,
// the user's own, mode 0700) and warn on standard error when there is none,
// which is the case in a cron job, over su or in a container. A folder of
// our own stands in for the run, and goes with it.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() {
        const char* given = std::getenv("XDG_RUNTIME_DIR");
        struct stat status {};
        if (given && *given && ::stat(given, &status) == 0 && S_ISDIR(status.st_mode) &&
            status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0700)
            return;
        const char* temp = std::getenv("TMPDIR");
        std::string name = std::string(temp && *temp ? temp : "/tmp") + "/tabrinth-runtime-XXXXXX";
        // mkdtemp makes the folder with mode 0700.
        if (::mkdtemp(name.data()) == nullptr)
            return;
        made_ = name;
        ::setenv("XDG_RUNTIME_DIR", made_.c_str(), 1);
    }
    ~PrivateRuntimeFolder() {
        std::error_code ec;
        if (!made_.empty())
            std::filesystem::remove_all(made_, ec);
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    std::string made_;
};

} // namespace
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
    // Made before the application and removed after it has ended.
    std::unique_ptr<PrivateRuntimeFolder> runtimeFolder;
    if (printing || charting)
        runtimeFolder = std::make_unique<PrivateRuntimeFolder>();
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
    // A Windows console shows names beyond ASCII as they are, and the
    // game's letters beyond ASCII too, whatever its code page.
    const tabrinth::ConsoleOutput consoleOut(std::cout, 1);
    const tabrinth::ConsoleOutput consoleErr(std::cerr, 2);
    return tabrinth::RunCli(arguments, std::cout, std::cerr, TABRINTH_ISATTY(fileno(stderr)) != 0);
}
