/*
 * Collects a run's notable events and turns them into desktop notifications. Add keeps level gains
 * and deaths with their event text, and keeps a skill-up only when the feed gave a cap note for
 * it. For goes through the three kinds, skips those the player did not choose or that were never
 * noted, and makes one notification per remaining kind from that kind's last event. A catch-up run
 * gives no notifications at all.
 */
#include "frontend/notifications.h"

#include "core/run_events.h"

#include <array>

namespace tabrinth {

namespace {

// The time of day of a stamp as the game writes it ("Wed Apr 24 20:14:03 2002").
std::string TimeOfDay(std::string_view time) { return time.size() >= 19 ? std::string(time.substr(11, 8)) : ""; }

} // namespace

// A kind outside these three cases gives false.
bool NotificationChoices::Wants(NotificationKind kind) const {
    switch (kind) {
    case NotificationKind::LevelGained:
        return levels;
    case NotificationKind::SkillCapped:
        return caps;
    case NotificationKind::Death:
        return deaths;
    }
    return false;
}

void NotableEvents::Add(const RunEvent& event, const std::optional<std::string>& capNote) {
    switch (event.kind) {
    case RunEvent::Kind::LevelGained:
        events_.push_back({NotificationKind::LevelGained, event.to, {}, EventText(event)});
        break;
    case RunEvent::Kind::Death:
        events_.push_back({NotificationKind::Death, 0, {}, EventText(event)});
        break;
    case RunEvent::Kind::SkillUp:
        // A skill-up without a cap note is not kept. For example, the stamp "Wed Apr 24 20:14:03
        // 2002" gives "20:14:03", and the line becomes "20:14:03  " followed by the note; a stamp
        // shorter than 19 characters leaves the note alone.
        if (capNote) {
            const std::string time = TimeOfDay(event.time);
            events_.push_back({NotificationKind::SkillCapped, 0, std::string(event.name),
                               time.empty() ? *capNote : time + "  " + *capNote});
        }
        break;
    // Other event kinds raise no notification.
    default:
        break;
    }
}

std::vector<Notification> NotableEvents::For(const std::string& name, const NotificationChoices& choices,
                                             bool catchUp) const {
    std::vector<Notification> notifications;
    if (catchUp)
        return notifications;
    // This fixed order, not the log's, is the order of the notifications returned.
    for (NotificationKind kind :
         {NotificationKind::LevelGained, NotificationKind::SkillCapped, NotificationKind::Death}) {
        if (!choices.Wants(kind))
            continue;
        const Noted* last = nullptr;
        std::size_t count = 0;
        // Events are kept in the order they were added, so last ends on the newest event of the
        // kind. Three level gains give one notification titled with the last level and marked
        // "(and 2 more)".
        for (const Noted& noted : events_)
            if (noted.kind == kind) {
                last = &noted;
                ++count;
            }
        if (!last)
            continue;
        Notification notification{kind, {}, last->line};
        switch (kind) {
        case NotificationKind::LevelGained:
            notification.title = name + " reached level " + std::to_string(last->level);
            break;
        case NotificationKind::SkillCapped:
            notification.title = name + ": " + last->skill + " is capped";
            break;
        case NotificationKind::Death:
            notification.title = name + " died";
            break;
        }
        // A burst of them (a log read after a pause) is one notification.
        if (count > 1)
            notification.text += " (and " + std::to_string(count - 1) + " more)";
        notifications.push_back(std::move(notification));
    }
    return notifications;
}

} // namespace tabrinth
