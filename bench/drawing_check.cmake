# The outline check that `parvex run` makes before it runs, at the scale of a large project.
add_executable(bench_drawing_check ${CMAKE_CURRENT_LIST_DIR}/drawing_check.cpp)
target_link_libraries(bench_drawing_check PRIVATE parvex_cadastre_generator parvex_drawing Qt6::Core
  benchmark::benchmark)
