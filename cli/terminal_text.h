#pragma once

#include "settings/catalogue.h"

#include <QString>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// Text from the game or the files made safe for a terminal: control bytes
// become '?', CR LF line ends stay.
std::string ForTerminal(std::string_view text);

// Lines ending in LF alone, made safe line by line.
std::string ForTerminalLines(std::string_view text);

// Files named in a message: "a, b, c".
std::string FileList(const std::vector<std::filesystem::path>& files);

// "a, b and c"
std::string Joined(const std::vector<std::string>& parts);

// How many single-letter edits turn one text into the other (compare folded
// texts for "whatever the case").
std::size_t EditDistance(const QString& a, const QString& b);

// Lines of help text ('\n' between them), the first after `first`, the
// others after `others`, each ending in '\n'.
std::string Indented(std::string_view lines, const std::string& first, const std::string& others);

// The logs the list passed over, one line each on standard error.
void TellPassedOver(const CharacterCatalogue& catalogue, std::ostream& err);

} // namespace tabrinth
