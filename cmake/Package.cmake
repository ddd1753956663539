# The Debian package (`cmake --build build --target package`): the staging tree under
# /usr/lib/lum-typing, the programs on the PATH as lum-menu and lum-creator, desktop entries and icons in
# the application menu. Its install rules form the component `deb`, left out of a plain `cmake --install`,
# which keeps installing the tree at the prefix's root.

set(LUM_PACKAGE_NAME "lum-typing")
set(LUM_PACKAGE_MAINTAINER "LUM Typing developers <lum-typing@schools.example.org>" CACHE STRING
    "Maintainer field of the Debian package: name <address>")
# Relative to /usr, the package's prefix.
set(LUM_PACKAGE_APPDIR "lib/${LUM_PACKAGE_NAME}")
set(LUM_PACKAGE_ROOT "/usr/${LUM_PACKAGE_APPDIR}")
set(_lum_pkg_out "${CMAKE_BINARY_DIR}/packaging")
set(_lum_pkg_src "${PROJECT_SOURCE_DIR}/packaging")
set(_lum_pkg_doc "share/doc/${LUM_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${_lum_pkg_out}/bin")

install(DIRECTORY "${LUM_STAGE}/" DESTINATION "${LUM_PACKAGE_APPDIR}" USE_SOURCE_PERMISSIONS
        COMPONENT deb EXCLUDE_FROM_ALL)

# The names on the PATH are relative links; each program still finds its data beside its real file.
file(CREATE_LINK "../${LUM_PACKAGE_APPDIR}/Menu" "${_lum_pkg_out}/bin/lum-menu" SYMBOLIC)
file(CREATE_LINK "../${LUM_PACKAGE_APPDIR}/LUMcreator/LUMCreator" "${_lum_pkg_out}/bin/lum-creator" SYMBOLIC)
install(FILES "${_lum_pkg_out}/bin/lum-menu" "${_lum_pkg_out}/bin/lum-creator" DESTINATION bin
        COMPONENT deb EXCLUDE_FROM_ALL)

# Desktop entries: the same entries `cmake --install` writes, started by their names on the PATH.
foreach(_entry lum-menu lum-creator)
  file(READ "${PROJECT_SOURCE_DIR}/data/desktop/${_entry}.desktop.in" _text)
  string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=${_entry}" _text "${_text}")
  string(REPLACE "@LUM_PREFIX@" "${LUM_PACKAGE_ROOT}" _text "${_text}")
  file(CONFIGURE OUTPUT "${_lum_pkg_out}/${_entry}.desktop" CONTENT "${_text}" @ONLY)
  install(FILES "${_lum_pkg_out}/${_entry}.desktop" DESTINATION share/applications
          COMPONENT deb EXCLUDE_FROM_ALL)
endforeach()
install(FILES "${CMAKE_BINARY_DIR}/art/launcher/icon_menu_normal.png"
        DESTINATION share/icons/hicolor/256x256/apps RENAME lum-menu.png COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES "${CMAKE_BINARY_DIR}/art/launcher/icon_editor_normal.png"
        DESTINATION share/icons/hicolor/256x256/apps RENAME lum-creator.png COMPONENT deb EXCLUDE_FROM_ALL)

# Manual pages and the changelog, compressed the way Debian's checker expects (gzip -9n, no name or time).
set(LUM_VERSION "${PROJECT_VERSION}")
set(LUM_MAINTAINER "${LUM_PACKAGE_MAINTAINER}")
set(_lum_gz_inputs
  "lum-menu.6|share/man/man6"
  "lum-creator.1|share/man/man1"
  "changelog.in|${_lum_pkg_doc}")
set(_lum_gz_outputs)
foreach(_item IN LISTS _lum_gz_inputs)
  string(REPLACE "|" ";" _item "${_item}")
  list(GET _item 0 _name)
  list(GET _item 1 _dest)
  string(REGEX REPLACE "\\.in$" "" _plain "${_name}")
  configure_file("${_lum_pkg_src}/${_name}" "${_lum_pkg_out}/plain/${_plain}" @ONLY)
  set(_gz "${_lum_pkg_out}/${_plain}.gz")
  add_custom_command(OUTPUT "${_gz}"
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh "${_lum_pkg_out}/plain/${_plain}" "${_gz}"
    DEPENDS "${_lum_pkg_out}/plain/${_plain}" VERBATIM)
  list(APPEND _lum_gz_outputs "${_gz}")
  install(FILES "${_gz}" DESTINATION "${_dest}" COMPONENT deb EXCLUDE_FROM_ALL)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${_lum_gz_outputs})
install(FILES "${_lum_pkg_src}/copyright" DESTINATION "${_lum_pkg_doc}" COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${LUM_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL deb)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME "${LUM_PACKAGE_NAME}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LUM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Cangjie typing games for schools")
# CPack puts the summary above this text as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Five typing games with which learners practise the Cangjie input codes of
Traditional Chinese: stroke shapes, single characters, phrases, sentences and
classical passages, with spoken prompts in Cantonese and Mandarin. The
learner's launcher (lum-menu) is driven by the mouse or the numeric keypad;
the teachers' editor (lum-creator) fills the questions, records prompts and
exports standalone game folders.")
# Libraries come from dpkg-shlibdeps; these are what the programs load or use without linking them: the
# web engine's helper process, Qt SQL's SQLite driver, the media back end and its MP3 decoder, the sound
# server client, fonts, Qt's own translations of its dialogs.
set(LUM_PACKAGE_RUNTIME_DEPENDS
  "libqt6webenginecore6-bin, libqt6sql6-sqlite, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, libpulse0, fonts-noto-cjk, fonts-arphic-ukai, fonts-liberation2, qt6-translations-l10n")
# dpkg-shlibdeps runs on the staged programs when they are linked, not in CPack, whose own discovery
# starts `file` once per packaged file (thousands of prompts) and so makes every package build slow.
find_program(LUM_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT LUM_DPKG_SHLIBDEPS)
  lum_missing("dpkg-shlibdeps" dpkg-dev)
endif()
set(_lum_shlibs "${_lum_pkg_out}/shlibs.depends")
function(_lum_package_shlibdeps)
  get_property(programs GLOBAL PROPERTY LUM_STAGED_PROGRAMS)
  set(files)
  foreach(program IN LISTS programs)
    list(APPEND files "$<TARGET_FILE:${program}>")
  endforeach()
  add_custom_command(OUTPUT "${_lum_shlibs}"
    COMMAND sh "${_lum_pkg_src}/shlibdeps.sh" "${_lum_pkg_out}/shlibdeps" "${_lum_shlibs}" ${files}
    DEPENDS ${programs} "${_lum_pkg_src}/shlibdeps.sh" VERBATIM)
  add_custom_target(package_shlibdeps ALL DEPENDS "${_lum_shlibs}")
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _lum_package_shlibdeps)
file(CONFIGURE OUTPUT "${_lum_pkg_out}/CPackProject.cmake" CONTENT [[
# Read by cpack: the run-time packages plus the libraries the build found for the programs.
file(STRINGS "@_lum_shlibs@" _lum_shlibs LIMIT_COUNT 1)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "@LUM_PACKAGE_RUNTIME_DEPENDS@, ${_lum_shlibs}")
]] @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${_lum_pkg_out}/CPackProject.cmake")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
