# The renewal report (GeoPackage, CSV, block pages) of the sample project after the whole batch.
add_executable(bench_report ${CMAKE_CURRENT_LIST_DIR}/report_write.cpp)
target_link_libraries(bench_report PRIVATE parvex_cxx_flags parvex_sample parvex_report
  parvex_cadastre parvex_settings parvex_data parvex_drawing benchmark::benchmark)
