# Loading a DXF whose entities lie on very many layers: the time must grow linearly with them.
add_executable(bench_dxf_layers ${CMAKE_CURRENT_LIST_DIR}/dxf_layers.cpp)
target_link_libraries(bench_dxf_layers PRIVATE parvex_drawing Qt6::Core benchmark::benchmark)
