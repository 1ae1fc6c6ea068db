#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing. With --web,
# also what the page's build and its tests need (make test): emscripten, Chromium, Node.js and
# playwright-core from the npm registry, at the version tests/web/package-lock.json pins.
set -euo pipefail
web=false
[ "${1:-}" = "--web" ] && web=true

packages=(
  make cmake ninja-build g++ clang-14 clang-tidy-14 clang-format-14 libclang-rt-14-dev pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  libc++-13-dev libc++abi-13-dev
  libsdl2-dev libx11-dev
  xvfb xauth xdotool openbox tmux hyperfine
)
if $web; then
  packages+=(emscripten chromium chromium-driver)
  # A Node.js of the machine's own (with its npm) serves as well as Debian's.
  command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if $web; then
  tests_web="$(dirname "$0")/../tests/web"
  if [ ! -d "$tests_web/node_modules/playwright-core" ] ||
     [ "$tests_web/package-lock.json" -nt "$tests_web/node_modules/.package-lock.json" ]; then
    (cd "$tests_web" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
