# Installs the build into a fresh prefix and renders a page with the installed program, with
# no display and no build tree to fall back on.
string(RANDOM LENGTH 8 tag)
set(prefix "${WORK_DIR}/prefix-${tag}")
file(REMOVE_RECURSE "${prefix}")

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install into ${prefix} failed (${installed})")
endif()
if(EXISTS "${prefix}/bin/AudioConfig.cfg")
    message(FATAL_ERROR "the program's files were installed beside the executable")
endif()

unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})
set(ENV{XDG_CONFIG_HOME} "${prefix}/config")
set(ENV{XDG_RUNTIME_DIR} "${prefix}/run")
file(MAKE_DIRECTORY "${prefix}/run")
file(CHMOD "${prefix}/run" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND "${prefix}/bin/vocatra" --screenshot "${prefix}/page.png" --page 2
                RESULT_VARIABLE ran ERROR_VARIABLE said)
if(NOT ran EQUAL 0 OR NOT EXISTS "${prefix}/page.png")
    message(FATAL_ERROR "the installed program did not render its page (${ran}): ${said}")
endif()
file(READ "${prefix}/page.png" signature LIMIT 4 HEX)
if(NOT signature STREQUAL "89504e47")
    message(FATAL_ERROR "page.png is not a PNG file")
endif()
file(REMOVE_RECURSE "${prefix}")
