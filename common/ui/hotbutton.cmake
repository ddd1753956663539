# The picture button shared by both programs.
target_sources(lumui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/hotbutton.h
  ${CMAKE_CURRENT_LIST_DIR}/hotbutton.cpp
)
