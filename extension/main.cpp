// vocatra-extension: the driver extension of the supported audio chips on Linux, as a user
// service. Logs go to standard error (the journal under systemd).
#include <signal.h>
#include <sys/signalfd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "EffectRecorder.h"
#include "ExtensionService.h"
#include "PipeWireRenderer.h"
#include "ServiceLock.h"
#include "app/DeviceListKey.h"
#include "app/ProgramLocation.h"
#include "common/FileNames.h"
#include "common/Text.h"
#include "platform/SystemDesCipher.h"
#include "platform/linux/UdevDeviceMonitor.h"
#include "platform/linux/UdevDeviceTree.h"
#include "platform/linux/UnixChannelTransport.h"

namespace {

// Exit codes: 1 a failure that a restart may mend, 2 one that it will not (another instance,
// the folder refused, a wrong option); the service unit does not restart on 2.
constexpr int kCannotRunHere = 2;

constexpr std::string_view kUsage =
    "Usage: vocatra-extension [--verbose]\n"
    "  or:  vocatra-extension --help | --version\n"
    "\n"
    "Serves the room environments and the virtual 7.1 field of the supported USB audio chips\n"
    "to Vocatra, one socket per plugged-in chip in $XDG_RUNTIME_DIR/vocatra/.\n"
    "Run it as a user service: systemctl --user enable --now vocatra-extension\n"
    "\n"
    "  --verbose   log every request and connection\n";

std::filesystem::path ConfigFile() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return vocatra::ResolveProgramPath(executable, VOCATRA_DATA_DIR_FROM_BIN).parent_path() /
           vocatra::ToPath(vocatra::kConfigFileName);
}

}  // namespace

int main(int argc, char* argv[]) {
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            std::fputs(kUsage.data(), stdout);
            return EXIT_SUCCESS;
        }
        if (argument == "--version") {
            std::printf("vocatra-extension %s\n", VOCATRA_VERSION);
            return EXIT_SUCCESS;
        }
        if (argument != "--verbose") {
            std::fprintf(stderr, "vocatra-extension: unknown option '%s'\n%s", argv[i],
                         kUsage.data());
            return kCannotRunHere;
        }
        verbose = true;
    }
    const vocatra::extension::ServiceLog log(verbose);
    const auto runtime = vocatra::UserRuntimeFolder();
    if (!runtime) {
        log.Say(
            "XDG_RUNTIME_DIR is not set; start the service in your session "
            "(systemctl --user start vocatra-extension)");
        return kCannotRunHere;
    }
    const auto lock =
        vocatra::extension::ServiceLock::Acquire(vocatra::ExtensionChannelFolder(*runtime));
    if (!lock) {
        log.Say(vocatra::Utf16ToUtf8(lock.error().message));
        return kCannotRunHere;
    }

    // The ending signals arrive as readable data, so that the loop ends between two requests
    // and the sockets are removed.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&ending, number);
    }
    ::signal(SIGPIPE, SIG_IGN);
    if (::sigprocmask(SIG_BLOCK, &ending, nullptr) != 0) {
        log.Say(std::string("cannot take the ending signals: ") + std::strerror(errno));
        return EXIT_FAILURE;
    }
    const vocatra::UniqueFd signals(::signalfd(-1, &ending, SFD_CLOEXEC));
    if (!signals) {
        log.Say(std::string("cannot take the ending signals: ") + std::strerror(errno));
        return EXIT_FAILURE;
    }

    vocatra::UdevDeviceTree tree;
    const auto monitor = vocatra::UdevDeviceMonitor::Create();
    if (!monitor) {
        log.Say("cannot follow udev: chips plugged in from now on are not served until a restart");
    }
    vocatra::SystemDesCipher cipher;
    // Without PipeWire's library the requests are still answered and kept; nothing is heard.
    std::unique_ptr<vocatra::extension::EffectRenderer> renderer =
        vocatra::extension::PipeWireRenderer::Create(log);
    if (!renderer) {
        log.Say("PipeWire cannot be used: the effects are kept but not rendered");
        renderer = std::make_unique<vocatra::extension::EffectRecorder>();
    }
    vocatra::extension::ServiceSettings settings{*runtime, ConfigFile(), vocatra::kDeviceListKey};
    vocatra::extension::ExtensionService service(settings, {tree, monitor.get(), cipher}, *renderer,
                                                 log);
    service.Start();
    log.Say("ready");
    service.Run(signals.get());
    return EXIT_SUCCESS;
}
