add_executable(bench_structures ${CMAKE_CURRENT_LIST_DIR}/structures_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SampleBench.cpp)
target_link_libraries(bench_structures PRIVATE parvex_cxx_flags parvex_sample parvex_cadastre
  parvex_settings parvex_data parvex_drawing benchmark::benchmark)
