# The maintainer check that configure warns with and cpack stops on: a table of values, then
# cpack's check file made for a bad value must stop naming the variable.
# Run as: cmake -DSOURCE_DIR=... -DWORK_DIR=... -P maintainer_test.cmake
include(${SOURCE_DIR}/cmake/VarkelMaintainer.cmake)
set(failures 0)
# value | expected: "" for accepted, else a word of the problem
set(cases
  "Varkel developers <varkel-maintainers@example.org>|"
  "Jane Packer <jane@debian.org>|"
  "J. P. <j.p+deb@mail.example.net>|"
  "|empty"
  "varkel@debian.org|Name <address>"
  "Jane Packer|Name <address>"
  "<jane@debian.org>|Name <address>"
  "Jane Packer <>|Name <address>"
  "Jane Packer <jane>|Name <address>"
  "Varkel developers <varkel@localhost>|localhost"
  "Varkel developers <varkel@LOCALHOST.localdomain>|localhost"
  "Jane <jane@127.0.0.1>|127.0.0.1"
  "Jane <jane@myhost>|myhost"
  "Jane <jane@a@b.org>|Name <address>")
foreach(case IN LISTS cases)
  string(FIND "${case}" "|" bar REVERSE)
  string(SUBSTRING "${case}" 0 ${bar} value)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${case}" ${after} -1 expected)
  varkel_maintainer_problem("${value}" problem)
  if(expected STREQUAL "" AND NOT problem STREQUAL "")
    message(SEND_ERROR "'${value}' refused: ${problem}")
  elseif(NOT expected STREQUAL "" AND NOT problem MATCHES "${expected}")
    message(SEND_ERROR "'${value}': expected a problem with '${expected}', got '${problem}'")
  endif()
endforeach()

# cpack's check: stops for a maintainer on localhost, naming the variable; passes for a good one.
foreach(maintainer "Varkel developers <varkel@localhost>" "Jane Packer <jane@debian.org>")
  set(VARKEL_MAINTAINER "${maintainer}")
  set(CMAKE_SOURCE_DIR ${SOURCE_DIR})
  configure_file(${SOURCE_DIR}/cmake/CPackCheck.cmake.in ${WORK_DIR}/CPackCheck.cmake @ONLY)
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${WORK_DIR}/CPackCheck.cmake RESULT_VARIABLE status ERROR_VARIABLE said)
  if(maintainer MATCHES "localhost")
    if(status EQUAL 0 OR NOT said MATCHES "VARKEL_MAINTAINER")
      message(SEND_ERROR "cpack's check let '${maintainer}' pass or did not name VARKEL_MAINTAINER: ${said}")
    endif()
  elseif(NOT status EQUAL 0)
    message(SEND_ERROR "cpack's check stopped for '${maintainer}': ${said}")
  endif()
endforeach()
