#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vocatra {

// UTF-8 to UTF-16; a malformed byte becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Latin-1 bytes (and ASCII) widened one byte per code unit.
std::u16string Latin1ToUtf16(std::string_view text);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

std::filesystem::path ToPath(std::u16string_view text);
std::u16string FromPath(const std::filesystem::path& path);
// How much of the path names its folder, the last separator included: 0 for a bare name. Both
// '/' and '\\' separate on Windows.
std::size_t FolderPartLength(std::u16string_view path);

// Case-insensitive comparison in the ASCII range, as names of INI sections and keys are compared.
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

// Drops spaces and tabs at both ends.
std::u16string_view TrimBlanks(std::u16string_view text);

// The first `room` code units of the text.
std::u16string CutTo(std::u16string_view text, std::size_t room);

// The text with "%1", "%2" ... in place of the values; without a text (a language pack that does
// not have it) the values alone, joined by ": ", so that no value is ever lost.
std::u16string FillPlaces(std::u16string_view text,
                          std::initializer_list<std::u16string_view> values);

}  // namespace vocatra
