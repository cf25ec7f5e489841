#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tabrinth::bench {

// The log reads like a real one: play sessions opened by "Welcome to
// EverQuest!" and a zone entry, mostly fights (hits and misses both ways,
// spells), chat of every channel (some of it quoting game messages, which
// must not count), kills with faction changes and experience, skill-ups, zone
// changes, level gains and losses, deaths, fishing and trade skills. Stamps
// only move forward, over many days and across turns of the month; lines end
// in CR LF. Skill values stay below 253 and levels between 1 and 65, so a run
// over any such log succeeds. A seed gives the same bytes on every machine.
//
// Stress draws kills from 50,000 creatures, faction changes from 2,000 groups
// and zone entries from 2,000 zones, each name met once before any repeats;
// StressControl is the same log with those three messages left out and every
// other line identical.
//
// Fights is the realistic log made dense with fights: a quarter of its lines
// are blows and misses on or by the character ("A gnoll tries to hit YOU, but
// misses!", "You hit a gnoll for 51 points of damage.", "Bob hits a gnoll for
// 157 points of damage."), 5 % are skill-ups (values up to 252, a skill at
// 252 told again) and 3.5 % kills; the rest comes as in the realistic log.
enum class LogKind { Realistic, Stress, StressControl, Fights };

// Receives the log in large pieces.
using LogSink = std::function<void(std::string_view)>;

// Writes whole lines up to size bytes (the stress-control log stops at the
// same line as the stress log of that size, so it comes out shorter).
void GenerateLog(const LogSink& sink, std::uint64_t seed, LogKind kind, std::uint64_t size);
std::string GenerateLogText(std::uint64_t seed, LogKind kind, std::uint64_t size);

inline constexpr std::uint64_t kDefaultSeed = 20020424;

} // namespace tabrinth::bench
