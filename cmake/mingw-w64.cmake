# Cross-builds for 64-bit Windows. The "posix" flavour of the compiler is the one that has std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
find_program(CMAKE_CXX_COMPILER NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++ REQUIRED)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_CXX_FLAGS_INIT "-DWIN32_LEAN_AND_MEAN")
# No DLL has to travel with the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
