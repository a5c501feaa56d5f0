# Drawing engine: region scans over a cadastre, tag updates inside scans, memory of a large drawing.
add_executable(bench_engine ${CMAKE_CURRENT_LIST_DIR}/engine_scan.cpp)
target_link_libraries(bench_engine PRIVATE parvex_cadastre_generator parvex_drawing parvex_cxx_flags
  benchmark::benchmark)
# Memory is measured in a program of its own, so that the peak belongs to one drawing.
add_executable(bench_engine_memory ${CMAKE_CURRENT_LIST_DIR}/engine_memory.cpp)
target_link_libraries(bench_engine_memory PRIVATE parvex_cadastre_generator parvex_drawing
  parvex_cxx_flags benchmark::benchmark)
