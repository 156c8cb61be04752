/*
 * Gives each fuzz input a file path for readers that take one. A single temporary folder is made
 * with mkdtemp on the first call and removed with its contents when the static object is destroyed
 * at normal exit. Every call truncates and rewrites the one file inside it.
 */
#include "InputFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace vocatra::fuzz {
namespace {

class OwnFolder {
  public:
    OwnFolder() {
        std::string name =
            (std::filesystem::temp_directory_path() / "vocatra-fuzz-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the buffer itself, which is why name.data() is
        // passed; without a folder no input could be written, so the run aborts.
        if (::mkdtemp(name.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        folder_ = name;
        file_ = folder_ / "input";
    }
    ~OwnFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    const std::filesystem::path& File() const { return file_; }

  private:
    std::filesystem::path folder_;
    std::filesystem::path file_;
};

}  // namespace

const std::filesystem::path& InputFile(std::string_view bytes) {
    // Built once, on the first call; every call returns the same path, whose content changes with
    // each call.
    static const OwnFolder folder;
    std::ofstream out(folder.File(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush makes the bytes reach the file before a reader opens the path.
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", folder.File().c_str());
        std::abort();
    }
    return folder.File();
}

}  // namespace vocatra::fuzz
