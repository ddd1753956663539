# Helpers that place build products and data files into the staging installation tree.

# lum_stage_executable(target subdir): the program lands in ${LUM_STAGE}/subdir.
# Programs in the stage carry no debugging data: the stage is what `cmake --install`, the package and the
# editor's export hand out. Unit tests link the libraries, which keep theirs.
option(LUM_STRIP_STAGE "Strip debugging data from the staged programs (OFF keeps it for a debugger)" ON)
function(lum_stage_executable target subdir)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${LUM_STAGE}/${subdir}")
  # The package's library dependencies are computed from every staged program.
  set_property(GLOBAL APPEND PROPERTY LUM_STAGED_PROGRAMS ${target})
  if(LUM_STRIP_STAGE AND CMAKE_STRIP)
    # The same sections Debian's own packaging removes from programs.
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND "${CMAKE_STRIP}" --remove-section=.comment --remove-section=.note "$<TARGET_FILE:${target}>"
      VERBATIM)
  endif()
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
