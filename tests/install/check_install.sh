#!/usr/bin/env bash
# Installs the build into a staging folder and checks it as a desktop would:
# the programs run, and the desktop entry, metainfo and MIME type pass the
# standard validators.
set -euo pipefail
build=$1
version=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr > /dev/null
usr="$stage/usr"
id=org.orvellan.Orvellan

for f in bin/orvellan bin/vlxreport share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/mime/packages/$id.xml share/icons/hicolor/scalable/apps/$id.svg share/man/man1/vlxreport.1; do
  [[ -e "$usr/$f" ]] || { echo "not installed: $f" >&2; exit 1; }
done

"$usr/bin/vlxreport" --version | grep -qxF "vlxreport $version"
desktop-file-validate "$usr/share/applications/$id.desktop"
appstreamcli validate-tree --no-net "$stage"
# The MIME package must build a database that knows the type by name.
update-mime-database "$usr/share/mime"
grep -q 'application/x-xps-vlx' "$usr/share/mime/types"
# The man page must format without warnings.
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/vlxreport.1" 2>&1 >/dev/null | (! grep .)
echo "install checked"
