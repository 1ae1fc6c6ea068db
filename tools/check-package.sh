#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from BUILD, checked by lintian, its
# desktop entries and metainfo validated, then installed on this machine with apt-get, the
# installed panel480 run headless and its man page opened, and the package removed again,
# leaving nothing of it (no rc state).
# Installing changes /usr: run it as root (or with sudo) on a machine that may take that.
# tools/check-package.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || { echo "configure $build first: make" >&2; exit 1; }
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# Configured again, so that tools installed since (help2man) are found.
cmake "$build" >/dev/null
cmake --build "$build" --parallel --target panel400 panel480 installed_files
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B package >/dev/null)
debs=("$build"/package/mp701e_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "check-package: no single .deb in $build/package" >&2; exit 1; }
deb=$(realpath "${debs[0]}")
echo "package: $deb"
dpkg-deb -f "$deb" Package Version Depends
# grep reads the whole listing: with -q it would stop at the match, and the listing's writer,
# cut off, fail the pipe.
dpkg-deb -c "$deb" | grep '/usr/share/man/man1/panel480\.1\.gz$' >/dev/null ||
  { echo "check-package: no man page in the package: is help2man installed?" >&2; exit 1; }
# The kiosk's settings folder, open to the unit's user, who is made anew at each start.
dpkg-deb -c "$deb" | grep -E '^drwxr-xr-x root/root .* \./etc/mp701e/$' >/dev/null ||
  { echo "check-package: no /etc/mp701e of mode 0755 in the package" >&2; exit 1; }
# No maintainer scripts: nothing to run at install, and nothing of the package left after a
# removal (a postrm would keep it in dpkg's rc state until purged).
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E '(pre|post)(inst|rm)$' || true)
[ -z "$scripts" ] || { echo "check-package: maintainer scripts in the package: $scripts" >&2; exit 1; }

tmp=$(mktemp -d)
installed=false
cleanup() {
  if $installed; then
    echo "removing the package"
    $sudo apt-get -o DPkg::Lock::Timeout=600 remove -y -q mp701e >/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

if command -v lintian >/dev/null 2>&1; then
  # Errors fail; warnings are shown.
  lintian --fail-on error "$deb"
  echo "lintian: no errors"
else
  echo "lintian is not installed: the package's lintian check is skipped"
fi

dpkg-deb -x "$deb" "$tmp/root"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$tmp"/root/usr/share/applications/*.desktop
  echo "desktop entries valid"
else
  echo "desktop-file-validate is not installed: the desktop entries' check is skipped"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$tmp"/root/usr/share/metainfo/*.metainfo.xml
else
  echo "appstreamcli is not installed: the metainfo's check is skipped"
fi

if dpkg-query -W -f='${Status}' mp701e 2>/dev/null | grep -q 'install ok installed'; then
  echo "check-package: mp701e is installed already; remove it first" >&2
  exit 1
fi
installed=true
$sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
  --no-install-recommends "$deb"
[ "$(command -v panel480)" = /usr/bin/panel480 ] || { echo "check-package: panel480 is not /usr/bin/panel480" >&2; exit 1; }

# The installed program and the one in the build tree make the same display memory.
keys='a ENTER*16 SPACE +10'
for program in panel400 panel480; do
  "/usr/bin/$program" --frontend headless --keys "$keys" --dump-memory "$tmp/$program.installed" \
    --screenshot "$tmp/$program.png"
  "$build/bin/$program" --frontend headless --keys "$keys" --dump-memory "$tmp/$program.built"
  cmp "$tmp/$program.installed" "$tmp/$program.built"
  [ "$(head -c 8 "$tmp/$program.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
    { echo "check-package: $program's screenshot is not a PNG" >&2; exit 1; }
  echo "installed $program: headless run as built"
done

# The kiosk's unit is there, sound, sandboxed, and enabled by no one. Its exposure is read from
# the file alone (--offline), which needs no running systemd; --threshold counts in tenths, and
# above 4.5 ("OK") the sandbox lets through more than a display needs.
unit=/usr/lib/systemd/system/mp701e-kiosk.service
[ -f "$unit" ] || { echo "check-package: no $unit" >&2; exit 1; }
command -v systemd-analyze >/dev/null 2>&1 ||
  { echo "check-package: no systemd-analyze for the kiosk's unit (tools/install-deps.sh ci)" >&2; exit 1; }
systemd-analyze verify "$unit"
echo "systemd-analyze verify: the kiosk's unit is clean"
systemd-analyze security --offline=true --threshold=45 "$unit" >"$tmp/exposure" ||
  { cat "$tmp/exposure"; echo "check-package: the kiosk's unit is exposed above 4.5" >&2; exit 1; }
tail -1 "$tmp/exposure"
state=$(systemctl is-enabled mp701e-kiosk.service 2>&1 || true)
[ "$state" = disabled ] || { echo "check-package: the kiosk's unit is '$state', not disabled" >&2; exit 1; }
echo "the kiosk's unit is installed disabled"

if ! dpkg -L mp701e | grep '^/usr/share/man/man1/panel480\.1\.gz$' >/dev/null; then
  echo "check-package: the man page did not reach /usr/share/man (a dpkg path-exclude?)" >&2
  exit 1
elif command -v man >/dev/null 2>&1; then
  page=$(man -P cat panel480 2>/dev/null)
  printf '%s\n' "$page" | head -12
  for section in SYNOPSIS OPTIONS EXAMPLES 'Key script' 'Exit status'; do
    grep -q "$section" <<<"$page" || { echo "check-package: man panel480 has no $section" >&2; exit 1; }
  done
else
  echo "man is not installed: opening the man page is skipped"
fi

installed=false
$sudo apt-get -o DPkg::Lock::Timeout=600 remove -y -q mp701e >/dev/null
[ ! -e /usr/bin/panel480 ] || { echo "check-package: /usr/bin/panel480 left after removal" >&2; exit 1; }
status=$(dpkg-query -W -f='${db:Status-Abbrev}' mp701e 2>/dev/null || true)
case "$status" in
  "" | un*) ;;
  *) echo "check-package: mp701e is still known to dpkg after removal ($status)" >&2; exit 1 ;;
esac
echo "package installed, run, read and removed"
