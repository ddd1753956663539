# Helpers that place build products and data files into the staging installation tree.

# Programs in the stage carry no debugging data: the stage is what `cmake --install`, the package and the
# editor's export hand out. Unit tests link the libraries, which keep theirs.
option(LUM_STRIP_STAGE "Strip debugging data from the staged programs (OFF keeps it for a debugger)" ON)

# _lum_strip_staged(target): after each link, the symbols and debugging data go, as Debian's packaging
# removes them from programs; a module keeps the symbols it is loaded by.
function(_lum_strip_staged target)
  set_property(GLOBAL APPEND PROPERTY LUM_STAGED_PROGRAMS ${target})
  if(LUM_STRIP_STAGE AND CMAKE_STRIP)
    get_target_property(type ${target} TYPE)
    set(how --strip-all)
    if(type STREQUAL "MODULE_LIBRARY")
      set(how --strip-unneeded)
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND "${CMAKE_STRIP}" ${how} --remove-section=.comment --remove-section=.note "$<TARGET_FILE:${target}>"
      VERBATIM)
  endif()
endfunction()

# lum_stage_executable(target subdir): the program lands in ${LUM_STAGE}/subdir.
function(lum_stage_executable target subdir)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${LUM_STAGE}/${subdir}")
  # The package's library dependencies are computed from every staged program.
  _lum_strip_staged(${target})
endfunction()

# lum_stage_module(target): a module a staged program loads; its LIBRARY_OUTPUT_DIRECTORY is in the stage.
function(lum_stage_module target)
  _lum_strip_staged(${target})
endfunction()

# lum_stage_files(DEST subdir FILES a b ...): copies source files into the stage when they change.
function(lum_stage_files)
  cmake_parse_arguments(ARG "" "DEST;TARGET" "FILES" ${ARGN})
  set(outputs)
  foreach(f IN LISTS ARG_FILES)
    get_filename_component(name "${f}" NAME)
    get_filename_component(abs "${f}" ABSOLUTE)
    set(out "${LUM_STAGE}/${ARG_DEST}/${name}")
    add_custom_command(OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${LUM_STAGE}/${ARG_DEST}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${abs}" "${out}"
      DEPENDS "${abs}" VERBATIM)
    list(APPEND outputs "${out}")
  endforeach()
  if(NOT ARG_TARGET)
    string(MAKE_C_IDENTIFIER "stage_${ARG_DEST}" ARG_TARGET)
  endif()
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
endfunction()
