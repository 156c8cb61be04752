#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vocatra::test {

// While it lives, this process obeys file permissions even as root: it gives up the
// capabilities that override them, so that a node without rights refuses it.
class FilePermissionsObeyed {
  public:
    FilePermissionsObeyed();
    ~FilePermissionsObeyed();
    FilePermissionsObeyed(const FilePermissionsObeyed&) = delete;
    FilePermissionsObeyed& operator=(const FilePermissionsObeyed&) = delete;

  private:
    std::uint32_t savedEffective_ = 0;
};

// The command line that runs `program` obeying file permissions: through setpriv without the
// overriding capabilities when this process runs as root, else as it stands.
std::vector<std::string> ObeyingFilePermissions(std::vector<std::string> command);

}  // namespace vocatra::test
