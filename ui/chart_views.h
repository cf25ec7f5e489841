#pragma once

#include "core/character_data.h"
#include "frontend/skills_report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string_view>

class QWidget;

namespace tabrinth {

// The five views of a character's progress.
enum class ChartKind { Skills, Levels, Zones, Kills, Experience };

// "skills", "levels", "zones", "kills", "experience": the kinds as the
// command line names them and saved charts are named after.
std::optional<ChartKind> ChartKindFromWord(const QString& word);
const char* ChartKindWord(ChartKind kind);

// What the lines over time run along: the calendar, or the hours played
// (see PlayedHours), which leaves out the days the character was not played.
enum class ChartAxis { Calendar, PlayTime };

// "calendar", "play-time": the axes as the command line names them.
std::optional<ChartAxis> ChartAxisFromWord(const QString& word);

// The views that draw lines over time (skills, levels, experience), which
// either axis serves.
bool HasTimeLines(ChartKind kind);

// How many bars a view draws before it sums the rest or stops.
inline constexpr int kTopBars = 20;

// The game's "Wed Apr 24 20:14:03 2002" as a time, read the same whatever
// the system's language; none when the text is not such a stamp.
std::optional<QDateTime> GameTime(std::string_view stamp);

// The skills raised in the history, the most often raised first; then, when
// the history holds none, the sheet's skills by value.
QStringList SkillsByProgress(const CharacterData& data);

// The skills a skills view starts with: the five raised most often.
QStringList PreselectedSkills(const CharacterData& data);

// "Progress over time starts with the next counting run ..." when the
// character has no history yet; empty otherwise.
QString NoHistoryLine(const CharacterData& data);

// A widget that draws one view; skills names what the skills view draws.
// With capAt, the skills view draws each skill's cap at the level the
// character had at each moment beside its value, dashed. axis: what its
// lines over time run along.
QWidget* MakeChartView(ChartKind kind, const CharacterData& data, const QStringList& skills, QWidget* parent = nullptr,
                       const SkillCapAt& capAt = {}, ChartAxis axis = ChartAxis::Calendar);

// The time axis's labels: with the year when the history spans more than
// one, the time of day otherwise.
QString TimeAxisFormat(const QDateTime& first, const QDateTime& last);

// Every how many levels the hours-per-level bars are labelled, for count
// levels: 1 while every label fits.
int LevelLabelStep(int count);

// The decimals an axis's labels need for ticks interval apart to read
// differently, at least fewest: 0.05 takes 2, 0.5 takes 1, 2 takes fewest.
int AxisDecimals(double interval, int fewest);

// "Thornwick, server 48 (Tarren Vale)": whose charts they are; "Kizant,
// server Xegony" where the server's number is its name.
QString ChartOwner(const QString& charName, const QString& serverNumber, const QString& serverName);
// Adds the owner to the title of every chart of a view, so that a saved
// picture says whose it is.
void SetChartOwner(QWidget* view, const QString& owner);

// Saves what a view shows at its present size, title in the file's own
// title (PNG text, SVG title). An empty text when saved, the reason
// otherwise.
QString SaveViewAsPng(QWidget* view, const QString& file, const QString& title = {});
QString SaveViewAsSvg(QWidget* view, const QString& file, const QString& title = {});

} // namespace tabrinth
