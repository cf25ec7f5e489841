#pragma once

#include "core/run_state.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tabrinth {

// What a desktop notification is worth raising for while following: a
// level gained, a skill reaching its cap, a death. Each is the player's
// choice, and none is on until chosen.
enum class NotificationKind { LevelGained, SkillCapped, Death };

struct NotificationChoices {
    bool levels = false;
    bool caps = false;
    bool deaths = false;
    bool Wants(NotificationKind kind) const;
    bool Any() const { return levels || caps || deaths; }
};

struct Notification {
    NotificationKind kind;
    std::string title; // "Brannoc reached level 31"
    std::string text;  // "20:14:03  Level 31 (up from 30)"
};

// What one run of a follow noticed that a notification could tell: the
// levels gained, the deaths and the skill-ups that reached their cap (as
// the feed's cap note says them), in the order the log has them.
class NotableEvents {
public:
    // capNote: the feed's note when this skill-up reached the cap.
    void Add(const RunEvent& event, const std::optional<std::string>& capNote);
    bool Empty() const { return events_.empty(); }

    // The notifications the player chose, one a kind at most, its last
    // event told and the others counted. None for a catch-up, the first run
    // of a follow over what the log held already: the player saw that
    // happen, or has long moved on.
    std::vector<Notification> For(const std::string& name, const NotificationChoices& choices, bool catchUp) const;

private:
    struct Noted {
        NotificationKind kind;
        long level = 0;
        std::string skill;
        std::string line;
    };
    std::vector<Noted> events_;
};

} // namespace tabrinth
