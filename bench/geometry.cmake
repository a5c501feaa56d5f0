# Polygon intersection between neighbouring parcels.
add_executable(bench_geometry ${CMAKE_CURRENT_LIST_DIR}/geometry_intersect.cpp)
target_link_libraries(bench_geometry PRIVATE parvex_geometry parvex_drawing parvex_cxx_flags
  benchmark::benchmark)
