# Artwork generator: draws every window picture at build time into ${CMAKE_BINARY_DIR}/art and lists
# them in lumart.qrc; the lumart library compiles them in under the resource prefix /art.
add_executable(lumartgen
  ${CMAKE_CURRENT_LIST_DIR}/artgen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/painting.h ${CMAKE_CURRENT_LIST_DIR}/painting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icons.h ${CMAKE_CURRENT_LIST_DIR}/icons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launcherart.h ${CMAKE_CURRENT_LIST_DIR}/launcherart.cpp
)
target_link_libraries(lumartgen PRIVATE Qt6::Gui)

set(LUM_ART_DIR "${CMAKE_BINARY_DIR}/art")
add_custom_command(OUTPUT "${LUM_ART_DIR}/lumart.qrc"
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:lumartgen> "${LUM_ART_DIR}"
  DEPENDS lumartgen
  COMMENT "Drawing the artwork"
  VERBATIM)
# PNG is compressed already: packing the pictures as they are saves a second inflate at start-up.
add_custom_command(OUTPUT "${LUM_ART_DIR}/qrc_lumart.cpp"
  COMMAND Qt6::rcc --name lumart --no-compress --output "${LUM_ART_DIR}/qrc_lumart.cpp" "${LUM_ART_DIR}/lumart.qrc"
  DEPENDS "${LUM_ART_DIR}/lumart.qrc" Qt6::rcc
  VERBATIM)

# The resource objects go on every final link line, so the pictures register without being referenced.
add_library(lumart_resources OBJECT "${LUM_ART_DIR}/qrc_lumart.cpp")
set_target_properties(lumart_resources PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
target_link_libraries(lumart_resources PRIVATE Qt6::Core)

add_library(lumart STATIC ${CMAKE_CURRENT_LIST_DIR}/include/lumart.h ${CMAKE_CURRENT_LIST_DIR}/lumart.cpp)
target_include_directories(lumart PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(lumart PUBLIC lumui INTERFACE "$<TARGET_OBJECTS:lumart_resources>")
add_dependencies(lumart lumart_resources)
