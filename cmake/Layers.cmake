add_library(velm_headers INTERFACE)
target_include_directories(velm_headers INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)

# velm_layer(<folder> [USES <folder>...])
#
# Makes the static library velm_<folder> of the sources under src/<folder>. Its headers are published through an
# include root that holds nothing else, so "<folder>/name.h" is found only by the layers that use it: an upward
# include does not compile.
function(velm_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" USES)
  list(TRANSFORM layer_USES PREPEND velm_)
  set(directory ${PROJECT_SOURCE_DIR}/src/${folder})
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${directory} ${root}/${folder} SYMBOLIC)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${directory}/*.cpp)
  add_library(velm_${folder} STATIC ${sources})
  target_include_directories(velm_${folder} PUBLIC ${root})
  target_link_libraries(velm_${folder} PUBLIC velm_headers ${layer_USES} PRIVATE $<BUILD_INTERFACE:velm_library_options>)
endfunction()

# Nothing of the C++ runtime is added when a C++ library is linked as C.
set(CMAKE_CXX_IMPLICIT_LINK_LIBRARIES "")

# velm_shared_library(<target> <version script>)
#
# Links a library that exports what the script names and needs nothing but libc. It is linked as C, so a use of the
# C++ runtime is an undefined symbol and fails the build.
function(velm_shared_library target exports)
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C LINK_DEPENDS ${exports})
  target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:velm_library_options>)
  target_link_options(${target} PRIVATE -static-libgcc
    "LINKER:--version-script=${exports},-Bsymbolic,--gc-sections,--as-needed"
    "LINKER:-z,relro,-z,now,-z,noexecstack")
  if(NOT VELM_SANITIZERS)
    target_link_options(${target} PRIVATE "LINKER:-z,defs")
  endif()
endfunction()
