#pragma once

#include "core/run_events.h"
#include "core/run_state.h"
#include "core/sessions.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tabrinth {

// One event of a run as one line of JSON (no line end), for follow --json:
// {"character":"Thornwick","server":"48","time":"2002-04-24T20:14:03",
//  "kind":"skill","skill":"Baking","from":122,"to":123}. The fields of each
// kind are listed in docs/follow-events-v1.md; they only ever grow.
std::string EventJson(const RunEvent& event, const std::string& character, const std::string& server);

// What a follow counted of the log as it found it, in place of its events:
// {"character":"Thornwick","server":"48","time":"2002-04-24T20:14:03",
//  "kind":"caught-up","lines":824,"events":{"skill":40,...},"levelsLost":0}.
// time is the stamp of the last event counted (lastTime), null without one.
std::string CaughtUpJson(const EventTally& counted, std::uintmax_t lines, std::string_view lastTime,
                         const std::string& character, const std::string& server);

// A session's summary, told when the player camps, at the next login or at
// the first line after the silence (time: that line's stamp):
// {"character":"Thornwick","server":"48","time":"2002-04-24T22:10:00",
//  "kind":"session","start":"2002-04-24T20:00:00","end":"2002-04-24T22:10:00",
//  "seconds":7800,"zones":["Highpass Hold"],"levelsGained":1,...,"camped":true}
// with the fields of tabrinth-cli sessions --json.
std::string SessionJson(const Session& session, std::string_view time, const std::string& character,
                        const std::string& server);

// The game's stamp "Wed Apr 24 20:14:03 2002" as "2002-04-24T20:14:03" (the
// game's local time, no zone); empty for anything else.
std::string IsoStamp(std::string_view stamp);

} // namespace tabrinth
