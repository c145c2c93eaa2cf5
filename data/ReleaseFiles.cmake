# What a distribution needs beside the program, all made from the project's own sources:
# the copyright file and the Debian changelog (share/doc/varkel), the manual pages
# (share/man/man1, from the usage files that the tools print for --help) and the software-centre
# data (share/metainfo, releases from CHANGELOG.md). Included by data/CMakeLists.txt, which has
# read VARKEL_VID and VARKEL_PID from cfg.ini.
set(VARKEL_RELEASE_TOOL ${CMAKE_SOURCE_DIR}/tools/releasefiles/releasefiles.py)
set(VARKEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/varkel)
set(VARKEL_RELEASE_OUTPUTS)

configure_file(deb/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${VARKEL_DOC_DIR})

# changelog.gz: without a name or time stamp in the gzip header, so that builds are alike.
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${Python3_EXECUTABLE} ${VARKEL_RELEASE_TOOL} changelog ${CMAKE_SOURCE_DIR}/CHANGELOG.md
          --package varkel --maintainer "${VARKEL_MAINTAINER}" --out ${changelog}
  COMMAND ${VARKEL_GZIP} -9nf ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${VARKEL_RELEASE_TOOL}
  COMMENT "Debian changelog from CHANGELOG.md" VERBATIM)
list(APPEND VARKEL_RELEASE_OUTPUTS ${changelog}.gz)
install(FILES ${changelog}.gz DESTINATION ${VARKEL_DOC_DIR})

set(VARKEL_MAN_DIR ${CMAKE_CURRENT_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${VARKEL_MAN_DIR})
foreach(page varkel varkelctl)
  if(page STREQUAL varkel)
    set(usage ${CMAKE_SOURCE_DIR}/src/app/usage.txt)
  else()
    set(usage ${CMAKE_SOURCE_DIR}/cli/usage.txt)
  endif()
  set(out ${VARKEL_MAN_DIR}/${page}.1)
  add_custom_command(OUTPUT ${out}.gz
    COMMAND ${Python3_EXECUTABLE} ${VARKEL_RELEASE_TOOL} man ${CMAKE_CURRENT_SOURCE_DIR}/man/${page}.1.in
            --usage ${usage} --changelog ${CMAKE_SOURCE_DIR}/CHANGELOG.md
            --set VERSION=${PROJECT_VERSION} --set BUG_URL=${VARKEL_BUG_URL} --out ${out}
    COMMAND ${VARKEL_GZIP} -9nf ${out}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man/${page}.1.in ${usage} ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${VARKEL_RELEASE_TOOL}
    COMMENT "Manual page ${page}(1)" VERBATIM)
  list(APPEND VARKEL_RELEASE_OUTPUTS ${out}.gz)
  install(FILES ${out}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The software-centre data names the keyboard by its USB id as the kernel writes it in a modalias:
# four upper-case hexadecimal digits each.
string(TOUPPER ${VARKEL_VID} VARKEL_VID_UPPER)
string(TOUPPER ${VARKEL_PID} VARKEL_PID_UPPER)
set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/${VARKEL_APP_ID}.metainfo.xml)
add_custom_command(OUTPUT ${metainfo}
  COMMAND ${Python3_EXECUTABLE} ${VARKEL_RELEASE_TOOL} metainfo ${CMAKE_SOURCE_DIR}/CHANGELOG.md
          --template ${CMAKE_CURRENT_SOURCE_DIR}/varkel.metainfo.xml.in --out ${metainfo}
          --set VARKEL_APP_ID=${VARKEL_APP_ID} --set VARKEL_BUG_URL=${VARKEL_BUG_URL}
          --set VARKEL_VID_UPPER=${VARKEL_VID_UPPER} --set VARKEL_PID_UPPER=${VARKEL_PID_UPPER}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/varkel.metainfo.xml.in ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${VARKEL_RELEASE_TOOL}
  COMMENT "Software-centre data ${VARKEL_APP_ID}.metainfo.xml" VERBATIM)
list(APPEND VARKEL_RELEASE_OUTPUTS ${metainfo})
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

add_custom_target(varkel_release_files ALL DEPENDS ${VARKEL_RELEASE_OUTPUTS})
