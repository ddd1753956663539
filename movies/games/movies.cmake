# The five game movies: one shared engine plus a small part per game, assembled into one HTML document each.
# The standalone game program compiles them in from LUM_GAME_MOVIES_DIR; the launcher's copies are staged.
set(LUM_GAME_MOVIES_DIR "${CMAKE_BINARY_DIR}/movies/games" CACHE INTERNAL "Folder of the assembled game movies")

set(LUM_GAMES_SRC "${CMAKE_CURRENT_LIST_DIR}/src")
set(LUM_GAMES_SHARED
  "${LUM_GAMES_SRC}/template.html" "${LUM_GAMES_SRC}/engine.css" "${LUM_GAMES_SRC}/logic.js"
  "${LUM_GAMES_SRC}/engine.js" "${CMAKE_CURRENT_LIST_DIR}/assemble.cmake")
set(LUM_GAMES_OUTPUTS)
foreach(n 1 2 3 4 5)
  set(movie "${LUM_GAME_MOVIES_DIR}/typing0${n}.swf")
  set(staged "${LUM_STAGE}/data/game${n}/typing0${n}.swf")
  add_custom_command(OUTPUT "${movie}" "${staged}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${LUM_GAME_MOVIES_DIR}" "${LUM_STAGE}/data/game${n}"
    COMMAND "${CMAKE_COMMAND}" "-DSRC=${LUM_GAMES_SRC}" "-DGAME=${n}" "-DOUT=${movie}"
            -P "${CMAKE_CURRENT_LIST_DIR}/assemble.cmake"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${movie}" "${staged}"
    DEPENDS ${LUM_GAMES_SHARED} "${LUM_GAMES_SRC}/game${n}.js"
    COMMENT "Assembling game movie typing0${n}.swf"
    VERBATIM)
  list(APPEND LUM_GAMES_OUTPUTS "${movie}" "${staged}")
endforeach()
add_custom_target(lum_game_movies ALL DEPENDS ${LUM_GAMES_OUTPUTS})
