set(CMAKE_C_STANDARD 99)
set(CMAKE_C_STANDARD_REQUIRED ON)
set(CMAKE_C_EXTENSIONS OFF)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_C_FLAGS_RELEASE "-O2")
set(CMAKE_CXX_FLAGS_RELEASE "-O2")

if(VELM_SANITIZERS)
  add_compile_options(-fsanitize=${VELM_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=${VELM_SANITIZERS})
  # clang's check of calls through function pointers needs the RTTI that the libraries go without.
  if(VELM_SANITIZERS MATCHES undefined AND CMAKE_CXX_COMPILER_ID STREQUAL Clang)
    add_compile_options(-fno-sanitize=function)
  endif()
endif()

# For everything that the project compiles itself.
add_library(velm_warnings INTERFACE)
target_compile_options(velm_warnings INTERFACE
  -Wall -Wextra -Werror -Wshadow -Wundef -Wvla -Wformat=2 -Wno-missing-field-initializers)

# For the code of the two libraries, which link no C++ runtime.
set(VELM_LIBRARY_OPTIONS
  -fno-exceptions -fno-rtti -fvisibility=hidden -fno-semantic-interposition
  -ffunction-sections -fdata-sections -fstack-protector-strong -D_FILE_OFFSET_BITS=64)
add_library(velm_library_options INTERFACE)
target_link_libraries(velm_library_options INTERFACE velm_warnings)
target_compile_options(velm_library_options INTERFACE ${VELM_LIBRARY_OPTIONS}
  -Wconversion -Wno-sign-conversion -Wold-style-cast -Wcast-align -Wmissing-declarations
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
