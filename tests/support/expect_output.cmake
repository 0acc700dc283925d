# Runs a test's command and passes it only when the command exits with 0 and its output matches
# PATTERN: CTest's PASS_REGULAR_EXPRESSION alone passes on the output and ignores the exit status,
# so that a crash or a sanitizer's report after the last line would go unseen.
#   cmake -DPATTERN=regex -DEMULATOR="words" -P expect_output.cmake -- COMMAND ARG...
# EMULATOR (blank-separated, may be empty) starts the command in a cross build.
set(command)
set(seen_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(seen_separator)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(seen_separator TRUE)
  endif()
endforeach()
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${command} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output
                ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "exit status ${status}, not 0")
endif()
if(NOT output MATCHES "${PATTERN}")
  message(FATAL_ERROR "no line matches \"${PATTERN}\"")
endif()
