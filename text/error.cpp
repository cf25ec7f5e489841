#include "text/error.h"

#include "text/file_names.h"

namespace tabrinth {
namespace {

std::string Describe(const std::filesystem::path& file, long line, const std::string& message) {
    std::string text;
    if (!file.empty()) {
        // Never through a narrow code page, which may lack the name's letters.
        text += FileNameText(file);
        if (line > 0) {
            text += ", line ";
            text += std::to_string(line);
        }
        text += ": ";
    }
    return text + message;
}

} // namespace

Error::Error(std::filesystem::path file, long line, const std::string& message)
    : std::runtime_error(Describe(file, line, message)), file_(std::move(file)), line_(line), message_(message) {}

Error::Error(const std::string& message) : std::runtime_error(message), message_(message) {}

} // namespace tabrinth
