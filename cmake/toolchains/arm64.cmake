# arm64 (64-bit Raspberry Pi OS, Debian arm64): Debian's cross compiler and the arm64 libraries
# installed beside the machine's own (tools/install-deps.sh cross).
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm64.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PANEL_CROSS_TRIPLET aarch64-linux-gnu)
set(PANEL_CROSS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
