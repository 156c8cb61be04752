#include "common/IniProfile.h"

#include "common/IniDocument.h"

namespace vocatra {
namespace {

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
    const auto document = IniDocument::Load(file);
    return document ? document->Read(section, key, room) : std::u16string();
}

IniWriteStatus WriteIniString(const std::filesystem::path& file, std::u16string_view section,
                              std::u16string_view key, std::u16string_view text) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(text) ||
        section.find(u']') != std::u16string_view::npos ||
        key.find(u'=') != std::u16string_view::npos) {
        return IniWriteStatus::InvalidText;
    }
    auto document = IniDocument::Load(file);
    if (!document) {
        return IniWriteStatus::Unreadable;
    }
    document->Write(section, key, text);
    return FromFileStatus(ReplaceFileContents(file, document->bytes()));
}

}  // namespace vocatra
