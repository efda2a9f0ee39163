# Native Linux build of 32-bit code (ILP32, as the module runs on Windows): g++ -m32
# from Debian's multilib packages. -m32 goes on C as well, or CMake's compiler check fails
# at link time. Arithmetic is strict double on SSE2: x87's extended precision would make a
# number's last bit depend on register allocation.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
# Find the i386 libraries of the multiarch layout, not the host's 64-bit ones.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
