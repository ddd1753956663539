# mp3enc WAV MP3: the editor's WAV-to-MP3 encoder over libmp3lame, staged below the editor's folder.
add_executable(mp3enc
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wavreader.h ${CMAKE_CURRENT_LIST_DIR}/wavreader.cpp)
target_include_directories(mp3enc PRIVATE ${MP3LAME_INCLUDE_DIR})
target_link_libraries(mp3enc PRIVATE ${MP3LAME_LIBRARY})
set_target_properties(mp3enc PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
lum_stage_executable(mp3enc LUMcreator/encoder)
