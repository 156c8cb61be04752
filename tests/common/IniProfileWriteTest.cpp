/*
 * Tests WriteIniString and WriteIniStrings, which change a profile file in place. Only the key's
 * own line is rewritten, or one line is added, and the file's encoding, mark and line ends are
 * kept. Bad names or values and an unwritable file leave the bytes as they were. On POSIX it also
 * checks that permissions and symbolic links survive and that a write cut short keeps the old
 * file. It counts allocations to show that many keys are set after a single decode.
 */
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include "AllocationCount.h"
#include "common/IniProfile.h"
#include "common/Text.h"
#include "support/SystemErrors.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// One write: the file's bytes before, the entry written, and the exact bytes expected after.
struct WriteCase {
    const char* name;
    std::string before;
    std::u16string_view section;
    std::u16string_view key;
    std::u16string_view value;
    std::string after;
};

TEST(WriteIniString, ChangesOnlyTheLineOfTheKey) {
    // A leading comment, a padded key, a line without '=', a blank line ending [EQ], and a last
    // line with no line break.
    const std::string messy =
        "; comment kept as it is\r\n"
        "[EQ]\r\n"
        "  S1 =  1,2,3  \r\n"
        "odd line without equals\r\n"
        "S2=4\r\n"
        "\r\n"
        "[3D]\r\n"
        "FBM=1";
    // A replaced line becomes "key=value" with the asked spelling and no padding ("s1=9,9,9"). A
    // new key goes after the section's last line that is not blank. A last line without a break
    // first gets the file's own break. A missing section is added at the end. Only the first of
    // duplicate sections is changed. An odd trailing byte of UTF-16 stays after the added text.
    const WriteCase cases[] = {
        {"replace in place", messy, u"eq", u"s1", u"9,9,9",
         "; comment kept as it is\r\n[EQ]\r\ns1=9,9,9\r\nodd line without equals\r\nS2=4\r\n\r\n"
         "[3D]\r\nFBM=1"},
        {"add to section before its blank line", messy, u"EQ", u"S3", u"5",
         "; comment kept as it is\r\n[EQ]\r\n  S1 =  1,2,3  \r\nodd line without equals\r\nS2=4\r\n"
         "S3=5\r\n\r\n[3D]\r\nFBM=1"},
        {"add to last section without final line break", messy, u"3D", u"3DEN", u"0",
         "; comment kept as it is\r\n[EQ]\r\n  S1 =  1,2,3  \r\nodd line without equals\r\nS2=4\r\n"
         "\r\n[3D]\r\nFBM=1\r\n3DEN=0\r\n"},
        {"add section at the end", "[A]\nx=1\n", u"B", u"y", u"2", "[A]\nx=1\n[B]\ny=2\n"},
        {"first of duplicate sections", "[A]\nx=1\n[A]\nx=2\n", u"A", u"x", u"3",
         "[A]\nx=3\n[A]\nx=2\n"},
        {"empty value", "[A]\nx=1\n", u"A", u"x", u"", "[A]\nx=\n"},
        {"UTF-8 mark kept", "\xEF\xBB\xBF[A]\nx=1\n", u"A", u"x", u"\u00e9",
         "\xEF\xBB\xBF[A]\nx=\xC3\xA9\n"},
        {"UTF-16 kept", test::Utf16WithMark(u"[A]\r\nx=1\r\n", false), u"A", u"y", u"2",
         test::Utf16WithMark(u"[A]\r\nx=1\r\ny=2\r\n", false)},
        {"stray odd byte of UTF-16 stays last", test::Utf16WithMark(u"[A]\nx=1\n", true) + "!",
         u"B", u"y", u"2", test::Utf16WithMark(u"[A]\nx=1\n[B]\ny=2\n", true) + "!"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const auto file = folder / "profile.ini";
        WriteBytes(file, c.before);
        // Three checks per case: the status, the exact bytes, and the value read back the way
        // readers see it.
        EXPECT_EQ(WriteIniString(file, c.section, c.key, c.value).Status, IniWriteStatus::Ok)
            << c.name;
        EXPECT_EQ(ReadBytes(file), c.after) << c.name;
        EXPECT_EQ(ReadIniString(file, c.section, c.key, 255), c.value) << c.name;
    }
}

// A new file is written without a mark and with "\n" line ends. A missing folder gives
// CannotCreate with the system's own error text, and the folder is not made.
TEST(WriteIniString, CreatesTheFileButNotItsFolder) {
    TempFolder folder;
    EXPECT_EQ(WriteIniString(folder / "new.ini", u"Skin", u"DefaultSkin", u"Dark").Status,
              IniWriteStatus::Ok);
    EXPECT_EQ(ReadBytes(folder / "new.ini"), "[Skin]\nDefaultSkin=Dark\n");
    const IniWriteResult missing =
        WriteIniString(folder / "no" / "new.ini", u"Skin", u"DefaultSkin", u"Dark");
    EXPECT_EQ(missing.Status, IniWriteStatus::CannotCreate);
    EXPECT_EQ(missing.Reason, SystemErrorText(test::kFolderMissing));
    EXPECT_FALSE(std::filesystem::exists(folder / "no"));
}

TEST(WriteIniString, RefusesWhatItCannotWriteAndKeepsTheFile) {
    TempFolder folder;
    const auto file = folder / "locked.ini";
    WriteBytes(file, "[A]\nx=1\n");
    // Only read bits, so the write must be refused.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    const IniWriteResult locked = WriteIniString(file, u"A", u"x", u"2");
    EXPECT_EQ(locked.Status, IniWriteStatus::ReadOnly);
    EXPECT_EQ(locked.Reason, SystemErrorText(test::kAccessDenied));
    // A value or key that would add a line, hold '=', or start with ';' or '[' after blanks is
    // refused with InvalidText.
    EXPECT_EQ(WriteIniString(folder / "ok.ini", u"A", u"x", u"1\n[B]").Status,
              IniWriteStatus::InvalidText);
    EXPECT_EQ(WriteIniString(folder / "ok.ini", u"A", u"x=y", u"1").Status,
              IniWriteStatus::InvalidText);
    // Lines that would read back as a comment or a section header.
    EXPECT_EQ(WriteIniString(folder / "ok.ini", u"A", u";x", u"1").Status,
              IniWriteStatus::InvalidText);
    EXPECT_EQ(WriteIniString(folder / "ok.ini", u"A", u" [x", u"1").Status,
              IniWriteStatus::InvalidText);
    // The refused writes left the read-only file unchanged.
    EXPECT_EQ(ReadBytes(file), "[A]\nx=1\n");
    // The refused writes also created no file.
    EXPECT_FALSE(std::filesystem::exists(folder / "ok.ini"));
}

// POSIX permission bits, symbolic links made by anyone and fork are not Windows'.
#if !defined(_WIN32)
TEST(WriteIniString, KeepsPermissionsAndFollowsSymbolicLinks) {
    TempFolder folder;
    WriteBytes(folder / "real.ini", "[A]\nx=1\n");
    ::chmod((folder / "real.ini").c_str(), 0640);
    std::filesystem::create_symlink(folder / "real.ini", folder / "link.ini");
    EXPECT_EQ(WriteIniString(folder / "link.ini", u"A", u"x", u"2").Status, IniWriteStatus::Ok);
    // The link stays a link, and the target gets the new text and keeps mode 0640.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
    EXPECT_EQ(ReadBytes(folder / "real.ini"), "[A]\nx=2\n");
    struct stat info {};
    ASSERT_EQ(::stat((folder / "real.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A write cut short by the file-size limit stands for a crash or a full disk mid-write.
TEST(WriteIniString, AnInterruptedWriteLeavesTheOldFile) {
    TempFolder folder;
    const auto file = folder / "big.ini";
    const std::string original = "[A]\nx=1\n" + std::string(64 * 1024, ';') + "\n";
    WriteBytes(file, original);
    // The write runs in a child so that the size limit and the ignored signal stay out of the test
    // process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write over the limit fails with an error instead of ending the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes is far below the 64 KiB file, so rewriting it cannot finish.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const auto status = WriteIniString(file, u"A", u"x", u"2");
        ::_exit(status.Status == IniWriteStatus::WriteFailed ? 0 : 1);
    }
    int childStatus = 0;
    ASSERT_EQ(::waitpid(child, &childStatus, 0), child);
    EXPECT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);
    EXPECT_EQ(ReadBytes(file), original);
    // Only big.ini remains in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left behind
}
#endif

TEST(WriteIniString, AFileWithCrLineEndsKeepsThemAndItsKeys) {
    TempFolder folder;
    const auto file = folder / "cr.ini";
    // CR is the only line end here, so the new line ends with CR as well.
    WriteBytes(file, "[A]\rk=v\r");
    EXPECT_EQ(WriteIniString(file, u"A", u"z", u"1").Status, IniWriteStatus::Ok);
    EXPECT_EQ(ReadBytes(file), "[A]\rk=v\rz=1\r");
}

// Several keys at once land as they would one after the other: a key given twice takes the
// later value, a section given in two spellings is one, and a new section follows the file's
// last line even when it had no line break.
TEST(WriteIniStrings, SetsSeveralKeysAsOneAfterTheOtherWould) {
    TempFolder folder;
    const auto file = folder / "profile.ini";
    WriteBytes(file, "; kept\n[A]\nx=1\n\n[B]\ny=2");
    // Traced: z=3 follows x in [A]; y=4 replaces y=2 and w=5 follows it with a line break added;
    // [C] is new with c=6; X=7 replaces x, as keys match without case, and keeps the spelling "X";
    // "c" joins section C with d=8.
    const IniEntry entries[] = {{u"A", u"z", u"3"}, {u"B", u"y", u"4"}, {u"B", u"w", u"5"},
                                {u"C", u"c", u"6"}, {u"A", u"X", u"7"}, {u"c", u"d", u"8"}};
    EXPECT_TRUE(WriteIniStrings(file, entries).ok());
    EXPECT_EQ(ReadBytes(file), "; kept\n[A]\nX=7\nz=3\n\n[B]\ny=4\nw=5\n[C]\nc=6\nd=8\n");
}

// The save at every exit reads a large last profile once and sets all of its keys in one pass,
// keeping the other lines; once per key, fifteen megabytes took seconds to exit.
TEST(WriteIniStrings, ALargeFileIsDecodedOnceForAllItsKeys) {
    TempFolder folder;
    const auto file = folder / "LastProfile.ini";
    const std::string line = "Other=a line that is not the program's own\n";
    std::string text = "[EQ]\nS1=0x400,0x400,0x400,0x400,0x400,0\n[Kept]\n";
    // The line is 43 bytes, so 15 MiB / 43 gives 365782 lines.
    const std::size_t lines = (15u << 20) / line.size();
    for (std::size_t i = 0; i < lines; ++i) {
        text += line;
    }
    WriteBytes(file, text);
    std::vector<IniEntry> entries;
    for (const std::u16string_view section : {u"EQ", u"3D", u"Effect", u"Virtual7ch1", u"LED"}) {
        for (const std::u16string_view key : {u"S1", u"K2", u"K3", u"K4"}) {
            entries.push_back({section, key, u"1"});
        }
    }
    const std::size_t before = test::Allocations();
    EXPECT_TRUE(WriteIniStrings(file, entries).ok());
    // One decode allocates each line about once, so fewer than three allocations per line means
    // the 20 keys did not each decode the file again.
    EXPECT_LT(test::Allocations() - before, 3 * lines) << "the file was decoded once per key";
    // 34 is the length of the old S1 line; the three added keys follow S1 in [EQ], before [Kept].
    text.replace(text.find("S1=0x400,0x400,0x400,0x400,0x400,0"), 34, "S1=1\nK2=1\nK3=1\nK4=1");
    const std::string added =
        "[3D]\nS1=1\nK2=1\nK3=1\nK4=1\n[Effect]\nS1=1\nK2=1\nK3=1\nK4=1\n"
        "[Virtual7ch1]\nS1=1\nK2=1\nK3=1\nK4=1\n[LED]\nS1=1\nK2=1\nK3=1\nK4=1\n";
    // EXPECT_TRUE on == keeps a failure from printing both 15 MB texts.
    EXPECT_TRUE(ReadBytes(file) == text + added) << "another line changed";
}

}  // namespace
}  // namespace vocatra
