# The check of VARKEL_MAINTAINER, shared by configure (a warning: a build for oneself needs no
# maintainer) and cpack (an error: a package must name one who can be reached).
# varkel_maintainer_problem(value out): out is empty when value is "Name <user@host.domain>",
# else says what is wrong.
function(varkel_maintainer_problem value out)
  set(problem "")
  if(value STREQUAL "")
    set(problem "is empty")
  elseif(NOT value MATCHES "^([^<>]*[^<> \t])[ \t]+<([^<>@ \t]+)@([^<>@ \t]+)>$")
    set(problem "is not \"Name <address>\"")
  else()
    string(TOLOWER "${CMAKE_MATCH_3}" host)
    if(host MATCHES "^(localhost|localhost\\.localdomain|localhost\\..*|127\\..*|\\[.*\\])$" OR NOT host MATCHES "\\.")
      set(problem "has an address on \"${host}\", which reaches nobody outside this machine")
    endif()
  endif()
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()
