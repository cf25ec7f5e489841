#pragma once

#include "cli/character_lookup.h"
#include "core/generate_run.h"

#include <QCommandLineParser>

namespace tabrinth {

// What a run of this character takes: the options, the comment and the
// server name from the command line, or else from the character's files.
RunInputs InputsOf(const QCommandLineParser& parser, const Character& character);

// The same for the one --name, whose character it finds; what the command
// line gives is checked before the character is looked for.
RunInputs InputsFor(const QCommandLineParser& parser, Character& found);

} // namespace tabrinth
