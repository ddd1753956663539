# lumstorage: ZIP archive wrappers over libzip; Qt Core only.
add_library(lumstorage STATIC
  ${CMAKE_CURRENT_LIST_DIR}/modzip.h ${CMAKE_CURRENT_LIST_DIR}/modzip.cpp)
target_include_directories(lumstorage PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(lumstorage PUBLIC lumcore Qt6::Core PkgConfig::LIBZIP)
