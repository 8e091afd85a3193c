# Runs a copy of a test program outside the build folder (where the program finds none of the
# build's modules) with the given cases and environment; fails when they fail or none ran.
#   cmake -DPROGRAM=<test program> -DFILTER=<gtest filter> -DENV=<NAME=value> -P cmake/RunCopied.cmake
string(RANDOM LENGTH 8 tag)
set(dir /tmp/zorv-copied-${tag})
file(MAKE_DIRECTORY ${dir})
file(COPY ${PROGRAM} DESTINATION ${dir})
get_filename_component(name ${PROGRAM} NAME)
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ENV} ${dir}/${name} --gtest_color=no --gtest_filter=${FILTER}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE_RECURSE ${dir})
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name} (a copy outside the build) failed")
endif()
string(FIND "${out}" "[  PASSED  ] 0 tests" none)
if(NOT none LESS 0)
  message(FATAL_ERROR "no case of ${FILTER} ran")
endif()
