# Desktop host: redraw of a large cadastre on the canvas (only with the GUI build).
if(TARGET parvex_desktop)
  add_executable(bench_host ${CMAKE_CURRENT_LIST_DIR}/host_render.cpp)
  target_link_libraries(bench_host PRIVATE parvex_desktop parvex_cadastre_generator parvex_drawing
    parvex_cxx_flags benchmark::benchmark Qt6::Gui)
endif()
