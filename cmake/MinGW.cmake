# Builds for 64-bit Windows with Debian's MinGW-w64 cross compiler (posix threads, for
# std::thread and std::mutex), linked statically so that the programs run on a Windows without
# the compiler's libraries, and under Wine from the build folder.
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VOCATRA_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VOCATRA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VOCATRA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VOCATRA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VOCATRA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run through Wine (ctest, gtest_discover_tests).
find_program(VOCATRA_WINE NAMES wine64 wine)
if(VOCATRA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VOCATRA_WINE})
endif()
