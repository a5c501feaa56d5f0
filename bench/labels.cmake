# Labelling of the sample project ("Etiket" with every item) and saving the labelled drawing;
# adding texts to a drawing whose R-tree is built.
add_executable(bench_labels ${CMAKE_CURRENT_LIST_DIR}/labels_write.cpp)
target_link_libraries(bench_labels PRIVATE parvex_cxx_flags parvex_sample parvex_cadastre
  parvex_settings parvex_data parvex_drawing benchmark::benchmark)
