#!/usr/bin/env bash
# Installs the build into a staging folder and checks it as a desktop would:
# the programs run, and the desktop entry, metainfo and MIME type pass the
# standard validators. Given a Python interpreter, the staged Python module
# imports in it and reads an example.
#
#   check_install.sh BUILD_DIR VERSION [PYTHON]
set -euo pipefail
build=$1
version=$2
python=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr > /dev/null
usr="$stage/usr"
id=org.orvellan.Orvellan

for f in bin/orvellan bin/vlxreport share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/mime/packages/$id.xml share/icons/hicolor/scalable/apps/$id.svg \
         share/man/man1/vlxreport.1.gz share/man/man1/orvellan.1.gz \
         share/doc/vlxreport/copyright share/doc/orvellan/copyright; do
  [[ -e "$usr/$f" ]] || { echo "not installed: $f" >&2; exit 1; }
done

"$usr/bin/vlxreport" --version | grep -qxF "vlxreport $version"
desktop-file-validate "$usr/share/applications/$id.desktop"
appstreamcli validate-tree --no-net "$stage"
# The MIME package must build a database that knows the type by name.
update-mime-database "$usr/share/mime"
grep -q 'application/x-xps-vlx' "$usr/share/mime/types"
# The man pages must format without warnings.
for page in vlxreport orvellan; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null | (! grep .)
done

# The file manager offers the viewer for .vlx files, known by their extension
# and, without one, by the magic word; looked up in the staged folders only.
update-desktop-database "$usr/share/applications"
export XDG_DATA_HOME="$stage/data-home" XDG_DATA_DIRS="$usr/share" \
       XDG_CONFIG_HOME="$stage/config-home" XDG_CONFIG_DIRS="$stage/config-dirs"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
default=$(xdg-mime query default application/x-xps-vlx)
[[ "$default" == "$id.desktop" ]] || { echo "default for .vlx files: '$default'" >&2; exit 1; }
printf 'TANDOR;1.1\r\nTITLE;t\r\n' > "$stage/named.vlx"
printf '\r\n\r\nxyTANDOR;1.0\r\nTITLE;t\r\n' > "$stage/unnamed"
for f in named.vlx unnamed; do
  type=$(gio info -a standard::content-type "$stage/$f" | sed -n 's/^ *standard::content-type: //p')
  [[ "$type" == application/x-xps-vlx ]] || { echo "$f is taken for '$type'" >&2; exit 1; }
done

if [[ -n "$python" ]]; then
  site="$usr/lib/python3/dist-packages"
  for f in lib/python3/dist-packages/orvellan/{__init__.py,__init__.pyi,dask.py,dask.pyi,py.typed} \
           share/doc/python3-orvellan/{copyright,changelog.gz,python.md.gz}; do
    [[ -e "$usr/$f" ]] || { echo "not installed: $f" >&2; exit 1; }
  done
  # Only the staged folder on the path: -P leaves out the script's own, -s
  # the user's site-packages.
  PYTHONPATH="$site" PYTHONDONTWRITEBYTECODE=1 "$python" -P -s "$here/check_module.py" "$site" "$here/../../examples"
fi
echo "install checked"
