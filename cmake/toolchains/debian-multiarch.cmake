# A cross build on Debian with the target's libraries as multiarch packages: they live in
# /usr/lib/TRIPLET beside the machine's own, with the headers shared, so there is no sysroot.
# Programs made during the build (the icons, the man pages, the tests' lists) and the tests
# themselves run under qemu's user-mode emulator. The target's dynamic loader and libraries are
# packages of this machine's own root (libc6:ARCH, libstdc++6:ARCH ...), as on the board, so the
# emulator's root is / (-L elsewhere would send every path a program opens there first).
set(CMAKE_CXX_COMPILER ${PANEL_CROSS_TRIPLET}-g++)
set(CMAKE_C_COMPILER ${PANEL_CROSS_TRIPLET}-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE ${PANEL_CROSS_TRIPLET})
# pkg-config reads the target's .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${PANEL_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
find_program(PANEL_CROSS_EMULATOR_PROGRAM ${PANEL_CROSS_QEMU})
if(PANEL_CROSS_EMULATOR_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PANEL_CROSS_EMULATOR_PROGRAM} -L /)
endif()
