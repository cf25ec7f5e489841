#pragma once

#include "core/character_files.h"
#include "text/error.h"
#include "text/platform.h"

#include <chrono>

namespace tabrinth {

// Another run holds the character: front ends that run again on their own
// (following) wait and try again; the others tell the player.
class CharacterBusy : public Error {
public:
    CharacterBusy();
};

inline constexpr std::chrono::milliseconds kCharacterLockWait{2000};

// One run at a time per character. Whatever changes the character's files
// (a run, the completion of an interrupted one, a deletion) holds the lock
// file in the data folder for as long as it works on them; a second one waits
// a little for the first to end and then throws CharacterBusy, having
// changed nothing. The lock dies with the process that holds it. A deletion
// removes the lock file while it holds it; a run that waited on the removed
// file takes the one the path leads to next.
class CharacterLock {
public:
    explicit CharacterLock(const CharacterFiles& files, std::chrono::milliseconds wait = kCharacterLockWait);

private:
    platform::FileLock lock_;
};

} // namespace tabrinth
