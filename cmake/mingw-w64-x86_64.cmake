# Cross-building for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64):
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The executables link libgcc, libstdc++ and winpthread statically, so they need no DLL
# beside them. Tests run under Wine (CMAKE_CROSSCOMPILING_EMULATOR) when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(qm_mingw x86_64-w64-mingw32)

# The posix thread model gives std::thread and std::mutex to GoogleTest.
find_program(CMAKE_C_COMPILER NAMES ${qm_mingw}-gcc-posix ${qm_mingw}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${qm_mingw}-g++-posix ${qm_mingw}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${qm_mingw}-windres REQUIRED)
set(CMAKE_FIND_ROOT_PATH /usr/${qm_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(qm_wine NAMES wine64 wine)
if(qm_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${qm_wine})
endif()
