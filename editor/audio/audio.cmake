# lumaudio: the voice recorder and player and the start of the MP3 encoder; Qt Core and Multimedia only.
add_library(lumaudio STATIC
  ${CMAKE_CURRENT_LIST_DIR}/modmci.h ${CMAKE_CURRENT_LIST_DIR}/modmci.cpp
  ${CMAKE_CURRENT_LIST_DIR}/captureconverter.h ${CMAKE_CURRENT_LIST_DIR}/captureconverter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wavfile.h ${CMAKE_CURRENT_LIST_DIR}/wavfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mp3encoder.h ${CMAKE_CURRENT_LIST_DIR}/mp3encoder.cpp)
target_include_directories(lumaudio PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(lumaudio PUBLIC lumcore Qt6::Core Qt6::Multimedia)
