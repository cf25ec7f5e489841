#include "cli/terminal_text.h"

#include "frontend/program_folder.h"

#include <algorithm>

namespace tabrinth {

// Text from the game or the files as a terminal gets it. The game writes no
// control bytes, but a file edited by hand may hold them, and on a terminal
// they move the cursor, recolour or retitle it: each becomes '?'. The CR LF
// line ends of the text stay.
std::string ForTerminal(std::string_view text) {
    std::string shown(text);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto c = static_cast<unsigned char>(shown[i]);
        if (c == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n')
            ++i;
        else if (c < 0x20 || c == 0x7F)
            shown[i] = '?';
    }
    return shown;
}

// Lines ending in LF alone, made safe line by line.
std::string ForTerminalLines(std::string_view text) {
    std::string shown;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        shown += ForTerminal(text.substr(from, end - from));
        if (end < text.size())
            shown += '\n';
        from = end + 1;
    }
    return shown;
}

std::string FileList(const std::vector<std::filesystem::path>& files) {
    std::string names;
    for (const auto& file : files)
        names += (names.empty() ? "" : ", ") + FromPath(file).toStdString();
    return names;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

std::size_t EditDistance(const QString& a, const QString& b) {
    std::vector<std::size_t> row(static_cast<std::size_t>(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = static_cast<std::size_t>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[static_cast<std::size_t>(j)];
            row[static_cast<std::size_t>(j)] =
                std::min({above + 1, row[static_cast<std::size_t>(j) - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row.back();
}

std::string Indented(std::string_view lines, const std::string& first, const std::string& others) {
    std::string text;
    for (bool isFirst = true; isFirst || !lines.empty(); isFirst = false) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        text += (isFirst ? first : others) + std::string(lines.substr(0, end)) + "\n";
        lines.remove_prefix(std::min(end + 1, lines.size()));
    }
    return text;
}

void TellPassedOver(const CharacterCatalogue& catalogue, std::ostream& err) {
    // Told, not fatal: the other characters are listed all the same.
    for (const auto& log : catalogue.passedOver())
        err << "tabrinth-cli: passed over " << ForTerminal(FromPath(log.log).toStdString()) << ": " << log.reason
            << "\n";
}

} // namespace tabrinth
