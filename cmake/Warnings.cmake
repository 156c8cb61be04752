# Warnings are errors in every target of the project.
add_library(vocatra_warnings INTERFACE)
target_compile_options(vocatra_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Werror)
