# Movies of the player area: the editor's background preview, the launcher's opening movie, and the
# opening and ending movies of the five games (one template each, titled and coloured as the game itself).
# They are staged in each game's template folder; the game programs also compile them in (see
# LUM_GAME_FRAME_MOVIES_DIR), so an exported game 5, whose folder holds neither, still plays both.
set(_lum_pm_src "${CMAKE_CURRENT_LIST_DIR}")
set(_lum_pm_bin "${CMAKE_CURRENT_BINARY_DIR}/player")
set(_lum_pm_outputs)

# _lum_pm_stage(source destination): copies one movie into the staging tree under its installed name.
function(_lum_pm_stage src dest)
  get_filename_component(dir "${dest}" DIRECTORY)
  add_custom_command(OUTPUT "${dest}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${src}" "${dest}"
    DEPENDS "${src}" VERBATIM)
  set(_lum_pm_outputs ${_lum_pm_outputs} "${dest}" PARENT_SCOPE)
endfunction()

_lum_pm_stage("${_lum_pm_src}/BgPreview.html" "${LUM_EDITOR_STAGE}/inc/BgPreview.swf")
_lum_pm_stage("${_lum_pm_src}/opening_launcher.html" "${LUM_STAGE}/opening.swf")

set(LUM_GAME_FRAME_MOVIES_DIR "${_lum_pm_bin}" CACHE INTERNAL "Folder of the games' opening and ending movies")
set(_lum_pm_titles "翠嵐筆形" "單字練習區" "詞組訓練營" "句子試煉場" "詩文挑戰站")
set(_lum_pm_hints
  "看筆形，按下它所在的倉頡字母鍵"
  "看字聽音，輸入單字的倉頡碼"
  "看詞組，輸入整個詞組的倉頡碼"
  "用倉頡輸入法，打出整句句子"
  "用倉頡輸入法，打完整篇詩文")
# The colours of the games themselves (engine.css), so each movie matches the game it frames.
set(_lum_pm_accents "#2f9e78" "#ff8a3d" "#2d9cdb" "#7d5cc0" "#e85a7a")
set(_lum_pm_lights "#8fe0c0" "#ffc79e" "#9fd2f5" "#c9b5f0" "#f6b3c2")
set(_lum_pm_darks "#17604a" "#c85a12" "#1a6fa3" "#46307a" "#b03352")
foreach(n RANGE 1 5)
  math(EXPR i "${n} - 1")
  list(GET _lum_pm_titles ${i} LUM_MOVIE_TITLE)
  list(GET _lum_pm_hints ${i} LUM_MOVIE_HINT)
  list(GET _lum_pm_accents ${i} LUM_MOVIE_ACCENT)
  list(GET _lum_pm_lights ${i} LUM_MOVIE_LIGHT)
  list(GET _lum_pm_darks ${i} LUM_MOVIE_DARK)
  foreach(kind opening ending)
    configure_file("${_lum_pm_src}/game_${kind}.html.in" "${_lum_pm_bin}/game${n}_${kind}.html" @ONLY)
    _lum_pm_stage("${_lum_pm_bin}/game${n}_${kind}.html" "${LUM_EDITOR_STAGE}/data/game${n}/data/${kind}.swf")
  endforeach()
endforeach()

add_custom_target(lum_player_movies ALL DEPENDS ${_lum_pm_outputs})
