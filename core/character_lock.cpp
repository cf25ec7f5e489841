#include "core/character_lock.h"

#include "text/files.h"

#include <system_error>
#include <thread>

namespace tabrinth {
namespace fs = std::filesystem;

CharacterBusy::CharacterBusy() : Error("another run is using this character") {}

CharacterLock::CharacterLock(const CharacterFiles& files, std::chrono::milliseconds wait) {
    std::error_code ec;
    // Only the data folder itself: a game folder that is not there is not
    // made by taking a lock in it.
    fs::create_directory(files.dataFolder, ec);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int moved = 0; // how often the path led to another file than the one locked
    while (true) {
        lock_ = platform::FileLock::TryTake(files.lock, ec);
        if (lock_) {
            // A deletion removes the lock file while it holds it: a lock taken
            // on the file it removed locks nothing anyone else takes, so the
            // file the path leads to now is taken instead.
            const platform::FileIdentity held = lock_.Identity(ec);
            if (ec || platform::IdentityOf(files.lock) == held)
                return;
            lock_ = {};
            if (++moved < 10)
                continue;
        }
        if (ec == std::errc::too_many_symbolic_link_levels)
            throw Error(files.lock, 0, "is a link, not a regular file");
        if (ec == std::errc::invalid_argument)
            throw Error(files.lock, 0, "is not a regular file");
        if (ec)
            throw Error(files.lock, 0, "cannot be created" + Reason(ec));
        if (std::chrono::steady_clock::now() >= deadline)
            throw CharacterBusy();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace tabrinth
