/*
 * Makes a process that runs as root obey file modes. The guard object clears CAP_DAC_OVERRIDE and
 * CAP_DAC_READ_SEARCH from its own effective set through raw capget and capset calls, and puts the
 * saved set back when it goes. ObeyingFilePermissions does the same for a child by putting setpriv
 * in front of its command, which drops both from the child's bounding set.
 */
#include "support/FilePermissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace vocatra::test {
namespace {

// Both capability numbers are below 32, so they lie in the first of the version 3 layout's two
// 32-bit words, and only Data[0] is touched.
constexpr std::uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

struct Capabilities {
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Data[_LINUX_CAPABILITY_U32S_3]{};
};

}  // namespace

FilePermissionsObeyed::FilePermissionsObeyed() {
    Capabilities caps;
    if (::syscall(SYS_capget, &caps.Header, caps.Data) != 0) {
        throw std::runtime_error("cannot read this process's capabilities");
    }
    savedEffective_ = caps.Data[0].effective;
    caps.Data[0].effective &= ~kOverrides;
    if (::syscall(SYS_capset, &caps.Header, caps.Data) != 0) {
        throw std::runtime_error("cannot give up the capabilities that override permissions");
    }
}

FilePermissionsObeyed::~FilePermissionsObeyed() {
    Capabilities caps;
    if (::syscall(SYS_capget, &caps.Header, caps.Data) == 0) {
        caps.Data[0].effective = savedEffective_;
        ::syscall(SYS_capset, &caps.Header, caps.Data);
    }
}

std::vector<std::string> ObeyingFilePermissions(std::vector<std::string> command) {
    if (::geteuid() == 0) {
        command.insert(command.begin(),
                       {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"});
    }
    return command;
}

}  // namespace vocatra::test
