// The window program's command line, read before Qt starts.
#include "gui/ProgramArguments.h"

#include <algorithm>
#include <cctype>

#include "generated/LorvaneVersion.h"

namespace {
// Qt's own options that take a value (as "-name VALUE" or "-name=VALUE").
const std::vector<std::string> kQtValueOptions = {"platform",      "platformpluginpath",
                                                  "platformtheme", "plugin",
                                                  "qmljsdebugger", "qwindowgeometry",
                                                  "geometry",      "qwindowicon",
                                                  "icon",          "qwindowtitle",
                                                  "title",         "session",
                                                  "display",       "name",
                                                  "style",         "stylesheet"};
// Qt's own switches without a value.
const std::vector<std::string> kQtSwitches = {"reverse", "widgetcount", "nograb",
                                              "dograb",  "sync",        "testability"};

// The comparison is exact, case included.
bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 can have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The option's name without its dashes and without "=VALUE".
std::string Bare(const std::string& a) {
    // Drops one or two dashes, then cuts at the first equals sign: "--style=fusion" becomes
    // "style=fusion" and then "style". Without an equals sign, find returns npos and the whole
    // name stays. The argument must not be empty.
    std::string bare = a.substr(a.compare(0, 2, "--") == 0 ? 2 : 1);
    return bare.substr(0, bare.find('='));
}
}  // namespace

// The options and exit statuses named here are decided in CheckProgramArguments, so a change there
// needs one here.
std::string ProgramUsage() {
    return "usage: lorvane-dictation [OPTION...] [FILE]\n"
           "Opens the Lorvane Dictation window: the exercise browser and the notation view,\n"
           "with FILE (an exercise .lvq or a saved exercise state .lvz) open when given.\n"
           "Options:\n"
           "  -h, --help                show this help and exit\n"
           "  --version                 show the version and exit\n"
           "  --no-splash               start without the start-up picture\n"
           "  --quit-after-first-paint  print the moment the opened exercise is first drawn\n"
           "                            and quit (for measuring the start)\n"
           "Qt's own options (-platform NAME, -display DISPLAY, -style NAME ...) are passed\n"
           "on to Qt.\n"
           "Environment: LORVANE_SOUNDFONT names the General MIDI soundfont (.sf2) of the\n"
           "built-in synthesizer; without it the largest one installed is used.\n"
           "Exit status: 0 the window was closed; 2 an unknown option.\n";
}

// Arguments are taken in order and the first one that settles the matter ends the reading:
// "--help" before an unknown option gives the usage with status 0, while after one it is not
// reached and the status is 2. An empty list, or one with only the program's name, gives the
// default answer, which is to run.
CArgumentAnswer CheckProgramArguments(const std::vector<std::string>& arguments) {
    CArgumentAnswer answer;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a.size() < 2 || a[0] != '-') continue;  // a file (or "-")
        if (a == "--help" || a == "-h") {
            // The values follow the order of the struct's members: run, exit status, standard
            // output, standard error.
            return {false, 0, ProgramUsage(), {}};
        }
        if (a == "--version") {
            return {false, 0, std::string("lorvane-dictation ") + LORVANE_VERSION + "\n", {}};
        }
        // With the dashes gone, one dash and two count the same for the names compared below.
        const std::string bare = Bare(a);
        // The switches of another program starting this one, in any case, and our own.
        const std::string lower = Lower(bare);
        // The first three names match in any case. "--quit-after-first-paint" must be written
        // exactly so, and Qt's switches must match in case.
        if (lower == "embedding" || lower == "automation" || lower == "no-splash" ||
            a == "--quit-after-first-paint" || Contains(kQtSwitches, bare))
            continue;
        if (Contains(kQtValueOptions, bare)) {
            // For "-platform offscreen" the index moves onto "offscreen", and the loop then steps
            // past it. A value that itself begins with a dash is therefore not taken for an
            // option. When the value is missing at the end of the list, the loop simply ends.
            if (a.find('=') == std::string::npos) ++i;  // the value follows
            continue;
        }
        return {false,
                2,
                {},
                "lorvane-dictation: unknown option '" + a +
                    "'\nTry 'lorvane-dictation --help' for more information.\n"};
    }
    return answer;
}
