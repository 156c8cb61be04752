#include "qt/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Diagnostics.h"
#include "common/Text.h"

namespace vocatra {
namespace {

Result<CommandLine> Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "/opt/setup-boot/vocatra");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    return ParseCommandLine(int(argv.size()), argv.data());
}

TEST(CommandLine, BootIsLookedForInTheArgumentsOnly) {
    EXPECT_FALSE(Parse({})->Boot) << "the program's own path holds \"-boot\"";
    EXPECT_TRUE(Parse({"-boot"})->Boot);
    EXPECT_TRUE(Parse({"--demo", "x-boot"})->Boot);
    EXPECT_FALSE(Parse({"-start"})->Boot);
    EXPECT_FALSE(Parse({"--trace", "my-boot.log"})->Boot) << "a switch's value is not a switch";
}

TEST(CommandLine, TakesItsOwnAndQtsSwitchesAndRefusesOthers) {
    const Result<CommandLine> all =
        Parse({"--demo", "--trace", "t.log", "-platform", "offscreen", "--style", "fusion",
               "-reverse", "--screenshot", "p.png", "--page", "3"});
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->Demo);
    EXPECT_EQ(all->Trace, QStringLiteral("t.log"));
    EXPECT_EQ(all->Screenshot, QStringLiteral("p.png"));
    EXPECT_EQ(all->Page, 3);

    const struct {
        std::vector<std::string> Arguments;
        std::u16string Message;
    } refused[] = {
        {{"--bogus"}, u"Unknown option '--bogus'"},
        {{"--screenshot"}, u"The option --screenshot needs a value"},
        {{"--page", "0"}, u"'0' is not a page number from 1 to 5"},
    };
    // Words that are not options have no effect; "-boot" is looked for case-sensitively.
    for (const std::string word : {"-serviceboot", "-BOOT", "extra"}) {
        DiagnosticCapture lines;
        const Result<CommandLine> parsed = Parse({"--demo", word});
        ASSERT_TRUE(parsed) << word;
        EXPECT_FALSE(parsed->Boot) << word;
        EXPECT_EQ(lines.lines(), std::vector<std::u16string>{u"Ignored the argument '" +
                                                             Utf8ToUtf16(word) + u"'"});
    }
    for (const auto& c : refused) {
        const Result<CommandLine> parsed = Parse(c.Arguments);
        ASSERT_FALSE(parsed) << Utf16ToUtf8(c.Message);
        EXPECT_EQ(parsed.error().message, c.Message);
    }
}

}  // namespace
}  // namespace vocatra
