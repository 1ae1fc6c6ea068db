#!/usr/bin/env bash
# Installs the Debian packages one layer of the work needs, when they are missing; each layer
# takes the ones before it:
#   run      building and running the two programs (make, make run); liblo for show control
#   install  make install and the package: the man pages
#   test     make test: GoogleTest, an X server with a window manager, tmux, liblo-tools' OSC
#            client; optional: xterm and kitty, libFuzzer's data provider, and for the page
#            emscripten, Chromium, and playwright-core from the npm registry at the version
#            tests/web/package-lock.json pins
#   bench    make bench: Google Benchmark, hyperfine; valgrind for tools/measure-board.sh; time
#            (/usr/bin/time) for tools/measure-terminal.sh; XTest's headers for the keys that
#            tools/measure-keys.sh sends
#   cross    packages for arm64 and armhf (make package ARCH=...) and their tests under
#            emulation: Debian's cross compilers, the target's libraries as multiarch
#            packages, qemu-user-static
#   ci       .ci/run: clang 14, clang-tidy, clang-format, libc++ 13, the package checks (with
#            systemd-analyze), and the cross layer
# tools/install-deps.sh [LAYER]   (run when none is named)
# A package marked optional that the archive does not hold is left out with a word; the stage
# that uses it says it is skipped.
set -euo pipefail

layer=${1:-run}
case "$layer" in
  run | install | test | bench | cross | ci) ;;
  *) echo "install-deps: no layer '$layer' (run, install, test, bench, cross or ci)" >&2; exit 2 ;;
esac

# A trailing '?' marks a package whose absence only skips the stage that uses it.
run=(make cmake ninja-build g++ pkg-config libpng-dev libgif-dev libchafa-dev libsdl2-dev libx11-dev
  liblo-dev)
install=(help2man dpkg-dev file)
# libclang-rt-14-dev holds libFuzzer's data provider, which the whole run's fuzz target takes;
# xterm and kitty are the image terminals' tests; emscripten builds the page, and Chromium and
# Node.js run its tests.
# liblo-tools' oscsend and oscdump are show control's desk in its tests.
test=(libgtest-dev libgmock-dev 'libclang-rt-14-dev?' xvfb xauth xdotool openbox tmux liblo-tools
  'xterm?' 'kitty?' 'emscripten?' 'chromium?')
bench=(libbenchmark-dev python3 'hyperfine?' valgrind time libxtst-dev)
# The foreign architectures, and for each its cross compiler and the libraries the programs
# and the core's tests link, from the same archive; the emulator runs them against the C and
# C++ libraries of that architecture, as the board has them.
foreign_arches=(arm64 armhf)
cross=(qemu-user-static)
for arch in "${foreign_arches[@]}"; do
  cross+=("crossbuild-essential-$arch")
  # liblo7, not liblo-dev, which one architecture holds at a time: the headers are the machine's.
  for lib in libc6 libstdc++6 libpng-dev libgif-dev libchafa-dev libsdl2-dev libx11-dev liblo7 \
    libgtest-dev; do
    cross+=("$lib:$arch")
  done
done
# A Node.js of the machine's own (with its npm) serves the page's tests as well as Debian's.
test_unless_npm=('nodejs?' 'npm?')
# systemd holds systemd-analyze, which checks the kiosk's unit from its file alone.
ci=(clang-14 clang-tidy-14 clang-format-14 libc++-13-dev libc++abi-13-dev systemd
  'lintian?' 'desktop-file-utils?' 'appstream?' 'man-db?')

packages=("${run[@]}")
with_page=false
case "$layer" in test | bench | ci) with_page=true ;; esac
if $with_page && ! command -v npm >/dev/null 2>&1; then test+=("${test_unless_npm[@]}"); fi
case "$layer" in
  install) packages+=("${install[@]}") ;;
  test) packages+=("${test[@]}") ;;
  bench) packages+=("${test[@]}" "${bench[@]}") ;;
  cross) packages+=("${install[@]}" "${cross[@]}") ;;
  ci) packages+=("${install[@]}" "${test[@]}" "${bench[@]}" "${cross[@]}" "${ci[@]}") ;;
esac

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
optional=()
for p in "${packages[@]}"; do
  name=${p%\?}
  installed "$name" && continue
  if [ "$name" != "$p" ]; then optional+=("$name"); else missing+=("$name"); fi
done
# The page's browser driver, from the npm registry, pinned by its lock file; without npm the
# page's tests are skipped.
page_driver() {
  $with_page || return 0
  local tests_web
  tests_web="$(dirname "$0")/../tests/web"
  if ! command -v npm >/dev/null 2>&1; then
    echo "install-deps: no npm for playwright-core; the page's tests will be skipped"
    return 0
  fi
  # npm ls fails when a package the lock file pins is missing or at another version, whatever
  # the files' times say.
  if ! (cd "$tests_web" && npm ls --depth=0 >/dev/null 2>&1); then
    (cd "$tests_web" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

if [ ${#missing[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ]; then
  page_driver
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# The target's libraries come as packages of its own architecture, which dpkg must know of
# before the archive's lists for it are fetched.
case "$layer" in
  cross | ci)
    for arch in "${foreign_arches[@]}"; do
      dpkg --print-foreign-architectures | grep -qx "$arch" || $sudo dpkg --add-architecture "$arch"
    done
    ;;
esac
$sudo apt-get -o DPkg::Lock::Timeout=600 update -q
for p in "${optional[@]}"; do
  # Read whole before it is searched: grep -q leaving early would end apt-cache by SIGPIPE,
  # which pipefail takes for a package not there.
  policy=$(apt-cache policy "$p" 2>/dev/null)
  if grep -q 'Candidate: [^(]' <<<"$policy"; then
    missing+=("$p")
  else
    echo "install-deps: $p is not in the archive; the stage that needs it will be skipped"
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing ($layer): ${missing[*]}"
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi
page_driver
