/*
 * Reads and sets INI keys through IniDocument. A read loads the file and looks the key up. A write
 * checks every entry, then loads the current file; a missing file gives an empty document, so the
 * file gets created. It applies all entries in one Write call and replaces the file once with the
 * resulting bytes.
 */
#include "common/IniProfile.h"

#include "common/IniDocument.h"
#include "common/Text.h"

namespace vocatra {
namespace {

// CR or LF alone counts, as either would start a new line in the file.
bool HasLineBreak(std::u16string_view text) {
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

IniWriteStatus FromFileStatus(WriteFileStatus status) {
    switch (status) {
        case WriteFileStatus::Ok:
            return IniWriteStatus::Ok;
        case WriteFileStatus::ReadOnly:
            return IniWriteStatus::ReadOnly;
        case WriteFileStatus::CannotCreate:
            return IniWriteStatus::CannotCreate;
        case WriteFileStatus::WriteFailed:
            break;
    }
    return IniWriteStatus::WriteFailed;
}

}  // namespace

std::u16string ReadIniString(const std::filesystem::path& file, std::u16string_view section,
                             std::u16string_view key, std::size_t room) {
    const Result<IniDocument> document = IniDocument::Load(file);
    // The load error's reason is dropped here, so an unreadable file reads the same as a missing
    // key.
    return document ? document->Read(section, key, room) : std::u16string();
}

IniWriteResult WriteIniString(const std::filesystem::path& file, std::u16string_view section,
                              std::u16string_view key, std::u16string_view text) {
    const IniEntry entry{section, key, std::u16string(text)};
    return WriteIniStrings(file, {&entry, 1});
}

IniWriteResult WriteIniStrings(const std::filesystem::path& file,
                               std::span<const IniEntry> entries) {
    // Every entry is checked before the file is loaded, so one bad entry anywhere leaves the file
    // untouched.
    for (const IniEntry& entry : entries) {
        if (HasLineBreak(entry.Section) || HasLineBreak(entry.Key) || HasLineBreak(entry.Text) ||
            entry.Section.find(u']') != std::u16string_view::npos ||
            entry.Key.find(u'=') != std::u16string_view::npos ||
            // Such a line would read back as a comment or a section header.
            TrimBlanks(entry.Key).starts_with(u';') || TrimBlanks(entry.Key).starts_with(u'[')) {
            return {IniWriteStatus::InvalidText,
                    u"a name or value holds a line break or would read back otherwise"};
        }
    }
    Result<IniDocument> loaded = IniDocument::Load(file);
    // Stopping here keeps an existing but unreadable file from being replaced by one built from an
    // empty document.
    if (!loaded) {
        return {IniWriteStatus::Unreadable, loaded.error().message};
    }
    IniDocument document = std::move(loaded).value();
    document.Write(entries);
    WriteFileResult written = ReplaceFileContents(file, document.bytes());
    return {FromFileStatus(written.Status), std::move(written.Reason)};
}

}  // namespace vocatra
