/*
 * Checks names and typed texts before they become parts of file names or fields of stored records;
 * each check returns the end of a sentence naming the first problem found, or an empty string when
 * there is none.
 */
#include "settings/character_names.h"

namespace tabrinth {
namespace {

// ASCII control bytes only, 0x00 to 0x1F and DEL; bytes from 0x80 up pass, so letters beyond ASCII
// stay allowed.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

} // namespace

std::string NameProblem(std::string_view name) {
    if (name.empty())
        return "cannot be empty";
    if (name.find_first_of("/\\") != std::string_view::npos)
        return "cannot hold a path separator (/ or \\)";
    if (name.find("..") != std::string_view::npos)
        return "cannot hold \"..\"";
    if (name.find(':') != std::string_view::npos)
        return "cannot hold a colon (:)";
    if (name.find('"') != std::string_view::npos)
        return "cannot hold a double quote (\")";
    // The checks run in order and the first one that fails answers, so "a/.." is reported for its
    // separator, not its dots.
    for (char c : name)
        if (IsControl(static_cast<unsigned char>(c)))
            return "cannot hold a control character";
    return {};
}

std::string StoredTextProblem(std::string_view text, bool lineBreaksAllowed) {
    if (text.find('"') != std::string_view::npos)
        return "cannot hold a double quote (\")";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!IsControl(c))
            continue;
        // Only a whole CR LF is a line break; a lone CR or LF would read back
        // differently in another program.
        if (lineBreaksAllowed && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        return lineBreaksAllowed ? "cannot hold a tab or another control character"
                                 : "cannot hold a line break, a tab or another control character";
    }
    return {};
}

} // namespace tabrinth
