#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vocatra::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& file);

// The text as UTF-16 code units in the given byte order, with its byte-order mark.
std::string Utf16WithMark(std::u16string_view text, bool bigEndian);

}  // namespace vocatra::test
