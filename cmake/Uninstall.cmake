# The uninstall target: removes exactly the files the last `cmake --install` of this build folder
# wrote (its install_manifest.txt), then the folders of Varkel's own that are left empty. The
# users' profiles, macros, options and logs are theirs and stay.
# Run as: cmake -DMANIFEST=<build>/install_manifest.txt -P Uninstall.cmake; the manifest names
# the files without DESTDIR, so an install made with DESTDIR is removed with the same DESTDIR.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No ${MANIFEST}: nothing was installed from this build folder, or its record is gone. "
                      "Nothing was removed.")
endif()
file(STRINGS "${MANIFEST}" files)
set(removed 0)
set(folders)
foreach(file IN LISTS files)
  set(file "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    if(IS_DIRECTORY "${file}" AND NOT IS_SYMLINK "${file}")
      message(WARNING "Left ${file}: a folder where the install wrote a file")
      continue()
    endif()
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      message(SEND_ERROR "Could not remove ${file}")
      continue()
    endif()
    message(STATUS "Removed ${file}")
    math(EXPR removed "${removed} + 1")
  else()
    message(STATUS "Already gone: ${file}")
  endif()
  # The folders the install made for Varkel alone (a path part named varkel), deepest first below.
  get_filename_component(folder "${file}" DIRECTORY)
  while(folder MATCHES "/varkel(/|$)")
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  file(GLOB left "${folder}/*" "${folder}/.*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    file(REMOVE_RECURSE "${folder}")  # empty: removes the folder alone
  endif()
endforeach()
message(NOTICE "Removed ${removed} installed files. Your own data stays: the profiles and macros in "
               "~/.local/share/Varkel, the options in ~/.config/varkel and the log in ~/.local/state/varkel; "
               "remove ~/.local/share/Varkel to start again from the factory profiles.")
