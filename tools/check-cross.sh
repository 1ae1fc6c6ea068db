#!/usr/bin/env bash
# The programs as a single-board computer gets them, checked on this machine: for each ARCH
# (arm64, armhf) the programs and the in-process tests cross-built by Debian's compilers, the tests
# run under qemu's user-mode emulator, whole headless runs of both programs compared byte for
# byte with this machine's build of the same scripts, and the package made, read and checked.
# The emulator is started by name with the target's libraries (the toolchain file's
# CMAKE_CROSSCOMPILING_EMULATOR); nothing is registered with the kernel.
# tools/check-cross.sh [NATIVE_BUILD] [ARCH...]   (build; arm64 armhf)
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build}
shift || true
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(arm64 armhf)

tools/install-deps.sh cross
[ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -G Ninja
cmake --build "$native" --parallel --target panel400 panel480

# Each a whole run: keys, then options. Empty keys stop at the first key the program asks for.
scripts=(
  ''                                                     # the empty set-up screen
  'b'                                                    # the unit named
  'a ENTER*16 SPACE +10'                                 # ten rounds
  'c ENTER SPACE*2 ENTER SPACE ENTER*3 SPACE ENTER*9 SPACE +120 SPACE +30 SPACE +400'
  'CLOCK=65500 d ENTER*16 SPACE +700 x y'                # to the end across the clock's wrap
  '--demo'                                               # the built-in demo, to the exit
)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
werror=()
[ "${CI:-}" != true ] || werror=(-DPANEL_WERROR=ON)

for arch in "${arches[@]}"; do
  start=$SECONDS
  build=build-$arch
  echo "== $arch: cross build"
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$arch.cmake" \
    -DPANEL_BENCHMARKS=OFF "${werror[@]}" >/dev/null
  # The emulator as the toolchain file names it, for the runs started from here.
  printf 'include("%s")\nmessage("${CMAKE_CROSSCOMPILING_EMULATOR}")\n' \
    "$PWD/cmake/toolchains/$arch.cmake" >"$tmp/emulator.cmake"
  emulator=$(cmake -P "$tmp/emulator.cmake" 2>&1)
  IFS=';' read -r -a emulate <<<"$emulator"
  [ -x "${emulate[0]}" ] || { echo "check-cross: no emulator for $arch" >&2; exit 1; }
  # The platform's shared pieces that the stand-ins run on, a room each in tests/platform/.
  platform_rooms=(headless key_script realtime readout writing)
  cmake --build "$build" --parallel --target panel400 panel480 core_tests \
    "${platform_rooms[@]/%/_tests}" launcher_tests

  # The core's tests, and the stand-ins' and the launcher's parts that run in process (the key
  # script, the options, the outputs), where char is unsigned and armhf's long is 32 bits.
  echo "== $arch: the core's and the platform's tests under ${emulate[0]##*/}"
  rooms=$(IFS='|'; echo "${platform_rooms[*]}")
  ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$(nproc)" \
    -L "^(core|$rooms|launcher)\$" -LE '^process$'

  echo "== $arch: headless runs against this machine's"
  peak=0
  for program in panel400 panel480; do
    for i in "${!scripts[@]}"; do
      script=${scripts[$i]}
      if [[ $script == --* ]]; then args=("$script"); else args=(--keys "$script"); fi
      args+=(--frontend headless --color amber)
      "$native/bin/$program" "${args[@]}" --dump-memory "$tmp/native.dump" \
        --screenshot "$tmp/native.png"
      /usr/bin/time -f %M -o "$tmp/kb" "${emulate[@]}" "$build/bin/$program" "${args[@]}" \
        --dump-memory "$tmp/emulated.dump" --screenshot "$tmp/emulated.png"
      kb=$(tail -1 "$tmp/kb")
      [ "$kb" -le "$peak" ] || peak=$kb
      for kind in dump png; do
        cmp "$tmp/native.$kind" "$tmp/emulated.$kind" ||
          { echo "check-cross: $arch $program, script $i ($script): the $kind differs" >&2; exit 1; }
      done
    done
    echo "$program: ${#scripts[@]} runs, each the same memory and screenshot as on $(uname -m)"
  done
  echo "peak memory of an emulated run (qemu and the program): $peak KB"

  echo "== $arch: the package"
  make --no-print-directory package ARCH="$arch" >/dev/null
  debs=("$build"/package/mp701e_*_"$arch".deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "check-cross: no single $arch .deb" >&2; exit 1; }
  dpkg-deb -f "${debs[0]}" Package Version Architecture Depends
  [ "$(dpkg-deb -f "${debs[0]}" Architecture)" = "$arch" ] ||
    { echo "check-cross: the package is not for $arch" >&2; exit 1; }
  # What dpkg-shlibdeps read from the target's libraries: the C library of that architecture.
  dpkg-deb -f "${debs[0]}" Depends | grep -q 'libc6 (>=' ||
    { echo "check-cross: the package's dependencies were not read" >&2; exit 1; }
  # Installable here as the board installs it: apt finds every dependency among the
  # architecture's packages (a simulation; nothing is installed).
  apt-get install --simulate -q --no-install-recommends "$(realpath "${debs[0]}")" |
    grep "^Inst mp701e:$arch " ||
    { echo "check-cross: apt would not install the $arch package" >&2; exit 1; }
  if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error "${debs[0]}"
    echo "lintian: no errors"
  else
    echo "lintian is not installed: the package's lintian check is skipped"
  fi
  echo "$arch: done in $((SECONDS - start)) s"
done
