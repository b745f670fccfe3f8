# Cross build for Linux on the 32-bit big-endian PowerPC 440, with Debian's toolchain.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc)
set(CMAKE_C_COMPILER powerpc-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc-linux-gnu-g++)
set(CMAKE_C_FLAGS_INIT -mcpu=440)
set(CMAKE_CXX_FLAGS_INIT -mcpu=440)

# Debian's libc needs the floating-point unit of the 440EP; the module itself uses none.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc -cpu 440ep -L /usr/powerpc-linux-gnu)
