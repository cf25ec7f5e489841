#pragma once

#include "core/run_events.h"
#include "frontend/follow_observer.h"
#include "settings/catalogue.h"

#include <QString>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace tabrinth {

// The day of the game's stamp "Wed Apr 24 20:14:03 2002": "Wed Apr 24 2002".
inline QString GameDayText(const std::string& stamp) {
    if (stamp.size() < 24 || stamp[10] != ' ' || stamp[19] != ' ')
        return {};
    return QString::fromLatin1((stamp.substr(0, 10) + stamp.substr(19)).c_str());
}

class GenerateJob;
class LogFollower;

// A character as the window names it apart from the others: its name and
// its server number.
using CharacterKey = std::pair<std::string, std::string>;

// How a follow begins, which decides what the feed says of it: asked for
// by the player ("Following ..."), taken up again from the last session
// ("... again"), or handed between the window's own follow and those beside
// it when the selection moves, which changes nothing for the player and
// says nothing.
enum class FollowStart { Asked, Restored, HandedOver };

// What a follow carries when it is handed over: whether its first pass is
// still to come, and the minute of experience its last run left open.
struct FollowCarry {
    bool firstPassPending = true;
    ExperienceWindow openExperience;
    FollowHearing hearing; // what the follow has heard of the told events
};

// A character followed beside the selected one (ticked in the overview):
// its log, its run, and what the feed has told of it. The selected
// character's own follow keeps its state in the window.
struct FollowedCharacter {
    CatalogueRow row;
    std::filesystem::path gameFolder;
    LogFollower* follower = nullptr;
    GenerateJob* job = nullptr;
    bool firstPassPending = true;
    bool runIsFirst = false;
    // The game wrote while a run was going, or while the character's files
    // were held by the window's own run: another run follows.
    bool changedDuringRun = false;
    // Unticked or selected while its run went: it goes when the run ends.
    bool stopping = false;
    // Selected while its run went: the window's own follow takes over then.
    bool handOver = false;
    bool logMissingTold = false;
    bool busyTold = false;
    ExperienceWindow openExperience; // carried from one run to the next
    FollowHearing hearing;
    std::unique_ptr<QTimer> quiet; // what a run left open waits for it
};

} // namespace tabrinth
