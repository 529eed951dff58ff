#!/usr/bin/env bash
# Makes the Debian package from the normal build in build/ and checks it: the
# files it installs, its Depends, the AppStream metadata, the desktop entry
# and lintian (no errors; warnings are listed). Build first (tools/test.sh or
# tools/run.sh): CPack only installs what is built, and finds nothing to
# rebuild in an up-to-date tree.
#   bash tools/package.sh [BUILD-DIR]      the package lands in BUILD-DIR/package/
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/CPackConfig.cmake" ]; then
  echo "package.sh: $build is not a configured build (run bash tools/test.sh first)" >&2
  exit 1
fi

rm -f "$build"/package/kestrune_*.deb
if ! (cd "$build" && cpack -G DEB --config CPackConfig.cmake) >"$build/package.log" 2>&1; then
  cat "$build/package.log" >&2
  echo "package.sh: cpack failed" >&2
  exit 1
fi
deb=$(ls "$build"/package/kestrune_*.deb)
echo "package: $deb"

failed=0
fail() { echo "package.sh: $*" >&2; failed=1; }

# What it installs: everything under /usr, and each piece a user relies on.
contents=$(dpkg-deb --contents "$deb")
paths=$(awk '{ print $6 }' <<<"$contents")
outside=$(grep -vE '^\./(usr/.*)?$' <<<"$paths" || true)
[ -z "$outside" ] && echo "contents: $(wc -l <<<"$paths") entries, all under /usr" ||
  fail "files outside /usr: $outside"
expected=(
  usr/bin/kestrune usr/bin/kestrune-cli
  usr/lib/kestrune/kestrune usr/lib/kestrune/kestrune-cli usr/lib/kestrune/magick
  usr/lib/kestrune/MorvaneUp usr/lib/kestrune/kestrune-crashreport
  usr/lib/kestrune/kestrune.conf usr/lib/kestrune/magick-config/policy.xml
  usr/lib/kestrune/defaults/config.ini usr/lib/kestrune/translations/kestrune_en.qm
  usr/share/applications/kestrune.desktop
  usr/share/icons/hicolor/scalable/apps/kestrune.svg
  usr/share/icons/hicolor/48x48/apps/kestrune.png
  usr/share/metainfo/org.kestrune.Kestrune.metainfo.xml
  usr/share/man/man1/kestrune.1.gz usr/share/man/man1/kestrune-cli.1.gz
  usr/share/bash-completion/completions/kestrune-cli
  usr/share/doc/kestrune/copyright usr/share/doc/kestrune/changelog.gz
)
# The web engine plug-in, when this build has it.
[ -f "$build/bin/libkestrune-webengine.so" ] && expected+=(usr/lib/kestrune/libkestrune-webengine.so)
for path in "${expected[@]}"; do
  grep -qxF "./$path" <<<"$paths" || fail "the package lacks /$path"
done
for link in kestrune kestrune-cli; do
  grep -qE "^l.* \./usr/bin/$link -> \.\./lib/kestrune/$link\$" <<<"$contents" ||
    fail "/usr/bin/$link is not a link to ../lib/kestrune/$link"
done

# Depends: computed from the binaries, plus what is loaded at run time.
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
# (by name; a library package's name may go on with its ABI number)
for needed in libc6 libmagick++-6.q16 libqt6widgets6 libimagequant0 libmagickcore-6.q16-6-extra; do
  sed 's/, /\n/g' <<<"$depends" | grep -qF -- "$needed" || fail "Depends lacks $needed"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/kestrune.desktop"
desktop-file-validate "$desktop" && echo "desktop-file-validate: passed" || fail "desktop-file-validate failed"
grep -qx 'Exec="/usr/bin/kestrune" %F' "$desktop" || fail "the desktop entry does not start /usr/bin/kestrune"
grep -qE '^MimeType=.*image/jpeg;.*image/png;' "$desktop" || fail "the desktop entry names no image types"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.kestrune.Kestrune.metainfo.xml" ||
  fail "appstreamcli validate failed"

# lintian: errors fail; warnings are shown for people to weigh.
lint=$(lintian --no-cfg --fail-on none "$deb" 2>&1 || true)
errors=$(grep -E '^E: ' <<<"$lint" || true)
warnings=$(grep -E '^W: ' <<<"$lint" || true)
echo "lintian: $(grep -c . <<<"$errors" || true) error(s), $(grep -c . <<<"$warnings" || true) warning(s)"
[ -n "$warnings" ] && sed 's/^/  /' <<<"$warnings"
[ -n "$errors" ] && { sed 's/^/  /' <<<"$errors" >&2; fail "lintian reports errors"; }

[ $failed -eq 0 ] && echo "package: all checks passed"
exit $failed
