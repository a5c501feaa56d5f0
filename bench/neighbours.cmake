add_executable(bench_neighbours ${CMAKE_CURRENT_LIST_DIR}/neighbours_write.cpp)
target_link_libraries(bench_neighbours PRIVATE parvex_cxx_flags parvex_cadastre parvex_settings
  parvex_data parvex_drawing Qt6::Sql benchmark::benchmark)
