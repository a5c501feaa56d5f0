# Desktop host: zoom to a parcel as the review grids ask for it, with the canvas redrawn (only with
# the GUI build).
if(TARGET parvex_desktop)
  add_executable(bench_host_zoom ${CMAKE_CURRENT_LIST_DIR}/host_zoom.cpp)
  target_link_libraries(bench_host_zoom PRIVATE parvex_desktop parvex_cadastre
    parvex_cadastre_generator parvex_drawing parvex_cxx_flags benchmark::benchmark Qt6::Widgets)
endif()
