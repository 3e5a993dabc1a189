# Cross build for Windows with Debian's mingw-w64. The including file sets MINGW_TRIPLET and
# MINGW_THREADS: "posix" for the test builds (GoogleTest needs std::mutex, which GCC 12's win32
# thread model lacks), "win32" for the shipped exe, which then carries no pthread library.
set(CMAKE_SYSTEM_NAME Windows)

if(MINGW_THREADS STREQUAL "posix")
  set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
  set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
else()
  set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-win32)
  set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-win32)
endif()
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# No DLL to ship: the C and C++ runtimes go into the exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
