/*
 * Turns the program's arguments into a CommandLine, testing each word in a fixed order: our exact
 * switches, the -boot and -start substrings, Qt's switches, then the switches that take the next
 * word as their value. Qt's switches have no effect here, except that -platform's value is kept.
 * An unknown word starting with "--" fails the whole parse, while any other unknown word is
 * collected in Ignored. UsageText is the matching help text.
 */
#include "qt/CommandLine.h"

#include <array>
#include <string_view>

#include "common/IntegerConversion.h"
#include "common/Text.h"

namespace vocatra {
namespace {

// Switches QGuiApplication and QApplication take out of the arguments themselves.
constexpr std::array<std::string_view, 12> kQtSwitchesWithValue = {
    "-platform",        "-platformpluginpath", "-platformtheme", "-plugin",
    "-qwindowgeometry", "-qwindowicon",        "-qwindowtitle",  "-session",
    "-display",         "-geometry",           "-style",         "-stylesheet"};
// The pages a user reaches: Equalizer, Effects, Microphone, Virtual 7.1.
constexpr std::int32_t kLastPage = 4;
// Qt's switches that take no value; they are skipped on their own.
constexpr std::array<std::string_view, 5> kQtSwitches = {"-reverse", "-widgetcount", "-nograb",
                                                         "-dograb", "-sync"};

// Matches a switch exactly or with one extra leading dash: "--style" matches "-style", but
// "---style" and "style" do not.
bool OneOf(std::string_view argument, auto const& list) {
    for (std::string_view entry : list) {
        // Qt also accepts its switches with two dashes.
        if (argument == entry || (argument.size() == entry.size() + 1 && argument[0] == '-' &&
                                  argument.substr(1) == entry)) {
            return true;
        }
    }
    return false;
}

// Takes the argument's bytes in the local 8-bit encoding rather than as UTF-8.
QString Local(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

}  // namespace

std::string UsageText() {
    return "Usage: vocatra [options]\n"
           "Control panel for the Vocatra USB audio chips.\n"
           "\n"
           "  --demo               run with a virtual chip and driver instead of the real ones\n"
           "  --trace FILE         append every exchange with the chip and the driver to FILE\n"
           "  --quit               ask the running Vocatra to close, saving its settings\n"
           "  --probe              exit 0 when a supported chip is plugged in, 1 when none is,\n"
           "                       2 when one is but this user may not open it (no udev rule)\n"
           "  --screenshot FILE    render the window to a PNG file without showing it, then end\n"
           "  --page N             the page --screenshot renders (1 to 4, default 1)\n"
           "  -boot                start hidden in the notification area (minimised without one)\n"
           "  --verbose            write diagnostic lines to standard error\n"
           "  --help               show this text\n"
           "  --version            show the version\n"
           "\n"
           "vocatra ctl [--json] status | get KEY | set KEY VALUE | toggle KEY | watch, and\n"
           "vocatra ctl profile save|load FILE, read and set the running panel's controls from\n"
           "scripts and shortcuts ('vocatra ctl --help').\n";
}

Result<CommandLine> ParseCommandLine(int argc, char** argv) {
    CommandLine options;
    // Starts at 1, so the program's own path is never tested and a path holding "-boot" cannot set
    // Boot.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--demo") {
            options.Demo = true;
        } else if (argument == "--help" || argument == "-h") {
            options.Help = true;
        } else if (argument == "--version") {
            options.Version = true;
        } else if (argument == "--quit") {
            options.Quit = true;
        } else if (argument == "--probe") {
            options.Probe = true;
        } else if (argument == "--verbose") {
            options.Verbose = true;
        } else if (argument.find("-boot") != std::string_view::npos) {
            // A plain substring test, as autostart entries have always passed it.
            options.Boot = true;
        } else if (argument.find("-start") != std::string_view::npos) {
            // Belongs to the simple-mode dialog, which the main window never shows.
        } else if (OneOf(argument, kQtSwitches)) {
        } else if (argument == "--trace" || argument == "--screenshot" || argument == "--page" ||
                   OneOf(argument, kQtSwitchesWithValue)) {
            // A value switch given as the last word has nothing to take, so the parse fails rather
            // than reading past argv.
            if (i + 1 >= argc) {
                return Error{u"The option " + Utf8ToUtf16(argument) + u" needs a value"};
            }
            // The next word is taken as the value even when it starts with a dash, and the loop
            // then skips it: "--trace --demo" traces to a file named "--demo".
            const std::string_view value = argv[++i];
            if (argument == "--trace") {
                options.Trace = Local(value);
            } else if (argument == "--screenshot") {
                options.Screenshot = Local(value);
            } else if (argument == "--page") {
                Result<std::int32_t> page = StrictToInt(Utf8ToUtf16(value));
                // Rejects text that StrictToInt refuses and any number outside 1 to kLastPage: "0"
                // and "5" fail, while "3" sets Page to 3.
                if (!page || *page < 1 || *page > kLastPage) {
                    return Error{u"'" + Utf8ToUtf16(value) + u"' is not a page number from 1 to 4"};
                }
                options.Page = *page;
            } else if (argument.ends_with("-platform")) {
                options.Platform = Local(value);
            }
        } else if (argument.starts_with("--")) {
            // Only "--" words reach this refusal; a single-dash word such as "-foo" is collected
            // as ignored instead.
            return Error{u"Unknown option '" + Utf8ToUtf16(argument) + u"'"};
        } else {
            // Words that are not ours have no effect, as autostart entries of other programs'
            // habits ("-BOOT", "-serviceboot") expect; the "--" options are ours to refuse.
            options.Ignored.emplace_back(argument);
        }
    }
    return options;
}

}  // namespace vocatra
