# dbbuild: the code databases, generated from the rime data packages (rime-data-cangjie5, rime-essay).
set(LUM_RIME_DATA_DIR "/usr/share/rime-data" CACHE PATH "Folder of cangjie5.dict.yaml and essay.txt")
find_package(Iconv REQUIRED)

# Writer shared by the tool, the tests and the benchmark.
add_library(lumdbwrite STATIC
  ${CMAKE_CURRENT_LIST_DIR}/codedbwriter.h ${CMAKE_CURRENT_LIST_DIR}/codedbwriter.cpp)
target_include_directories(lumdbwrite PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(lumdbwrite PUBLIC lumdb)

add_executable(dbbuild
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cangjiedict.h ${CMAKE_CURRENT_LIST_DIR}/cangjiedict.cpp)
target_link_libraries(dbbuild PRIVATE lumdbwrite lumcore Qt6::Core Iconv::Iconv)

set(LUM_DB_KEY_SOURCE "${PROJECT_SOURCE_DIR}/data/db/dbkey.ini")
set(LUM_DB_OUTPUTS)
foreach(folder "${LUM_STAGE}/data" "${LUM_EDITOR_STAGE}/data")
  list(APPEND LUM_DB_OUTPUTS "${folder}/lum_char.db" "${folder}/lum_phrase.db" "${folder}/dbkey.ini")
endforeach()
add_custom_command(OUTPUT ${LUM_DB_OUTPUTS}
  COMMAND dbbuild
    --dict "${LUM_RIME_DATA_DIR}/cangjie5.dict.yaml"
    --essay "${LUM_RIME_DATA_DIR}/essay.txt"
    --key-file "${LUM_DB_KEY_SOURCE}"
    --out "${LUM_STAGE}/data" --out "${LUM_EDITOR_STAGE}/data"
  DEPENDS dbbuild "${LUM_RIME_DATA_DIR}/cangjie5.dict.yaml" "${LUM_RIME_DATA_DIR}/essay.txt" "${LUM_DB_KEY_SOURCE}"
  COMMENT "Generating the code databases"
  VERBATIM)
add_custom_target(lum_code_databases ALL DEPENDS ${LUM_DB_OUTPUTS})
