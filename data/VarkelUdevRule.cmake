# Makes the udev rule from 70-varkel.rules.in for one install prefix: the rule names the access
# check by its absolute path under that prefix. Used at configure time (the rule in the build
# folder, for the configured prefix) and at install time (for the prefix of that install: the one
# given to `cmake --install --prefix`, or /usr for the package). Expects VARKEL_VID, VARKEL_PID,
# VARKEL_INSTALL_DIR and VARKEL_ACCESS_HELPER to be set.
set(VARKEL_UDEV_RULE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/70-varkel.rules.in)

# severity: the message level for a prefix the rule cannot name (FATAL_ERROR when installing).
function(varkel_udev_rule prefix output severity)
  set(VARKEL_ACCESS_HELPER_PATH "${prefix}/${VARKEL_INSTALL_DIR}/${VARKEL_ACCESS_HELPER}")
  # udev splits a program's command line at blanks and substitutes after % and $.
  if(NOT IS_ABSOLUTE "${prefix}" OR VARKEL_ACCESS_HELPER_PATH MATCHES "[ \t\n\"'%$\\\\]")
    message(${severity} "The udev rule cannot name the access check at '${VARKEL_ACCESS_HELPER_PATH}': "
                        "the install prefix must be an absolute path without blanks, quotes, %, $ or \\.")
  endif()
  configure_file(${VARKEL_UDEV_RULE_TEMPLATE} ${output} @ONLY)
endfunction()

# At install time: makes the rule for the prefix of this install in a folder of its own under
# staging (installs with other prefixes or DESTDIRs may run at once) and installs it where udev
# reads it.
function(varkel_install_udev_rule staging)
  string(MD5 key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
  set(rule ${staging}/${key}/70-varkel.rules)
  varkel_udev_rule("${CMAKE_INSTALL_PREFIX}" ${rule} FATAL_ERROR)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/udev/rules.d" TYPE FILE FILES ${rule})
  # file(INSTALL) records the file in this function's scope: handed up, so that the install
  # manifest (and the uninstall target) has it.
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
