// What both ends of the driver channel share: the frames and the private folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/linux/ChannelSecurity.h"
#include "platform/linux/ChannelWire.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Progress = ChannelRequestReader::Progress;

// The 16-byte frame is the code, the input length, the input and the output capacity, each a
// little-endian 32-bit word here. Cutting it at every point from 0 to 16, the first feed must take
// all the cut bytes and wait unless the frame is whole. The second feed gets the rest plus one
// stray byte and must take only the remainder. At cut 16 the reader is already complete and takes
// nothing more.
TEST(ChannelWireTest, ARequestCutAnywhereIsGatheredWholeAndWhatFollowsIsLeft) {
    const Bytes input{4, 0, 0, 0};
    Bytes stream = EncodeChannelRequest(0x08232008, input, 16);
    EXPECT_EQ(stream, (Bytes{0x08, 0x20, 0x23, 0x08, 4, 0, 0, 0, 4, 0, 0, 0, 16, 0, 0, 0}));
    const std::size_t frame = stream.size();
    stream.push_back(0xEE);  // the next bytes belong to no request
    for (std::size_t cut = 0; cut <= frame; ++cut) {
        SCOPED_TRACE(cut);
        ChannelRequestReader reader;
        std::size_t used = 0;
        EXPECT_EQ(reader.Feed(std::span(stream).first(cut), used),
                  cut == frame ? Progress::Complete : Progress::NeedMore);
        EXPECT_EQ(used, cut);
        EXPECT_EQ(reader.Started(), cut > 0);
        EXPECT_EQ(reader.Feed(std::span(stream).subspan(cut), used), Progress::Complete);
        EXPECT_EQ(used, frame - cut);
        EXPECT_EQ(reader.Request().Code, 0x08232008u);
        EXPECT_EQ(reader.Request().Input, input);
        EXPECT_EQ(reader.Request().OutputCapacity, 16u);
    }
}

// Only the code and the length are sent, with the length patched in little-endian order. Exactly
// kChannelMaxInput still waits for its bytes, while anything larger is refused from the header
// alone.
TEST(ChannelWireTest, AnAnnouncedInputOverTheLimitIsRefusedBeforeItArrives) {
    for (const std::uint32_t length : {kChannelMaxInput, kChannelMaxInput + 1, 0xFFFFFFFFu}) {
        Bytes header = EncodeChannelRequest(1, {}, 0);
        header.resize(8);
        for (int i = 0; i < 4; ++i) {
            header[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
        }
        ChannelRequestReader reader;
        std::size_t used = 0;
        EXPECT_EQ(reader.Feed(header, used),
                  length > kChannelMaxInput ? Progress::TooLong : Progress::NeedMore);
    }
    // A reply is the status, the output length and the output; its 8-byte header decodes without
    // the output.
    const Bytes reply = EncodeChannelReply(2, Bytes{9});
    EXPECT_EQ(reply, (Bytes{2, 0, 0, 0, 1, 0, 0, 0, 9}));
    const ChannelReplyHeader header = DecodeChannelReplyHeader(std::span(reply).first<8>());
    EXPECT_EQ(header.Status, 2u);
    EXPECT_EQ(header.OutputLength, 1u);
}

// A missing folder is made, and an existing one with mode 0755 is narrowed to owner-only access. A
// symbolic link to a folder and a plain file are both refused, each naming its reason, and
// FolderIsPrivate must agree with every outcome.
TEST(ChannelSecurityTest, TheFolderIsMadeOrClosedWhenTheUsersAndRefusedOtherwise) {
    test::TempFolder root;
    std::filesystem::create_directory(root / "open");
    ::chmod((root / "open").c_str(), 0755);
    std::filesystem::create_directory_symlink(root / "open", root / "link");
    test::WriteBytes(root / "file", "x");
    struct Case {
        const char* name;
        bool ok;
        std::string_view says;
    };
    const Case cases[] = {
        {"missing", true, ""},
        {"open", true, ""},
        {"link", false, "is a symbolic link"},
        {"file", false, "cannot be used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Status status = PreparePrivateFolder(root / c.name);
        EXPECT_EQ(status.ok(), c.ok);
        EXPECT_EQ(FolderIsPrivate(root / c.name), c.ok);
        if (!c.ok) {
            // The expected phrase is widened byte by byte, which holds for its ASCII text.
            EXPECT_NE(status.error().message.find(std::u16string(c.says.begin(), c.says.end())),
                      std::u16string::npos);
        }
    }
    EXPECT_EQ(std::filesystem::status(root / "open").permissions(),
              std::filesystem::perms::owner_all);
    if (::getuid() == 0) {  // only root can give a folder away
        std::filesystem::create_directory(root / "theirs");
        ASSERT_EQ(::chown((root / "theirs").c_str(), 4321, 4321), 0);
        // A folder owned by another user id is refused.
        EXPECT_FALSE(PreparePrivateFolder(root / "theirs"));
    }
}

}  // namespace
}  // namespace vocatra
