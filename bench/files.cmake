# The cadastre generator (scale data for benchmarks) and the drawing file benchmarks.
add_library(parvex_cadastre_generator STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CadastreGenerator.cpp ${CMAKE_CURRENT_LIST_DIR}/CadastreGenerator.h)
target_include_directories(parvex_cadastre_generator PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(parvex_cadastre_generator PUBLIC parvex_drawing parvex_cxx_flags)

add_executable(bench_files ${CMAKE_CURRENT_LIST_DIR}/files_io.cpp)
target_link_libraries(bench_files PRIVATE parvex_cadastre_generator parvex_drawing Qt6::Core benchmark::benchmark)
