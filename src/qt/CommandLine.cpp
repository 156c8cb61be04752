#include "qt/CommandLine.h"

#include <string_view>

#include "common/IntegerConversion.h"
#include "common/Text.h"

namespace vocatra {

Result<CommandLine> ParseCommandLine(int argc, char** argv) {
    CommandLine options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool takesValue = argument == "--screenshot" || argument == "--page";
        if (!takesValue) {
            continue;  // other switches belong to Qt or to the window's start-up
        }
        if (i + 1 >= argc) {
            return Error{u"The switch " + Utf8ToUtf16(argument) + u" needs a value"};
        }
        const std::string_view value = argv[++i];
        if (argument == "--screenshot") {
            options.Screenshot = QString::fromLocal8Bit(value.data(), qsizetype(value.size()));
            continue;
        }
        Result<std::int32_t> page = StrictToInt(Utf8ToUtf16(value));
        if (!page || *page < 1 || *page > 5) {
            return Error{u"'" + Utf8ToUtf16(value) + u"' is not a page number from 1 to 5"};
        }
        options.Page = *page;
    }
    return options;
}

}  // namespace vocatra
