# armhf (32-bit Raspberry Pi OS on a Pi 2 or later, Debian armhf): Debian's cross compiler and
# the armhf libraries installed beside the machine's own (tools/install-deps.sh cross).
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/armhf.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(PANEL_CROSS_TRIPLET arm-linux-gnueabihf)
set(PANEL_CROSS_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
