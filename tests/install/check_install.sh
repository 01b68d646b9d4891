#!/usr/bin/env bash
# Installs the build into a staging folder and checks it as a desktop would:
# the programs run, and the desktop entry, metainfo and MIME type pass the
# standard validators.
set -euo pipefail
build=$1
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

"$usr/bin/vlxreport" --version | grep -qx 'vlxreport 1.1.23'
desktop-file-validate "$usr/share/applications/$id.desktop"
appstreamcli validate-tree --no-net "$stage"
# The MIME package must build a database that knows the type by name.
update-mime-database "$usr/share/mime"
grep -q 'application/x-xps-vlx' "$usr/share/mime/types"
# The man pages must format without warnings.
for page in vlxreport orvellan; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null | (! grep .)
done
echo "install checked"
