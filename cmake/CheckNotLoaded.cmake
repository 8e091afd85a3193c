# Fails when the program loads a library at its start that it should load only when first used.
#   cmake -DPROGRAM=<zorv> "-DABSENT=<name part>;..." -DPRESENT=<name part> -P cmake/CheckNotLoaded.cmake
# The libraries the dynamic loader maps before main() (ldd); PRESENT must be among them (a check
# that the list was read at all), none of ABSENT may be.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE loaded RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(FIND "${loaded}" "${PRESENT}" at)
if(at LESS 0)
  message(FATAL_ERROR "${PROGRAM} does not load ${PRESENT} at its start: the list is not what it seems\n${loaded}")
endif()
foreach(absent ${ABSENT})
  string(FIND "${loaded}" "${absent}" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "${PROGRAM} loads ${absent} at its start; it belongs in a module loaded on first use\n${loaded}")
  endif()
endforeach()
