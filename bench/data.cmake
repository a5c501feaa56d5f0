# Data module: 100,000 parcel writes followed by 100,000 parcel-neighbour writes, on SQLite and,
# when PARVEX_TEST_PG names a server, on PostgreSQL.
add_executable(bench_data ${CMAKE_CURRENT_LIST_DIR}/data_procedures.cpp)
target_link_libraries(bench_data PRIVATE parvex_cxx_flags parvex_data Qt6::Core Qt6::Sql benchmark::benchmark)
