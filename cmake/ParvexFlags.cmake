# Compile flags every target of the project shares.
add_library(parvex_cxx_flags INTERFACE)
target_compile_features(parvex_cxx_flags INTERFACE cxx_std_20)
target_compile_options(parvex_cxx_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(PARVEX_SANITIZE)
  target_compile_options(parvex_cxx_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(parvex_cxx_flags INTERFACE -fsanitize=address,undefined)
endif()

# The programs allocate with jemalloc where it is installed: a 100,000-parcel project makes
# millions of small objects, and glibc's allocator spends a tenth of a run on them and keeps
# more memory. The sanitizers bring their own allocator.
if(NOT PARVEX_SANITIZE)
  find_library(PARVEX_JEMALLOC NAMES jemalloc)
endif()
function(parvex_program_allocator target)
  if(PARVEX_JEMALLOC)
    target_link_libraries(${target} PRIVATE ${PARVEX_JEMALLOC})
  endif()
endfunction()

# parvex_module(NAME [DEPS ...] [HEADER_DIRS ...]): one library for one source folder; every .cpp in it belongs.
function(parvex_module name)
  cmake_parse_arguments(M "" "" "DEPS;HEADER_DIRS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${M_HEADER_DIRS})
    target_link_libraries(${name} PUBLIC parvex_cxx_flags ${M_DEPS})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src ${M_HEADER_DIRS})
    target_link_libraries(${name} INTERFACE parvex_cxx_flags ${M_DEPS})
  endif()
endfunction()
