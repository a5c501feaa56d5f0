add_executable(bench_parcels ${CMAKE_CURRENT_LIST_DIR}/parcels_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SampleBench.cpp)
target_link_libraries(bench_parcels PRIVATE parvex_cxx_flags parvex_sample parvex_cadastre
  parvex_settings parvex_data parvex_drawing benchmark::benchmark)
