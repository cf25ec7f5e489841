/*
 * Turns text into UTF-8 that can stand in an HTML element or attribute, and file names into link
 * text. HtmlFromLatin1 maps each byte to a code point, with 0x80 to 0x9F going through a table,
 * and HtmlFromUtf8 decodes with NextUtf8. Both pass each character to AppendCharacter, which
 * escapes the five markup characters, swaps unwanted code points for U+FFFD and writes the rest
 * through AppendUtf8.
 */
#include "frontend/html_text.h"

#include <array>
#include <cstdint>

namespace tabrinth {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// 0x80 to 0x9F as windows-1252 has them; 0 where it defines nothing.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Encodes one code point in one to four bytes: for U+00E9 the lead is 0xC0|(0xE9>>6)=0xC3 and the
// tail 0x80|(0xE9&0x3F)=0xA9. The callers here keep c at or below 0x10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One character of the text into the page.
void AppendCharacter(std::string& out, char32_t c) {
    switch (c) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    case '\'': out += "&#39;"; return;
    default: break;
    }
    // Controls, C1 controls and the noncharacters a browser complains of.
    const bool control = (c < 0x20 && c != '\t') || (c >= 0x7F && c < 0xA0) || c == 0xFFFE || c == 0xFFFF ||
                         (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF;
    AppendUtf8(out, control ? kReplacement : c);
}

// The next character of UTF-8 text at i, advancing i; U+FFFD for a byte that
// starts no well-formed sequence (which then counts as one byte).
char32_t NextUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t c = 0, least = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the text gives U+FFFD and moves on by its lead byte alone.
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // A bad continuation byte also consumes only the lead, so that byte is read afresh as a
        // possible start.
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // An overlong form, unlike a broken one, consumes its whole length: C0 80 decodes to 0, below
    // least 0x80, and both bytes give one U+FFFD.
    i += length;
    return c < least ? kReplacement : c; // an overlong form hides what it stands for
}

} // namespace

std::string HtmlFromLatin1(std::string_view bytes, bool lineBreaks) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // A lone CR is no break: it falls through to AppendCharacter and becomes U+FFFD; for CR LF
        // the extra step skips the LF.
        if (lineBreaks && (byte == '\n' || (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))) {
            i += byte == '\r' ? 1 : 0;
            out += "<br>";
            continue;
        }
        if (byte >= 0x80 && byte < 0xA0) {
            const char16_t c = kHighControls[byte - 0x80];
            AppendUtf8(out, c ? c : kReplacement);
            continue;
        }
        // Any other byte is its own code point, so 0xE9 goes out as C3 A9.
        AppendCharacter(out, byte);
    }
    return out;
}

std::string HtmlFromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size();)
        AppendCharacter(out, NextUtf8(text, i));
    return out;
}

std::string HrefOfFileName(std::string_view utf8Name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string href;
    for (char c : utf8Name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (plain) {
            href += c;
        } else {
            // Each other byte, every byte of a multi-byte character included, becomes %XY, high
            // nibble first: a space gives %20.
            href += '%';
            href += kHex[byte >> 4];
            href += kHex[byte & 0xF];
        }
    }
    return href;
}

} // namespace tabrinth
