# The umockdev testbed with hidraw nodes answered by virtual chips, shared by the integration
# tests and the benchmarks.
include_guard(GLOBAL)
find_package(PkgConfig REQUIRED)
pkg_check_modules(Umockdev REQUIRED IMPORTED_TARGET GLOBAL umockdev-1.0)

add_library(vocatra_chip_testbed STATIC ${CMAKE_SOURCE_DIR}/tests/support/ChipTestbed.cpp)
target_include_directories(vocatra_chip_testbed PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(vocatra_chip_testbed PUBLIC vocatra_platform_sim PkgConfig::Umockdev
                                           PRIVATE vocatra_warnings)
