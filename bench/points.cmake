add_executable(bench_points ${CMAKE_CURRENT_LIST_DIR}/points_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SampleBench.cpp)
target_link_libraries(bench_points PRIVATE parvex_cxx_flags parvex_sample parvex_cadastre
  parvex_settings parvex_data parvex_drawing benchmark::benchmark)
