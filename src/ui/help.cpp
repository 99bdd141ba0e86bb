// Help for an operator who has never used the program. The texts are plain
// 80-column pages; the on-screen help is a box of short key summaries.
#include "ui/help.h"

#include <algorithm>
#include <vector>

#include "core/basic.h"
#include "core/station.h"
#include "map/symbols.h"

namespace trov {

namespace {

// Shows the help in two forms: full-screen topic pages, and a small box of key summaries drawn
// over the current screen. ShowHelp finds a topic by its letter and draws its first page;
// DrawHelpPage notes the letter and page in st.ui, and TurnHelpPage later reads them back to move
// within the topic. The box keeps its own position in HelpStep, which StartOnScreenHelp has to set
// before StepOnScreenHelp moves it. The symbol chart is drawn elsewhere and is only entered here
// under its letter.
struct HelpTopic {
  // The key FindTopic searches for, compared exactly, so a lower-case letter finds nothing. It
  // must differ between topics, because the first match wins, and it must not be S, which ShowHelp
  // handles before the search.
  char letter;
  // Printed after the 11 characters of the heading's prefix in a field of 78, so a title longer
  // than 67 characters would be cut.
  const char* title;
  // A topic needs at least one page: ShowHelp draws page 0 without looking at the count, and the
  // clamp in TurnHelpPage needs an upper limit that is not below zero.
  std::vector<std::vector<const char*>> pages;  // up to kPageRows lines each
};

// Row 1 holds the framed title and row 2 stays empty between it and the text.
constexpr int kFirstRow = 3;
// DrawHelpPage draws whatever lines a page has, so the texts themselves must keep to this number.
// A 21st line would land on row 23 and be overwritten by the foot. The first page of topic H has
// exactly 19 lines, so a new line there needs another page.
constexpr int kPageRows = 19;  // rows 3..21; row 23 tells how to go on

const std::vector<HelpTopic>& Topics() {
  static const std::vector<HelpTopic> kTopics = {
      {'H',
       "KEYS ON THE MAP AND THE LISTS",
       {{
            " One key does one thing; upper or lower case is the same.  The keys that open",
            " a menu show it on the bottom row: press one of its capital letters, or Enter",
            " to leave it (a menu closes by itself after 15 seconds).",
            "",
            "  L  LATEST list: every station heard, with its beacon text ( >  full width)",
            "  P  POSITIONS list: every station with a position     A  ALL beacon texts",
            "  H  HEARD LOG: stations heard per hour     D  DIGIPEATERS (or delete hooked)",
            "  R  MAIL: messages between other stations  V  VIEW every raw packet",
            "  S  SEND a message      T  send waiting messages now    E / K  purge / kill",
            "  B  BEACON text (your status line)       U  UNPROTO path (the digipeaters)",
            "  X  transmit EVERYTHING now             G  go to the tracked (or own) station",
            "  N  next WEATHER station                J  show just one symbol  # *  marked",
            "  +  -  step to the next / previous station, the cursor parks on it",
            "  Enter  on the map: HOOK the station nearest the cursor (Enter again: let go)",
            "         on a list: commands for the station under the round marker",
            "  SPACE  the whole map again, every station     Q  QUIT (saves a backup)",
            "",
            "  C  CONTROLS   O  OPERATIONS   F  FILE   M  MAP   W  WEATHER   I  INPUT",
            "  ?  or F1  these HELPs        Alt-S  SETUP          Tab  redraw the panel",
        },
        {
            " Moving about the map:",
            "  Arrow keys      move the cursor a little (5 steps); 8 4 6 2 move it 20 steps",
            "  PgUp / PgDn     range twice / half as large, centred on the cursor",
            "  Ctrl-PgUp/PgDn  range 8 times / an eighth, centred on the cursor",
            "  Home            centre the map on the cursor        End  the start-up view",
            "  1 3 5 7 9       recall a view kept with MAP CMDS, SaveMap",
            "  F3 / F4         show borders of smaller / larger maps    F9  fit all stations",
            "  Insert          put the hooked station (or your own, at the first start)",
            "                  where the cursor is",
            "  Mouse           click: cursor there; double click: hook the nearest station;",
            "                  the wheel changes the range as PgUp / PgDn do",
            "",
            " On the LATEST and POSITIONS lists Up and Down move the round marker, PgUp and",
            " PgDn turn the pages, Home goes back to the first page.  Enter on a row gives",
            " the station commands: Alarm, Change, Delete, Kill, Move, QuitXmit, Show,",
            " Track, Uplink, #Mark (POSITIONS) or Show, All beacons, Create posit, Delete",
            " (LATEST).",
            "",
            " Ctrl-N turns NETCON on and off: while it is on you send ALL positions.",
        }}},
      {'M',
       "THE MENUS, LETTER BY LETTER",
       {{
            " C CONTROLS: D dead reckoning, F position filter, H HF band, G logging to",
            "   the LOGS folder, O other packets or beacons only, U uplinks, V VHF band,",
            "   X transmitter on/off, W Morse echo of new beacon texts.",
            " O OPERATIONS: B beam heading, C talk to the TNC (terminal), P ping,",
            "   Q query the other stations, R replay a track, U the unproto path.",
            " F FILE: A append or L load a backup, D command shell, O order the lists",
            "   by time, R replay a file, S save a backup, Z zero the station memory.",
            " I INPUT POSITION: A add an object at the cursor, E enter a latitude and",
            "   longitude, F fix your own latitude and longitude.",
            " M MAP CMDS: A the other map, B map borders, C CAP search grid, F features",
            "   (roads, water, labels ...), G grid squares, R range rings, S keep the view",
            "   under a number (recall it with that number key).",
            " W WX: E enter a weather report, G / L weather-service sites and data,",
            "   Q ask the weather stations to report, S show sites (not yet there).",
            " Alt-S SETUP: B beeps, F old or today's forms, G GPS options, I initialize the",
            "   TNC again, P position rates, S SAVE the configuration, V screen saver, W set",
            "   the alias to WIDE, Z time zone (hours from UTC, -5 = EST).",
            " F1 or ? HELPs: A AEA commands, D digipeaters, H keys, I the screen, M this",
            "   page, N new user, O on-screen help, S the symbols (PgDn the alternate ones).",
        }}},
      {'I',
       "WHAT THE SCREEN SHOWS",
       {{
            " Top left: the cursor's range in miles, latitude and longitude, and bearing",
            " and distance from your station.  Top right: the time and the ToGo box that",
            " counts down to your next transmission; \"Sending to TNC\" when one goes out.",
            "",
            " Row 25 shows every packet as it arrives with a label: Pos: position,",
            " BCN: beacon text, Msg: message, Hrd: heard only, and others.",
            "",
            " Row 24 is the control panel.  A word in CAPITALS is on, in small letters off:",
            "   TNC or WX GPS DF  the instruments       XMT  the transmitter",
            "   UP  uplinks       DR  dead reckoning    LOG  logging of beacons and tracks",
            "   filter / FLTR  the position filter on / off",
            "   BCNS / othr  beacons only / other packets too     CW  the Morse echo",
            "   HF / VHF  the band, then the unproto path (the digipeaters used)",
            " Row 23 (Tab) is the setup line: beeps, DGPS, screen saver, the position",
            " rates and your TNC alias.",
            "",
            " Colours of the stations: a fresh report is bright, an old one dims; a green",
            " own symbol means your alias is WIDE.  The stations go on being received",
            " except while a blue-boxed prompt waits for you.",
        }}},
      {'N',
       "NEW USER: THE FIRST HOUR",
       {{
            " 1. The first start asks a few questions (your call, the TNC, the instrument).",
            "    Then the map comes up and asks you to put your station: move the cursor to",
            "    your place (arrows, or click there with the mouse; PgUp / PgDn change the",
            "    range) and press Insert.  Save with Alt-S then S so it is kept.",
            "",
            " 2. Connecting the TNC.  Start TROV with --com1 naming the link:",
            "      --com1 /dev/ttyUSB0      a TNC on a serial port (9600 baud unless the",
            "                               configuration says otherwise)",
            "      --com1 tcp:HOST:PORT     a text TNC reached over the network",
            "      --com1 kiss:/dev/ttyUSB0 a KISS TNC on a serial port",
            "      --com1 kiss-tcp:HOST:PORT  a KISS TNC over the network (software modems)",
            "      --com1 sim:FILE          the simulated TNC, replaying FILE (./run demo)",
            "    Network feeds of packets are named the same way (see the README).",
            "    O, C, then T talks to the TNC directly; Esc comes back to the station.",
            "",
            " 3. Your beacon: B, type the text, Enter.  It goes out every few minutes,",
            "    faster at first.  X sends everything at once.",
        },
        {
            " 4. Adding an object (a place, an event): move the cursor there, press I then",
            "    A, and answer the questions (name, symbol, course, speed, comment).  TROV",
            "    sends the object as if it were a station.  To move one later: hook it",
            "    with Enter, move the cursor, press Insert.",
            "",
            " 5. Sending a message: S, the call it goes to, then the text.  It is sent",
            "    again until the other station acknowledges it.  T sends waiting",
            "    messages now; received messages appear on the map screen.",
            "",
            " 6. Finding stations: L and P list them; Up / Down and Enter pick one; + and -",
            "    step through them on the map; G goes to the one you track.",
            "",
            " 7. Where the files go: everything lives in the data directory (--dir, or else",
            "    ~/.local/share/trov): CFIG504.TRV the configuration, MAPLIST.TRV and",
            "    MAPS the maps, BAKS the backups (BACKUP.BK is written at quit), HSTS the",
            "    track histories, LOGS the beacon logs, RESTORE.TNC the TNC commands",
            "    replayed when you quit.",
            "",
            " 8. Q quits: it asks first, leaves the TNC beaconing, and saves a backup.",
        },
        {
            " 9. An instrument (GPS or LORAN, weather station, DF unit) goes on COM2:,",
            "    answered at the first start; start TROV with --com2 naming it:",
            "      --com2 /dev/ttyUSB1      on a serial port (NMEA at 4800 baud for a GPS)",
            "      --com2 gpsd:HOST[:PORT]  a receiver served by gpsd (port 2947 by default)",
            "    Your position then follows the instrument, and Alt-S then P sets how",
            "    often the screen is refreshed and the position is sent.",
            "",
            "10. Trying it without a radio: ./run demo starts the station on the demo data",
            "    with the simulated TNC, so every screen here has stations to show.",
        }}},
      {'A',
       "AEA AND TAPR-2 TNC COMMANDS",
       {{
            " TROV sets up the TNC itself at every start (and with Alt-S then I).  The two",
            " command sets do the same jobs:",
            "",
            "   job                               AEA PK-232       TAPR-2 style and KAM",
            "   monitor every packet              MON 1            MON ON",
            "   no screen length limit            ACRD 0           SCR 0",
            "   no line feeds sent                ALFP off         LFadd off",
            "   no line feeds received            ALFD off         AUTOLF off",
            "   no time stamps, no header line    MSTamp off, HEA off (both)",
            "   then for both: Echo off, FLow off, PACLen 128, MRPT ON, DIGi on, B E 0,",
            "   UN TROV via (the unproto path), MYCALL (your call), and at the end conv",
            "",
            " On HF also MAX 1, AX25 off, TXD 50 and the alias ECHO; on VHF the alias RELAY.",
            " RESTORE.TNC in the data directory hands the TNC back to you when TROV quits:",
            " every line after the first is sent to it as a command (the first line is a",
            " note and is never sent).  A new data directory gets one with the TNC-2",
            " factory values of the settings above; edit it to your TNC's own.",
        }}},
      {'D',
       "DIGIPEATERS AND THE UNPROTO PATH",
       {{
            " Every packet TROV sends goes to TROV via the unproto path: the calls or",
            " aliases of the digipeaters that repeat it, separated by commas, at most 8.",
            "",
            "   RELAY              the nearest station with the alias RELAY repeats it",
            "   RELAY,WIDE         then a well placed WIDE digipeater once more",
            "   WIDE,WIDE          two wide hops: reaches far, loads the network",
            "   K3ABC-1            one station by its call",
            "",
            " Use the shortest path that reaches the stations you want: every extra hop",
            " is heard by everyone around it.  U shows the path help and lets you change",
            " the path; the path in use stands at the right of the control panel.",
            "",
            " D lists the digipeaters heard: the stations that repeated packets for others.",
            " Alt-S then W sets your own alias to WIDE for this session: only when the",
            " network's operators agree.",
        }}},
  };
  return kTopics;
}

// Hands out a pointer into the static table, so the caller owns nothing and must not free it. A
// null result means the letter has no pages here, and both callers test for it before drawing.
const HelpTopic* FindTopic(char letter) {
  for (const auto& t : Topics())
    if (t.letter == letter) return &t;
  return nullptr;
}

// Page counts from 0 and is used as an index without a check. ShowHelp passes 0 and TurnHelpPage a
// clamped value; a new caller has to keep it below the topic's page count.
void DrawHelpPage(Station& st, const HelpTopic& t, int page) {
  const int pages = static_cast<int>(t.pages.size());
  // Pages differ in length, so without clearing, the last lines of a longer page would stay
  // visible below a shorter one.
  st.scr().Clear();
  // TurnHelpPage acts only while this name stands, so it has to be set for the paging keys to work
  // on the page drawn here.
  st.ui.CurrentScreen = "HELP";
  // The topic and page are remembered for TurnHelpPage, which is given only a step and has to work
  // out the rest from these two values.
  st.ui.HelpTopic = t.letter;
  st.ui.HelpPage = page;
  st.At(1, 2, PadCut(std::string("TROV HELP: ") + t.title, 78));
  st.RowFrame(1, 1, 11);
  int row = kFirstRow;
  // An empty string still takes a row, which is how the texts make their blank lines. Anything
  // past column 80 is cut.
  for (const char* line : t.pages[static_cast<size_t>(page)]) st.At(row++, 1, Left(line, 80));
  // The page number is shown counting from 1, so index 0 of a two-page topic reads Page 1 of 2.
  std::string foot = " Page " + std::to_string(page + 1) + " of " + std::to_string(pages) + ".  ";
  // Left out for a single page, where the keys would just draw the same page again.
  if (pages > 1) foot += "PgDn / PgUp turn the pages.  ";
  foot += "SPACE: the map.  F1: the HELPs menu.";
  // With one-digit numbers the full foot is 15 + 29 + 36 = 80 characters and fills the row
  // exactly. A longer wording, or a topic with ten pages, would lose characters at the end.
  st.At(23, 1, PadCut(foot, 80));
  st.RowFrame(23, 23, 14);
}

// The 42 summaries of the on-screen help, 16 characters each, three at a time.
constexpr int kSummaries = 42;
// The order is the order of display. The first three entries explain the box itself, so they must
// stay in front to be seen when it opens. An entry too many does not compile, but one too few
// leaves a null pointer at the end, so kSummaries has to change together with the list.
const char* const kSummary[kSummaries] = {
    "ON-SCREEN HELP", "Up/Down: more", "other key: off", "Arrows: cursor", "8462: big steps",
    "PgUp/Dn: range", "^PgUp/Dn: x8", "Home: recentre", "End: start view", "Enter: hook stn",
    "Ins: put hooked", "+/-: next/prev", "L: LATEST list", "P: POSITIONS", "A: ALL beacons",
    "H: HEARD log", "D: DIGIs/delete", "G: go tracked", "N: next WX stn", "S: send message",
    "R: others' mail", "E/K: msg purge", "T: msgs now", "X: send all now", "B: beacon text",
    "U: unproto path", "I: obj/position", "J: one symbol", "#,*: marked", "SPACE: full map",
    "1-9 odd: views", "M: map commands", "C: controls", "O: operations", "F: file cmds",
    "W: weather cmds", "Alt-S: setup", "Tab: panel", "V: raw packets", "^N: NETCON",
    "F1 or ?: HELPs", "Q: quit TROV",
};

// Draws over the current screen without clearing it or changing CurrentScreen, so the operator can
// go on working with the box in view.
void DrawOnScreenHelp(Station& st) {
  const float rh = st.RowHeight();
  // Must be at least 1, since entry n is read at index n - 1. StartOnScreenHelp sets 1 and
  // StepOnScreenHelp never goes below it.
  const int first = st.ui.HelpStep;
  for (int i = 0; i < 3; ++i) {
    const int n = first + i;  // 1-based
    // Padding to the full 16 columns wipes what a longer summary left on the row in the step
    // before. Past the last summary the row is blanked instead of reading beyond the array.
    st.At(6 + i, 1, PadCut(n <= kSummaries ? kSummary[n - 1] : "", 16));
  }
  // Encloses rows 6 to 8 and the 16 text columns: at 8 pixels each they end at pixel 127.
  st.Frame(0, 5 * rh, 127, 8 * rh, 11);
}

}  // namespace

std::vector<std::vector<std::string>> HelpPages() {
  std::vector<std::vector<std::string>> pages;
  for (const auto& t : Topics())
    for (const auto& page : t.pages) pages.emplace_back(page.begin(), page.end());
  return pages;
}

int HelpPageRows() { return kPageRows; }

bool ShowHelp(Station& st, char letter) {
  if (letter == 'S') {
    SymbolChart(st);
    st.ui.HelpTopic = 'S';
    st.ui.HelpPage = 0;
    return true;
  }
  const HelpTopic* t = FindTopic(letter);
  if (!t) return false;
  DrawHelpPage(st, *t, 0);
  return true;
}

bool TurnHelpPage(Station& st, int delta) {
  if (st.ui.CurrentScreen != "HELP") return false;
  if (st.ui.HelpTopic == 'S') {
    // the symbols, then the alternate table's
    st.ui.HelpPage = std::clamp(st.ui.HelpPage + delta, 0, 1);
    TableChart(st, st.ui.HelpPage == 0 ? '/' : '\\');
    return true;
  }
  const HelpTopic* t = FindTopic(st.ui.HelpTopic);
  if (!t) return false;
  const int pages = static_cast<int>(t->pages.size());
  DrawHelpPage(st, *t, std::clamp(st.ui.HelpPage + delta, 0, pages - 1));
  return true;
}

void StartOnScreenHelp(Station& st) {
  // Starts at the first summary each time the box is opened, wherever it was left before.
  st.ui.HelpStep = 1;
  DrawOnScreenHelp(st);
}

// Delta counts summaries, not boxes, so 3 moves on by one full box. From step 1 it takes 13 such
// moves to reach 40, which shows summaries 40, 41 and 42; one more gives 43 and is held at 40, and
// going back from 1 stays at 1.
void StepOnScreenHelp(Station& st, int delta) {
  // steps 1, 4, ... 40: the last shows the last three summaries
  st.ui.HelpStep = std::clamp(st.ui.HelpStep + delta, 1, kSummaries - 2);
  DrawOnScreenHelp(st);
}

}  // namespace trov
