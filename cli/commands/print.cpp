/*
 * Implements print: it renders one character's stored sheet to a PDF file with a high-resolution
 * QPrinter, through the same PrintSheet the window uses, and reports the file written.
 */
#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"
#include "core/clock.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "text/error.h"
#include "ui/sheet_printer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrinter>

namespace tabrinth {
namespace {

class PrintCommand final : public Command {
public:
    PrintCommand()
        : Command("print", "[--server SS] --name NAME --pdf FILE [--eq-dir DIR] [--program-dir DIR]",
                  "Write the stored sheet as the window prints it, to a PDF file.") {}

    int Execute(const CommandContext& context) const override {
        const QCommandLineParser& parser = context.parser;
        std::ostream& out = context.out;
        Require(parser, "pdf");
        // Printing needs a QGuiApplication; without one the command fails early, before any
        // character is looked up.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            throw Error("printing needs the graphical libraries, which were not started");
        const Character character = FindCharacter(parser);
        const std::string sheet = StoredSheet(character.files);
        QPrinter printer(QPrinter::HighResolution);
        PrintToPdfFile(printer, parser.value("pdf"));
        printer.setDocName("Character sheet of " + FromName(character.name));
        // The header line carries the character name and the current time, and the sheet bytes are
        // read as Latin-1. PrintSheet returns an empty string on success and a message otherwise.
        const QString failure = PrintSheet(printer, PrintHeaderLine(FromName(character.name), SystemClock().Now()),
                                           QString::fromLatin1(sheet.data(), static_cast<qsizetype>(sheet.size())));
        if (!failure.isEmpty())
            throw Error(failure.toStdString());
        out << "Printed the sheet of " << character.name << " to " << parser.value("pdf").toStdString() << "\n";
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakePrintCommand() { return std::make_unique<PrintCommand>(); }

} // namespace tabrinth
