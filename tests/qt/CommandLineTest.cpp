/*
 * Feeds argument lists through ParseCommandLine with a fixed program path as argv[0]. It checks
 * where the boot switch is looked for, that the program's own and Qt's switches are taken, that
 * unknown words are ignored, and the messages given for refused switches.
 */
#include "qt/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Text.h"

namespace vocatra {
namespace {

Result<CommandLine> Parse(std::vector<std::string> arguments) {
    // The program path itself holds "-boot", so a Boot taken from argv[0] would show at once.
    arguments.insert(arguments.begin(), "/opt/setup-boot/vocatra");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        // argv points into the strings of arguments. That by-value parameter lives until the parse
        // returns, so the pointers stay valid.
        argv.push_back(argument.data());
    }
    return ParseCommandLine(int(argv.size()), argv.data());
}

TEST(CommandLine, BootIsLookedForInTheArgumentsOnly) {
    EXPECT_FALSE(Parse({})->Boot) << "the program's own path holds \"-boot\"";
    EXPECT_TRUE(Parse({"-boot"})->Boot);
    // Any argument containing "-boot" counts, so "x-boot" sets Boot, but a trace file's value does
    // not.
    EXPECT_TRUE(Parse({"--demo", "x-boot"})->Boot);
    EXPECT_FALSE(Parse({"-start"})->Boot);
    EXPECT_FALSE(Parse({"--trace", "my-boot.log"})->Boot) << "a switch's value is not a switch";
}

TEST(CommandLine, TakesItsOwnAndQtsSwitchesAndRefusesOthers) {
    const Result<CommandLine> all =
        Parse({"--demo", "--trace", "t.log", "-platform", "offscreen", "--style", "fusion",
               "-reverse", "--screenshot", "p.png", "--page", "3", "--verbose"});
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->Demo);
    EXPECT_TRUE(all->Verbose);
    EXPECT_EQ(all->Platform, QStringLiteral("offscreen"));
    EXPECT_EQ(all->Trace, QStringLiteral("t.log"));
    EXPECT_EQ(all->Screenshot, QStringLiteral("p.png"));
    EXPECT_EQ(all->Page, 3);

    const struct {
        std::vector<std::string> Arguments;
        std::u16string Message;
    } refused[] = {
        {{"--bogus"}, u"Unknown option '--bogus'"},
        {{"--screenshot"}, u"The option --screenshot needs a value"},
        {{"--page", "0"}, u"'0' is not a page number from 1 to 4"},
        {{"--page", "5"}, u"'5' is not a page number from 1 to 4"},
    };
    // Words that are not options have no effect; "-boot" is looked for case-sensitively.
    for (const std::string word : {"-serviceboot", "-BOOT", "extra"}) {
        // A non-option word parses fine and is listed in Ignored. "-serviceboot" lacks "-boot",
        // and "-BOOT" differs in case.
        const Result<CommandLine> parsed = Parse({"--demo", word});
        ASSERT_TRUE(parsed) << word;
        EXPECT_FALSE(parsed->Boot) << word;
        EXPECT_EQ(parsed->Ignored, std::vector<std::string>{word});
    }
    for (const auto& c : refused) {
        // Each refused case fails with exactly its message; pages must be 1 to 4.
        const Result<CommandLine> parsed = Parse(c.Arguments);
        ASSERT_FALSE(parsed) << Utf16ToUtf8(c.Message);
        EXPECT_EQ(parsed.error().message, c.Message);
    }
}

}  // namespace
}  // namespace vocatra
