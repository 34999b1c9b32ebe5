# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix), e.g.
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DFAEL_GTEST_SOURCE=/usr/src/googletest
# The programs are linked statically, so every .exe runs on its own without the compiler's
# DLLs. Where wine is installed, ctest runs the test program under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FAEL_MINGW x86_64-w64-mingw32)
# The -posix variant: its libstdc++ has std::thread and std::mutex.
set(CMAKE_C_COMPILER ${FAEL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FAEL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${FAEL_MINGW}-windres)

# Headers, libraries and packages of the target only; programs that run during the build come
# from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${FAEL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(FAEL_WINE NAMES wine wine64)
if(FAEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FAEL_WINE})
endif()
