# Writes the program's "AudioConfig.cfg": the template, then a [USB_VID_PID] section with one
# authentic entry per pattern of the supported-device list, made by the entry tool.
#   cmake -DTOOL=... -DKEY=... -DTEMPLATE=... -DPATTERNS=... -DOUTPUT=... -P MakeAudioConfig.cmake
file(READ "${TEMPLATE}" content)
file(STRINGS "${PATTERNS}" patterns REGEX "^[^#]")
string(APPEND content "\n[USB_VID_PID]\n")
set(number 1)
foreach(pattern IN LISTS patterns)
    execute_process(COMMAND "${TOOL}" "${KEY}" "${pattern}"
                    OUTPUT_VARIABLE entry OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The device entry tool failed for ${pattern}")
    endif()
    string(APPEND content "Device${number}=${entry}\n")
    math(EXPR number "${number} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${content}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
