#!/usr/bin/env bash
# Builds the Debian packages as released (hardened flags, own build folder
# kept between runs) and checks them as a packager would: lintian finds
# nothing that is not overridden with its reason, the binaries are hardened,
# vlxreport depends on no Qt library, and the viewer's window names its
# desktop entry. With PYTHON on, python3-orvellan too: its extension is
# hardened as the programs, and the module imports from the package's files.
#
#   check_packages.sh SOURCE_DIR BUILD_DIR VERSION [PYTHON (ON or OFF)]
set -euo pipefail
source_dir=$1
build=$2
version=$3
python=${4:-OFF}
arch=$(dpkg --print-architecture)

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DORVELLAN_PACKAGE_BUILD=ON -DORVELLAN_TESTS=OFF -DORVELLAN_BENCH=OFF \
      -DORVELLAN_PYTHON="$python" > /dev/null
cmake --build "$build" -j2 > /dev/null
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB > /dev/null)
cli="$build/vlxreport_${version}_${arch}.deb"
viewer="$build/orvellan_${version}_${arch}.deb"
module="$build/python3-orvellan_${version}_${arch}.deb"
packages=("$cli" "$viewer")
if [[ "$python" == ON ]]; then
  packages+=("$module")
elif [[ -e "$module" ]]; then
  echo "python3-orvellan was built with the Python module off" >&2
  exit 1
fi

# Spelling in the binaries is left out: its only hits are machine code, the
# first bytes of a word like "Experiment" as an instruction's immediate operand
# followed by the next instruction's prefix byte 0x4C ("ExperimeL"), and they
# come and go with every change to the code. The texts are checked in the tests.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
  --suppress-tags spelling-error-in-binary "${packages[@]}"

fail() { echo "$*" >&2; exit 1; }
depends=$(dpkg-deb -f "$cli" Depends)
[[ "$depends" != *libqt* ]] || fail "vlxreport depends on Qt: $depends"
[[ "$(dpkg-deb -f "$viewer" Depends)" == *"vlxreport (= $version)"* ]] ||
  fail "orvellan does not depend on vlxreport $version"
changelog_version=$(dpkg-parsechangelog -l "$source_dir/cmake/debian/changelog" -S Version)
[[ "$changelog_version" == "$version" ]] ||
  fail "cmake/debian/changelog is at $changelog_version, the program at $version"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$cli" "$root"
dpkg-deb -x "$viewer" "$root"

# Bookworm's dpkg-buildflags asks for no CET (control flow) protection. The
# binaries may hold no fortified call at all (no fixed-size buffer is left),
# so fortification is checked on the compile commands instead.
hardening-check --nocfprotection --nofortify "$root/usr/bin/vlxreport" > /dev/null
hardening-check --nocfprotection --nofortify "$root/usr/bin/orvellan" > /dev/null
# The flag must reach every compile, also of code with no call to fortify.
unfortified=$(grep '"command"' "$build/compile_commands.json" | grep -vc -- '-D_FORTIFY_SOURCE=' || true)
[[ "$unfortified" -eq 0 ]] || fail "$unfortified compile commands without -D_FORTIFY_SOURCE"

# The window's X11 class must be the desktop entry's StartupWMClass, so that
# desktops tie the running window to its menu entry and icon.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/org.orvellan.Orvellan.desktop")
[[ -n "$wm_class" ]] || fail "the desktop entry has no StartupWMClass"
# On X11 whatever platform the caller's environment names (a Qt project's CI often says offscreen).
classes=$(QT_QPA_PLATFORM=xcb xvfb-run -a "$source_dir/tests/install/window_classes.sh" "$root/usr/bin/orvellan")
grep -qxF "\"orvellan\" \"$wm_class\"" <<< "$classes" ||
  fail "no window of class $wm_class; windows: $classes"

if [[ "$python" == ON ]]; then
  # Debian's interpreter of the version the extension is built for, and
  # what the module imports; Dask only suggested.
  depends=$(dpkg-deb -f "$module" Depends)
  python_version=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
  next_version=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % (sys.version_info[0], sys.version_info[1] + 1))')
  for d in "python3 (>= $python_version~)" "python3 (<< $next_version)" python3-numpy python3-pandas; do
    [[ ", $depends," == *", $d,"* ]] || fail "python3-orvellan does not depend on $d: $depends"
  done
  [[ "$depends" == *"libstdc++6 ("* ]] || fail "python3-orvellan has no C++ runtime from shlibdeps: $depends"
  [[ "$depends" != *libqt* && "$depends" != *vlxreport* ]] || fail "python3-orvellan depends on more: $depends"
  suggests=$(dpkg-deb -f "$module" Suggests)
  [[ "$suggests" == "python3-dask, python3-distributed" ]] || fail "python3-orvellan suggests: $suggests"

  dpkg-deb -x "$module" "$root"
  site="$root/usr/lib/python3/dist-packages"
  extension=$(find "$site/orvellan" -name '_core.cpython-*.so')
  [[ -n "$extension" ]] || fail "python3-orvellan has no extension"
  hardening-check --nocfprotection --nofortify "$extension" > /dev/null
  ! readelf -d "$extension" | grep -E 'RPATH|RUNPATH' || fail "the extension has an RPATH"
  ! readelf -S "$extension" | grep -F .comment || fail "the extension keeps its .comment section"
  # The extracted package alone on the path, without the build's folder.
  PYTHONPATH="$site" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -P -s \
    "$source_dir/tests/install/check_module.py" "$site" "$source_dir/examples"
fi
echo "packages checked"
