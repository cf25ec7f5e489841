#include "settings/game_search.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The file's name in UTF-8 (as the file system spells it, whatever the
// platform's narrow code page).
std::string NameOf(const fs::path& path) {
    const std::u8string name = path.filename().u8string();
    return Lower(std::string(name.begin(), name.end()));
}

bool IsLogName(const fs::path& path) {
    const std::string name = NameOf(path);
    return name.size() > 10 && name.starts_with("eqlog_") && name.ends_with(".txt");
}

bool HasLogs(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (IsLogName(it->path()) && it->is_regular_file(ec))
            return true;
    }
    return false;
}

// The sub-folders of a folder; none when it cannot be read.
std::vector<fs::path> Children(const fs::path& folder) {
    std::vector<fs::path> children;
    std::error_code ec;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            children.push_back(it->path());
    }
    std::sort(children.begin(), children.end());
    return children;
}

class Search {
public:
    explicit Search(std::chrono::milliseconds budget) : deadline_(std::chrono::steady_clock::now() + budget) {}

    bool TimeLeft() const { return std::chrono::steady_clock::now() < deadline_; }

    // Whether the folder holds the game (then it is found, once).
    bool Check(const fs::path& folder) {
        if (!TimeLeft() || !HoldsGame(folder))
            return false;
        std::error_code ec;
        for (const fs::path& known : found_)
            if (fs::equivalent(known, folder, ec))
                return true;
        found_.push_back(folder);
        return true;
    }

    // The usual install folders of a Windows drive (or a Wine prefix's
    // drive_c): the game's own installer puts it under Users\Public, older
    // ones and copies under Program Files, Steam under its library.
    void SearchDrive(const fs::path& drive) {
        for (const char* base : {"Users/Public", "users/Public", "Program Files", "Program Files (x86)"}) {
            const fs::path folder = drive / fs::path(base).make_preferred();
            if (!FirstVisit(folder)) // Users and users are one folder on Windows
                continue;
            SearchSteamLibrary(folder / "Steam");
            for (const fs::path& vendor : Children(folder)) {
                if (Check(vendor))
                    continue; // its Logs folder is not a game of its own
                for (const fs::path& inner : Children(vendor)) {
                    if (!TimeLeft())
                        return;
                    Check(inner);
                    if (NameOf(inner) == "installed games")
                        for (const fs::path& game : Children(inner))
                            Check(game);
                }
            }
        }
    }

    void SearchSteamLibrary(const fs::path& steam) {
        for (const fs::path& game : Children(steam / "steamapps" / "common"))
            Check(game);
    }

    // The Windows prefixes of Wine, Lutris, Bottles and Steam's Proton under
    // a Linux home folder, each searched like a drive.
    void SearchHome(const fs::path& home, const fs::path& dataHome) {
        std::vector<fs::path> prefixes = {home / ".wine"};
        for (const fs::path& prefix : Children(home / "Games")) // Lutris
            prefixes.push_back(prefix);
        for (const fs::path& bottles :
             {dataHome / "bottles" / "bottles",
              fs::path(home / ".var/app/com.usebottles.bottles/data/bottles/bottles").make_preferred()})
            for (const fs::path& prefix : Children(bottles))
                prefixes.push_back(prefix);
        for (const fs::path& steam :
             {dataHome / "Steam", home / ".steam" / "steam",
              fs::path(home / ".var/app/com.valvesoftware.Steam/.local/share/Steam").make_preferred()}) {
            SearchSteamLibrary(steam);
            for (const fs::path& app : Children(steam / "steamapps" / "compatdata"))
                prefixes.push_back(app / "pfx");
        }
        for (const fs::path& prefix : prefixes)
            if (TimeLeft())
                SearchDrive(prefix / "drive_c");
    }

    std::vector<fs::path> Found() && { return std::move(found_); }

private:
    // Whether the folder exists and was not searched yet under another name.
    bool FirstVisit(const fs::path& folder) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            return false;
        for (const fs::path& seen : visited_)
            if (fs::equivalent(seen, folder, ec))
                return false;
        visited_.push_back(folder);
        return true;
    }

    std::vector<fs::path> visited_;
    std::chrono::steady_clock::time_point deadline_;
    std::vector<fs::path> found_;
};

} // namespace

bool HoldsGame(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "eqgame.exe", ec) || HasLogs(folder) || HasLogs(folder / "Logs");
}

std::vector<fs::path> FindGameFolders(const GameSearchRoots& roots, std::chrono::milliseconds budget) {
    Search search(budget);
    for (const fs::path& drive : roots.drives)
        search.SearchDrive(drive);
    if (!roots.home.empty())
        search.SearchHome(roots.home, roots.dataHome.empty() ? roots.home / ".local" / "share" : roots.dataHome);
    return std::move(search).Found();
}

} // namespace tabrinth
