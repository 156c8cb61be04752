# The README's package list for Debian names exactly what tools/install-deps.sh installs.
file(READ "${SOURCE_DIR}/tools/install-deps.sh" script)
string(REGEX MATCH "packages=\\(([^)]*)\\)" _ "${script}")
string(REGEX REPLACE "#[^\n]*" "" listed "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "[^ \t\n]+" installed "${listed}")

file(READ "${SOURCE_DIR}/README.md" readme)
string(REGEX MATCH "sudo apt-get install ([^\n]*\\\\\n)*[^\n]*" command "${readme}")
string(REPLACE "sudo apt-get install" "" command "${command}")
string(REPLACE "\\" "" command "${command}")
string(REGEX MATCHALL "[^ \t\n]+" documented "${command}")

list(SORT installed)
list(SORT documented)
if(NOT installed STREQUAL documented)
    message(FATAL_ERROR "README.md lists: ${documented}\ninstall-deps.sh installs: ${installed}")
endif()
