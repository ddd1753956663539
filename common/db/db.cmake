# lumdb: the code databases (keyed SQLCipher files) and the code lookup; Qt Core only.
add_library(lumdb STATIC
  ${CMAKE_CURRENT_LIST_DIR}/clssqldb.h ${CMAKE_CURRENT_LIST_DIR}/clssqldb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/codelookup.h ${CMAKE_CURRENT_LIST_DIR}/codelookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbkey.h ${CMAKE_CURRENT_LIST_DIR}/dbkey.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlfunctions.h ${CMAKE_CURRENT_LIST_DIR}/sqlfunctions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbmessagebox.h
)
target_include_directories(lumdb PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# sqlite3_key is only declared for codec builds.
target_compile_definitions(lumdb PUBLIC SQLITE_HAS_CODEC)
target_link_libraries(lumdb PUBLIC lumcore Qt6::Core PkgConfig::SQLCIPHER)
