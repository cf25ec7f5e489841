/*
 * Keeps the followed characters of each game folder in one shared file of quoted records. Reading
 * keeps the follow records whose folder text equals this game folder's, and only when the first
 * non-blank line is the header. Writing copies the old header, other folders' lines and unknown
 * records, then adds one record per followed key, reusing its stored line when there is one.
 */
#include "settings/followed_characters.h"

#include "text/files.h"
#include "text/path_text.h"
#include "text/records.h"

#include <exception>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "Tabrinth followed characters";
constexpr std::string_view kFollowKind = "follow";

// The file's lines without their line ends; blank lines dropped.
std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            lines.push_back(line);
        // With no line end left, end is npos: substr takes the rest and bytes is emptied, so a
        // last line without CR LF still counts.
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    }
    return lines;
}

// The fields of one line, or none when they cannot be read.
std::optional<std::vector<std::string>> Fields(std::string_view line) {
    try {
        // Each line is read on its own; a malformed line throws, and the catch turns it into no
        // fields instead of failing the whole file.
        FieldReader reader(line, {});
        std::vector<std::string> fields;
        while (!reader.AtEnd())
            fields.push_back(reader.Text());
        return fields;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool IsHeader(std::string_view line) {
    const auto fields = Fields(line);
    // The tag and at least one more field make a header; the version field is not checked, so a
    // newer version's header still reads.
    return fields && fields->size() >= 2 && (*fields)[0] == kTag;
}

struct FollowRecord {
    std::string folder;
    FollowedKey key;
};

std::optional<FollowRecord> AsFollow(std::string_view line) {
    const auto fields = Fields(line);
    if (!fields || fields->size() < 4 || (*fields)[0] != kFollowKind)
        return std::nullopt;
    // A record is kind, folder, server, name, while the key holds the name first, so fields 3 and
    // 2 swap; fields past the fourth are ignored.
    return FollowRecord{(*fields)[1], {(*fields)[3], (*fields)[2]}};
}

} // namespace

std::set<FollowedKey> ParseFollowedCharacters(std::string_view bytes, const fs::path& gameFolder) {
    std::set<FollowedKey> followed;
    const std::vector<std::string_view> lines = Lines(bytes);
    if (lines.empty() || !IsHeader(lines.front()))
        return followed;
    // Folders are compared as exact text, so two spellings of one folder count as different
    // folders.
    const std::string folder = PathText(gameFolder);
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (const auto record = AsFollow(lines[i]); record && record->folder == folder)
            followed.insert(record->key);
    return followed;
}

std::set<FollowedKey> LoadFollowedCharacters(const fs::path& programDir, const fs::path& gameFolder) {
    const fs::path file = programDir / kFollowedFileName;
    std::error_code ec;
    // A missing file follows nobody, and so does an error while checking whether it exists.
    if (!fs::exists(file, ec))
        return {};
    try {
        return ParseFollowedCharacters(ReadWholeFile(file), gameFolder);
    } catch (const std::exception&) {
        return {};
    }
}

std::string FollowedCharactersBytes(std::string_view old, const fs::path& gameFolder,
                                    const std::set<FollowedKey>& followed) {
    const std::string folder = PathText(gameFolder);
    const std::vector<std::string_view> lines = Lines(old);
    const bool readable = !lines.empty() && IsHeader(lines.front());
    std::string bytes;
    if (readable) {
        // A newer version's header, with its version, stays as it was.
        bytes.append(lines.front());
        bytes += "\r\n";
    } else {
        RecordWriter records;
        records.Text(kTag).Text("1").EndRecord();
        bytes = records.bytes();
    }
    // The record a character still followed had, with any fields a newer
    // version added to it.
    std::map<FollowedKey, std::string_view> kept;
    if (readable) {
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const auto record = AsFollow(lines[i]);
            if (record && record->folder == folder) {
                // A record of this folder whose key is no longer followed is neither kept nor
                // copied, which drops it from the file.
                if (followed.contains(record->key))
                    kept.emplace(record->key, lines[i]);
                continue;
            }
            // Another game folder's, or a newer version's record: as it was.
            bytes.append(lines[i]);
            bytes += "\r\n";
        }
    }
    // Keys come out in set order, so this folder's records end the file sorted by name, then
    // server, after every copied line.
    for (const FollowedKey& key : followed) {
        if (const auto found = kept.find(key); found != kept.end()) {
            bytes.append(found->second);
            bytes += "\r\n";
            continue;
        }
        RecordWriter record;
        record.Text(kFollowKind).Text(folder).Text(key.second).Text(key.first).EndRecord();
        bytes += record.bytes();
    }
    return bytes;
}

void StoreFollowedCharacters(const fs::path& programDir, const fs::path& gameFolder,
                             const std::set<FollowedKey>& followed) {
    const fs::path file = programDir / kFollowedFileName;
    std::string old;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        try {
            old = ReadWholeFile(file);
        } catch (const std::exception&) {
            // Unreadable: written anew, with this game folder's characters.
        }
    }
    ReplaceFile(file, FollowedCharactersBytes(old, gameFolder, followed));
}

} // namespace tabrinth
