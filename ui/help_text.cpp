/*
 * Holds the program's help text as one raw string literal and hands it out through HelpText. The
 * text covers setup, the per-character data, backup, option, kill, death, faction, time,
 * experience, session and history files, Clear Log, Keep Log, Follow and notifications, the skill
 * caps, the Overview, charts and export, and the game messages the reader recognises. HelpText
 * converts the string once to CR LF line ends and keeps the result in a function-local static, so
 * every later call returns the same pointer without copying.
 */
#include "ui/frm_help.h"

#include <string>

namespace tabrinth {
namespace {

// Written with plain line feeds for legibility; HelpText() hands it out with
// CR LF, like every text the program writes.
constexpr const char* kHelp = R"help(EverQuest Tabrinth Help
-----------------------

GETTING STARTED

	1. Switch on the game's logging: in the game client's settings
	   file, eqclient.ini in the game's installation directory, set
	   Log=TRUE (or type /log on in the game). The game then writes
	   one log per character, eqlog_##_CharName.txt, where ## is the
	   server number. Today's game writes eqlog_CharName_server.txt
	   into the Logs folder of the game directory instead, with the
	   server's short name; Tabrinth finds both, and for today's logs
	   the short name stands for ## in every file name below.
	2. Choose the game's installation directory: Tabrinth asks for
	   it at its first start; Set Directory in the menu changes it
	   later. Open the directory in the list (double click, or
	   Enter) and press OK.
	3. Select a character in the list and press Generate, or double
	   click the character's name. Tabrinth reads the log and shows
	   the character sheet, Skills_##_CharName.txt in the data
	   folder. The sheet is plain text: edit it, print it or post it
	   freely. Generate writes it anew each time.

THE SHEET DATA FILE (Skills_##_CharName.DAT)

	Every run keeps the character's level, zone, comment, fish count
	and skills in the sheet data file, and builds the sheet from it.
	You may edit it with any text editor: reorder the skills as you
	like, and add heading rows: a name in double quotes with the
	value 0. Skills the log names later are added at the end.

	Example: this data file

		12,"Highpass Hold"
		"",0
		"Trade Skills",0
		"Baking",22
		"Tailoring",15
		"Combat",0
		"1H Slashing",25
		"Offense",31

	gives this skill section:

		   Trade Skills
		   Baking       : 22  [Very Bad]
		   Tailoring    : 15  [Feeble]
		   Combat
		   1H Slashing  : 25  [Very Bad]
		   Offense      : 31  [Bad]

THE SERVER NAME FILE (server.dat)

	server.dat, beside the settings file tabrinth.cfg in the
	program's own folder, holds pairs of a server number (the ## of
	all file names) and a server name, one pair per line:

		"48","Tarren Vale"

	A character on a server the file does not know shows "Unknown
	Server (##)" and the Set Server button, which adds a line for
	that number. When the game renumbers a server, edit the number
	in the file: if Tarren Vale becomes server 52, change the line
	above to

		"52","Tarren Vale"

	Characters are found by their log names, so a renumbered server
	also gives new file names (Skills_52_CharName.*): rename the old
	files in the data folder to keep the character's history.

CLEAR LOG

	With Clear Log ticked, each run empties the log once it has read
	it, so the next run reads only what is new and stays short
	however long you play. The lines are not lost: they are added to
	EQLog_##_CharName.BAK in the game directory, under a dashed line
	with the date and time of the run. A last line the game is still
	writing is left in the log for the next run. Every count and
	time in the sheet (fish, kills, deaths, faction, time) is only
	kept with Clear Log or Keep Log ticked, because only then is
	every line counted exactly once.

KEEP LOG

	Keep Log counts everything Clear Log counts, but leaves the log
	exactly as the game wrote it: nothing is emptied and nothing is
	copied to the log backup. Tick it when other programs read the
	same log (a combat parser, a trigger tool). Each run remembers,
	in Skills_##_CharName.PLC in the data folder, where in the log
	it stopped, and the next run reads only the lines after that
	place. The place is stored together with the run's other files,
	so a crash never counts a line twice or skips one.

	If the game archived the log since the last run, once or more,
	the lines after the place in the archive and in each log
	archived after it are counted first. A log moved into the Logs
	folder, copied, or edited above the place goes on from it. If
	the log was replaced or emptied since the last run (by you or by
	another program), the run counts it from its beginning and says
	so.

	Clear Log and Keep Log exclude each other: ticking one unticks
	the other. Going from Keep Log to Clear Log counts the lines
	after the kept place, then empties the whole log into the
	backup. Unticking both keeps the place for later.

FOLLOW

	Follow (the button beside Generate, or Follow in the menu,
	Alt+W) keeps the sheet up to date while you play. Tabrinth watches the
	selected character's log and, half a second after the game
	writes, runs Generate on the new lines: the sheet changes in
	place, where you were reading it, and the list on the right,
	What Changed, shows each skill-up, level, zone, kill, death
	(with its killer), faction change and catch with the game's
	time, newest first, and the experience of each minute in one
	line once the minute is over. It keeps the last 300 lines.
	Double-click a death to see what led to it: the lines of the
	30 seconds before it that bear on it.

	Following never empties the log: it ticks Keep Log (in place of
	Clear Log, if that was ticked) and says so in the list. While
	it is on, the two log boxes cannot be changed; the other boxes
	and the comment count from the next run on.

	The first run after Follow is switched on reads whatever the log
	holds that was not counted yet. When that is more than 50
	events, the list shows one line that sums them up instead of
	replaying them all.

	When the game archives the log and starts a new one, the
	character stays listed, selected and followed; the next run
	counts the rest of the archived log, then the new one, each
	line once.

	The characters followed when Tabrinth closes are followed again
	at the next start, and What Changed says so ("Following ...
	again"). For a clean start, switch Follow off or untick them:
	what you untick is forgotten at once. Each line of What Changed
	about a character starts with its name.

	The Notifications menu raises a desktop notification (in the
	system tray) when a followed character gains a level, when a
	skill reaches its cap, or when a character dies; tick each one
	you want, as all are off at first. The tray icon's menu offers
	Show and Exit. The first run of a follow, over what the log
	held already, raises none.

	Generate, selecting another character, Set Directory, Delete and
	Exit switch Follow off (a character ticked in the Overview stays
	followed when another is selected); a run already going
	finishes first.
	If a run fails, Follow switches off and says why.

SKILLS AGAINST THEIR CAPS

	The Skills tab, beside What Changed (Ctrl+Tab and Ctrl+Shift+Tab
	turn the tabs), lists every skill you have
	raised with its value, its cap at your level, the highest your
	class can ever raise it (Max) and a bar: the bar is the value
	against that maximum, the black tick the cap at your level.
	Skills 20 or more under the cap are marked behind, those at the
	cap capped, those at the class maximum maxed. Sort them by how
	far behind they are or by name. Trade skills (Baking, Fishing,
	Tailoring, ...) follow apart under their own heading and are
	never behind; the game lets only one of them pass 200, so once
	one has, the others show 200 as their cap. While following, a
	skill-up moves its bar at once, and What Changed says when one
	reaches the cap ("Offense 65: capped for level 12").

	The class comes from your own /who line in the log (type /who
	in the game), which always wins; otherwise choose it in the
	Class list; otherwise Tabrinth takes it from a skill only one
	class learns. The caps are the game's own, a cap per class,
	skill and level up to 65, from the classic-era server
	emulator's copy of the game's skill cap table (EQMacEmu),
	checked against the Project 1999 Wiki. They are kept in
	data/skill-caps-classic.csv, which names its sources; a skill
	it has no figure for shows no cap rather than a guess. A
	character of today's game (a log named for its server, such as
	eqlog_Name_xegony.txt) or above level 65 gets no classic caps.

THE OVERVIEW

	The Overview tab, the last beside What Changed, shows every
	character of the game folder in one row: server, class, level,
	the zone last entered, when it last played, its play time in
	all and in the last 7 days (the time between the moments its
	files hold, skill-ups, zones, levels, deaths and each minute
	with experience, at most 20 minutes apart; all of it for a
	character first counted this week), kills, deaths, the skill raised
	most this week and whether it keeps or clears its log. Click a
	heading to sort by it, again to reverse. Double-click a row to
	select that character. It is read from the characters' own
	files when the tab is shown and after each run, never from the
	logs. A row whose file cannot be read shows what could be read;
	point at it to see which file failed.

	Tick Follow on as many rows as you like to follow those
	characters at once, each as Follow does for the selected one;
	Follow all playing ticks every character whose log the game
	wrote in the last 10 minutes. A
	character ticked here stays followed when you select another;
	untick it to stop.

SPOILER

	Spoiler adds hints to the skills: for trade skills, the items
	best practised on at the character's skill, and for some skills
	what they do, such as how much Bind Wound heals. The hints come
	from players' experience and may be inexact.

EXTRA COMMENTS

	The Extra Comments box holds your own notes on the character
	(bank, guild, quests). They appear in the sheet under its header
	and are not used otherwise. They are stored with the next
	Generate: selecting another character or leaving Tabrinth before
	that drops the edits. Double quotes cannot be stored and are
	refused.

CONVERTING DATA FILES OF OLDER VERSIONS

	Data files of versions before 1.2 have no comment record: add
	the line

		""

	under the first line. Data files of versions before 1.3 have no
	fish count: add ,0 to that second line, so that it reads

		"",0

THE SHEET BACKUP (Skills_##_CharName.BAK)

	Before every run, the data file as it was is added to the sheet
	backup, under a dashed line with the date and time. If a data
	file is ever damaged (by a hand edit gone wrong, say), copy the
	last good block from the backup and paste it over the data file.

VERY LARGE LOGS

	A log of many megabytes takes a while and the loading bar shows
	how far the run is. If a run fails on a huge log, split the log
	into smaller pieces with a text editor and generate them one
	after the other, oldest first, renaming each piece to the log's
	name in turn.

THE FISHERMAN LINE

	With Fishes and Clear Log (or Keep Log) ticked, the sheet ends
	with a line that rates the character as a fisherman and gives
	the number of fish caught so far. The count is kept in the data
	file.

KILLS

	With Kills and Clear Log (or Keep Log) ticked, every creature
	the character kills is counted in the kill file,
	Skills_##_CharName.KLL: the creature, how many times, and the
	character's level at the first kill. The sheet lists them in a
	kills section. Your pet's kills are not yours and are not
	counted.

DEATHS

	Kills also counts the character's deaths, in the death file
	Skills_##_CharName.DTH, with the killer's name. A fall, drowning
	and fire have rows of their own, "Falling", "Drowning" and
	"Burning"; other deaths without a named killer (damage over
	time, say) count as "General Death". It needs Clear Log or Keep
	Log too.

	For every death, Tabrinth also keeps what led to it: the lines
	of the 30 seconds before it that bear on it (damage taken and
	dealt, attacks that missed, spells), at most 40, with the
	game's time. The last 50 are kept in Skills_##_CharName.RCP;
	the Progress tab lists them (select one to read it), and
	tabrinth-cli deaths shows them. What Changed names the killer,
	and a double click on a death there shows its recap too.

EXPERIENCE AND THE NEXT LEVEL

	With Clear Log or Keep Log, every experience message counts for
	the level the character is on: the gains alone, in a group or a
	raid, the share of the level the game wrote (today's game
	writes it, older ones do not), and ability points. They are
	kept in Skills_##_CharName.EXP; the sheet does not show them.
	What Changed sums the experience of each minute of game time in
	one line, "+3.4% in the last minute (12 gains)".

	A session is an evening of play: from a login ("Welcome to
	EverQuest!") to the last line before the next login, or before
	more than an hour without a line (a game left running, a log
	switched off). With Clear Log or Keep Log each session's start,
	end, zones, levels gained and lost, experience, skill-ups,
	kills and deaths are kept in Skills_##_CharName.SES. While
	following, What Changed sums up the session when you camp, or
	at the next login when you did not. The Progress tab's
	Sessions box shows the current session and the last five;
	tabrinth-cli sessions lists them all.

	The Progress tab beside the sheet (and tabrinth-cli progress)
	shows the share of the level gained, the
	rate per hour played, the share to go and an estimate of the
	play time to the next level. The estimate assumes you go on at
	the pace of this level: the share still to go divided by the
	share gained per hour played on it. It is given once the level
	has 5 gains with a share and 10 minutes played; before that it
	says "not enough data yet". Where the game writes no shares, it
	is the average play time of the last 3 levels, less the time
	already played on this one. After a level lost, the level you
	return to goes on with its old figures, which already hold the
	whole level: its share shows as 100% at most, with a note that
	it counts the gains before the loss too, and nothing is
	estimated until the next level. The Experience view of Charts draws
	the rate per hour played on each level, and the share of each of
	the last levels gained over game time.

FACTION

	With Faction and Clear Log (or Keep Log) ticked, each faction
	message counts one up (better) or one down (worse) for its
	faction, in the faction file Skills_##_CharName.FCT. This is a
	count of the messages, not the game's real standing, which the
	game does not tell. A message that the standing did not change
	counts nothing.

TIME PER ZONE AND PER LEVEL

	With Time and Clear Log (or Keep Log) ticked, the time spent in
	each zone is added up in the zone time file Skills_##_CharName.ZON
	(zone, total seconds), and the time spent at each level in
	Skills_##_CharName.LVL. The sheet shows the time in each zone
	with the average over the zones, and the time on each level with
	its average and the total.

THE GAME'S MESSAGES THAT ARE READ

	Tabrinth reads the game's messages in the wordings below, when
	they stand right after the time stamp that starts a log line;
	the same words quoted in a chat line count for nothing. The
	names and numbers are examples.

	Skills, zones and logins:
		You have become better at Offense! (31)
		You have entered Highpass Hold.
		Welcome to EverQuest!
	  (Today's "You have entered an Arena (PvP) area." and the like
	  only tell of an area inside the zone: no zone change.)

	Levels, and your own /who line:
		You have gained a level! Welcome to level 12!
		You have gained 2 levels! Welcome to level 12!
		You LOST a level! You are now level 10!
		[12 Warrior] Thornwick (Barbarian)
	  (Several levels at once are one change for the time per
	  level. The level at each line is the newest of these; it is
	  the level the sheet, the progress, the caps and the feed use.
	  A run without Clear Log or Keep Log never moves the level the
	  next Keep Log run books the same lines to, and a character
	  counted for the first time keeps its experience, kills and
	  deaths waiting until a line shows its level: their first level
	  reads Unknown until then.)

	Kills and deaths:
		You have slain a large rat!
		You have been slain by an orc centurion!
		You died.
		You have fallen to your death!
		You have choked to death, unable to breathe!
		You have burned to death!
		You have been slain by an unseen hand!  (row "Unseen Hand")

	Faction, each after "Your faction standing with Miners":
		got better.
		got worse.
		has become better.
		has become worse.
		has been adjusted by 25.  (or by -25.)
		could not possibly get any better.
		could not possibly get any worse.
		did not change.

	Fish:
		You caught a fish!
		You caught Tattered Cloth Sandal!
		You caught something...
		You caught, something...

	Experience and ability points:
		You gain experience! (1.239%)
		You gain party experience! (8.995%)
		You gained raid experience! (0.076%)
		You gain experience!!
		You gain party experience!!
		You gained raid experience!
		You gain experience (with a bonus)!!
		You gain party experience (with a bonus)! (0.112%)
		You gained raid experience (with a bonus)!
		You have gained (40838) raid experience! (0.076%)
		You have gained an ability point!  You now have 5 ability points.
		You have gained 2 ability point(s)!  You now have 39 ability point(s).
	  (Older games write no share of the level; servers that show
	  the amount write it in brackets.)

	A double quote in a name from the log (a creature, a zone, a
	skill, a faction) is stored as an apostrophe, because the data
	files cannot hold it.

THE OPTIONS FILE (Skills_##_CharName.CFG)

	The seven boxes are kept per character in the options file,
	which changes at every click on a box (Keep Log is its seventh
	line; a file of six lines, as older versions wrote, has it
	unticked). Selecting a character shows its
	own boxes; the settings file keeps only the game directory.

CHARTS AND EXPORT

	Every run with Clear Log adds what it read to the character's
	history, Skills_##_CharName.HST: each skill-up, level gained or
	lost, death and zone entered, with the game's time. Charts in
	the menu draws the selected character's progress four ways:
	skills over time (tick the skills to draw; the five raised most
	often are ticked at first), level over time with the hours spent
	on each level, the hours spent per zone, and kills and deaths.
	Time axis draws the skills, level and experience lines over
	the calendar or over the hours played; the hours played are the
	sessions' (a silence of over an hour ends one), so that the days
	the character was not played take no room.
	Save as PNG and Save as SVG keep the view shown as a picture.
	Until a run with Clear Log has kept some history, the charts show
	what the tables hold. Export in the menu writes everything known
	of the character for spreadsheets and other tools, as one JSON
	file or as a folder of CSV tables, the experience per level and
	the death recaps included. Save Character Page in the Export menu
	writes one web page of the character to share: it holds everything
	it shows, so it can be mailed, attached or put on a web site as it
	is, and opens in any browser.

THE DATA FOLDER

	All of Tabrinth's files for the characters live in the folder
	Tabrinth under the game's installation directory; Set Directory
	creates it. Files named Skills_##_charname.* that an older
	version left in the game directory itself can be moved into the
	data folder by hand, and are used from there.

A WARNING ON TIME

	Time is measured from the stamps of the log lines between
	logins. For a character in a guild the guild's messages make the
	log look busy while the character is offline, and the measured
	time goes wrong unless you generate the sheet every time you log
	out of the game.

NOTES

	Version 1.4 repaired the faction count: when the game says a
	standing could not possibly get any better (or worse), the count
	is set to its top, 1000 (or its bottom, -1000), instead of
	adding one more. The loading bar moves with the part of the log
	read so far; it reaches its end when the whole log is read, just
	before the sheet is written.

	A run that fails (an unreadable file, a damaged data file) says
	what failed and where; it changes no file and leaves the log as
	it was.

ERRORS, COMMENTS AND THANKS

	Please report errors, and send comments and wishes, through the
	project's issue tracker: a short log that shows the problem
	helps most. Many thanks to the players who sent logs, sheets and
	skill hints, and to everyone who tried the early versions.

WHAT'S NEW

	1.4	The data folder Tabrinth for all character files; the six
		boxes kept per character; the loading bar; faction count
		repaired; time per level.
	1.3	Time per zone; the fish count and the fisherman line.
	1.2	Kills, deaths and faction; the Extra Comments box; the sheet
		backup.
	1.1	Spoiler hints for trade skills and skill effects; Clear Log
		with the log backup; server names.
	1.0	First version: the skill sheet from the log.
)help";

} // namespace

// The pointer stays valid until the program ends and must not be freed or written through.
const char* HelpText() {
    // Initialising a function-local static runs once, and C++ makes that first run safe when
    // several threads call at the same time. Later calls skip the lambda entirely.
    static const std::string withCrLf = [] {
        std::string text;
        // The loop ends at the literal's terminating NUL, so the copy holds every character of
        // kHelp and nothing after it.
        for (const char* c = kHelp; *c; ++c) {
            // Each line feed gets a carriage return in front of it. For example, "GETTING
            // STARTED\n\n" becomes "GETTING STARTED\r\n\r\n". Any other character, tab included,
            // is copied unchanged.
            if (*c == '\n')
                text += '\r';
            text += *c;
        }
        // The copy ends up one character longer than kHelp for each line feed in it.
        return text;
    }();
    // c_str points into the static string, which is never changed after it is built, so the text
    // is the same on every call.
    return withCrLf.c_str();
}

} // namespace tabrinth
