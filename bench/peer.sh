#!/usr/bin/env bash
# One image through a peer tool, as the benchmark's xargs loops call it:
#   peer.sh convert|vips SOURCE OUTDIR
# convert: ImageMagick at quality 66 for every non-PNG source, pngquant at
# quality 66 for PNG sources (a PNG that pngquant cannot bring to that quality
# is copied, which is what a batch keeps when compression does not pay).
# vips: libvips writes a PNG source as a palette PNG at Q=66 (libimagequant,
# its default effort and dithering) and every other source as JPEG at Q=66:
# the same two outputs as kestrune-cli at level 5.
set -u
tool=$1 src=$2 out=$3
name=$(basename "$src")
stem=${name%.*}
ext=${name##*.}
case "$tool" in
  convert)
    if [ "${ext,,}" = png ]; then
      pngquant --quality=66-66 --force --output "$out/$stem.png" -- "$src" || cp -- "$src" "$out/$stem.png"
    else
      /usr/bin/convert "$src[0]" -quality 66 "$out/$stem.jpg"
    fi ;;
  vips)
    if [ "${ext,,}" = png ]; then
      vips copy "$src" "$out/$stem.png[palette,Q=66]"
    else
      vips copy "$src" "$out/$stem.jpg[Q=66]"
    fi ;;
  *)
    echo "peer.sh: unknown tool $tool" >&2; exit 2 ;;
esac
