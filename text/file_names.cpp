/*
 * Checks, measures and converts UTF-8 text and file names: Utf8SequenceAt judges one encoded
 * character, and TextWidth, IsUtf8 and FileNameToUtf8 walk a text by its results. On Windows paths
 * pass through their UTF-8 form, elsewhere through their native bytes.
 */
#include "text/file_names.h"

#include <algorithm>
#include <cstdint>

namespace tabrinth {

std::string FileNameText(const std::filesystem::path& name) {
#ifdef _WIN32
    const std::u8string utf8 = name.u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    return name.native();
#endif
}

std::filesystem::path PathFromText(std::string_view text) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(std::string(text));
#endif
}

// The byte length of a valid sequence at i (which must be below the size), or 0 for a continuation
// byte, a lead byte C0, C1 or F5 and up, a cut-off sequence or a bad code point.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80)
        return 1;
    std::size_t more = 0;
    std::uint32_t code = 0;
    if (byte >= 0xC2 && byte <= 0xDF) {
        more = 1;
        code = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        more = 2;
        code = byte & 0x0F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        more = 3;
        code = byte & 0x07;
    } else {
        return 0;
    }
    // The last byte, at i + more, must lie inside the text: E2 82 at the end gives 0.
    if (i + more >= text.size())
        return 0;
    for (std::size_t k = 1; k <= more; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode.
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return more + 1;
}

std::size_t TextWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++width)
        i += std::max<std::size_t>(1, Utf8SequenceAt(text, i));
    return width;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string FileNameToUtf8(std::string_view text) {
    if (IsUtf8(text))
        return std::string(text);
    std::string utf8;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // Reached only when the text is not UTF-8: every byte is then read as Latin-1, so E9
            // becomes C3 A9.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

std::string FileNameInLatin1(std::string_view text) {
    std::string latin1;
    latin1.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            latin1 += static_cast<char>(byte);
            continue;
        }
        // Two-byte sequences C2 80 to C3 BF are exactly U+0080 to U+00FF.
        const bool latin1Letter = (byte == 0xC2 || byte == 0xC3) && i + 1 < text.size() &&
                                  (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
        // Any character outside U+0000 to U+00FF leaves the whole name as it came.
        if (!latin1Letter)
            return std::string(text);
        latin1 += static_cast<char>(((byte & 0x03) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        ++i;
    }
    return latin1;
}

} // namespace tabrinth
