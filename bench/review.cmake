# The review tabs with the window offscreen: opening "Kontrol", filtering, sorting, zooming.
add_executable(bench_review ${CMAKE_CURRENT_LIST_DIR}/review_grids.cpp)
target_link_libraries(bench_review PRIVATE parvex_cxx_flags parvex_cadastre_generator parvex_ui
  parvex_cadastre parvex_settings parvex_data parvex_drawing Qt6::Sql Qt6::Widgets
  benchmark::benchmark)
